#!/bin/bash
# The game's memory while a player pages the lobby's chapters back and forth: runs the game
# headless from a script with every stage cleared (so each chapter shows its pictures),
# samples VmRSS from /proc and prints it with /usr/bin/time's maximum resident size.
#   bench/paging_rss.sh [BINARY [ROUNDS]]    # defaults: build/veyrin, 10
set -euo pipefail
bin=${1:-build/veyrin}
rounds=${2:-10}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

python3 -c "import json; print(json.dumps({'user-data': json.dumps({'clearStageDataSet': {str(i): 1 for i in range(1, 100)}})}))" >"$dir/prefs.json"
{
  echo "wait 3"
  echo "tap Canvas/Start"
  echo "wait 4"
  for ((r = 0; r < rounds; ++r)); do
    for side in Right Right Left Left; do
      echo "tap Canvas/Main/Chapters/$side/Arrow"
      echo "wait 1"
    done
  done
  echo "quit"
} >"$dir/script"

/usr/bin/time -v -o "$dir/time" "$bin" --headless --seed 5 --data-dir "$dir" --script "$dir/script" >"$dir/out" 2>&1 &
timer=$!
sleep 0.3
game=$(pgrep -P "$timer" | head -1)
: >"$dir/rss"
while kill -0 "$timer" 2>/dev/null; do
  awk '/VmRSS/ {print $2}' "/proc/$game/status" 2>/dev/null >>"$dir/rss" || true
  sleep 0.05
done
wait "$timer" || true

taps=$(grep -c '"hit"' "$dir/out" || true)
echo "$bin: $taps taps hit; maximum resident $(awk -F': ' '/Maximum resident/ {print $2}' "$dir/time") kB;" \
  "VmRSS first $(head -1 "$dir/rss") kB, last $(tail -1 "$dir/rss") kB, highest $(sort -n "$dir/rss" | tail -1) kB" \
  "($(wc -l <"$dir/rss") samples)"
