#!/bin/sh
# zolt beside nnn and mc, each on its own 80 x 25 pseudo-terminal: for
# every program the first complete frame and completion (every entry read,
# the process idle), peak memory and bytes sent (median and spread of RUNS
# interleaved runs, 7 by default), bytes and latency of a Down that
# scrolls and of a PgDn, idle CPU and wake-ups, and zolt's ratios to them.
# Installs the peers (and libvterm, which the measuring program reads the
# screens with) when missing. Usage: bench/peers.sh [RUNS [FOLDER]]
# (FOLDER "1,000,000" measures a folder of a million files, made once.)
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
need=""
for pkg in nnn mc libvterm-dev; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need="$need $pkg"
done
if [ -n "$need" ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q $need
fi
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" -j"$(nproc)" --target zolt bench_peers >/dev/null
echo "nnn $(nnn -V), $(mc -V | head -1); folders under /tmp/zoltpeers (made on the first run)"
exec "$top/build/bench/bench_peers" "$top/build/src/zolt" "$@"
