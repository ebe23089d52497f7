#!/bin/sh
# Terminal figures of the real binary: time from start to the first full
# frame, CPU used while idle for 10 seconds, and the bytes the renderer
# sends for typical changes. Usage: bench/terminal.sh [build-dir]
set -e
build=${1:-build}
zolt=$(cd "$build" && pwd)/src/zolt
dir=$(mktemp -d)
printf '07,70,0,N,1,0,1,8,16\r\n' > "$dir/zolt.cnf"  # no question at the start
for i in $(seq 1 40); do : > "$dir/file$i.txt"; done
sock=zoltbench$$
tmux -f /dev/null -L $sock new-session -d -x 80 -y 25 "sleep 600"
trap 'tmux -L $sock kill-server 2>/dev/null; rm -rf "$dir"' EXIT

start=$(date +%s%N)
tmux -L $sock respawn-pane -k -t 0 "cd $dir && TERM=screen-256color $zolt"
until tmux -L $sock capture-pane -p -t 0 | grep -q "FILE14   TXT"; do :; done
end=$(date +%s%N)
echo "start to first full frame: $(( (end - start) / 1000000 )) ms (including tmux start-up of the pane)"

pid=$(pgrep -n -f "^$zolt\$")
ticks() { awk '{print $14 + $15}' /proc/$pid/stat; }
before=$(ticks)
sleep 10
after=$(ticks)
hz=$(getconf CLK_TCK)
echo "CPU while idle for 10 s: $(( (after - before) * 1000 / hz )) ms"

"$(cd "$build" && pwd)/bench/bench_termbytes"
