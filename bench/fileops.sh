#!/bin/sh
# zolt's copy, move and zap beside cp, mv and rm -rf (build/bench/bench_fileops):
# zolt started on a pseudo-terminal and driven by its keys until the work is
# on disk and it is idle, beside the whole command; also zolt's operation
# alone, in-process. First on the file system the machine has (FOLDER,
# /var/tmp by default), then on loop-mounted btrfs and XFS images, where a
# copy can share blocks (cp --reflink=auto). Installs btrfs-progs, xfsprogs
# and libvterm (the screens are read with it) when missing; a file
# system that cannot be made or mounted here (no root, no loop devices) is
# skipped with a note. Usage: bench/fileops.sh [RUNS [FOLDER [WORD]]]
# (7 runs; WORD: only the operations whose names hold it).
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}
where=${2:-/var/tmp}
word=$3
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
need=""
for pkg in btrfs-progs xfsprogs libvterm-dev; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need="$need $pkg"
done
if [ -n "$need" ]; then
  $sudo apt-get update -q >/dev/null || true
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q $need >/dev/null ||
    echo "note: could not install$need"
fi
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" -j2 --target zolt bench_fileops >/dev/null
bench="$top/build/bench/bench_fileops"
zolt="$top/build/src/zolt"
echo "$(cp --version | head -1); $(uname -sr)"

echo
echo "== $(findmnt -n -o FSTYPE -T "$where" 2>/dev/null || stat -f -c %T "$where") ($where)"
"$bench" "$zolt" "$runs" "$where/zoltfileops" $word

# The same on a file system image of fstype, mounted through a loop device.
onimage() {
  fstype=$1
  img="$where/zoltfileops-$fstype.img"
  mnt="$where/zoltfileops-$fstype"
  echo
  echo "== $fstype (a 4 GiB image in $where, loop-mounted)"
  if ! command -v "mkfs.$fstype" >/dev/null 2>&1; then
    echo "skipped: mkfs.$fstype is not installed"
    return
  fi
  rm -f "$img"
  truncate -s 4G "$img"
  mkdir -p "$mnt"
  if ! "mkfs.$fstype" -q "$img" >/dev/null 2>&1 || ! $sudo mount -o loop "$img" "$mnt" 2>/dev/null; then
    echo "skipped: a $fstype image cannot be made or mounted here"
    rm -f "$img"
    rmdir "$mnt"
    return
  fi
  $sudo chmod 1777 "$mnt"
  "$bench" "$zolt" "$runs" "$mnt/zoltfileops" $word || true
  $sudo umount "$mnt"
  rm -f "$img"
  rmdir "$mnt"
}
onimage btrfs
onimage xfs
