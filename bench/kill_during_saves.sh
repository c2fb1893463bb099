#!/bin/bash
# Kills the game with SIGKILL in the middle of saving, RUNS times, and then starts it once more:
# afterwards the preferences must still be whole JSON holding the last value the game answered
# as saved, and no temporary file of an interrupted save may be left in the data folder.
#   bench/kill_during_saves.sh [BINARY [ASSETS [RUNS]]]    # defaults: build/veyrin, build/assets, 500
# Each run plays a script that writes the preferences as fast as it can (a 60 kB value, so that
# many kills land while a file is being written) and is killed after a random 50 to 600 ms:
# start-up takes about 100 ms, and then it saves about a thousand times a second. Each start
# removes what the kill before it left; the count of those leftovers shows how many kills
# landed mid-write.
set -euo pipefail
bin=${1:-build/veyrin}
assets=${2:-build/assets}
runs=${3:-500}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
data="$dir/data"
mkdir -p "$data"

python3 - "$dir/script" <<'EOF'
import sys
big = "x" * 60000
with open(sys.argv[1], "w") as f:
    for i in range(1, 400):
        f.write('prefs-set big "%s%d"\nprefs-set count %d\n' % (big, i, i))
EOF

lost=0
torn=0
for ((run = 1; run <= runs; run++)); do
  "$bin" --headless --assets "$assets" --data-dir "$data" --script "$dir/script" >"$dir/out" 2>/dev/null &
  pid=$!
  sleep "0.$(printf '%03d' $((RANDOM % 550 + 50)))"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  # The last count the game answered as written before it died must be in the file (or a later one).
  acknowledged=$(($(grep -c '"ok":true' "$dir/out" || true) / 2))
  stored=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1])).get("count", 0))' "$data/prefs.json" \
    2>/dev/null || echo -1)
  [ "$stored" -ge "$acknowledged" ] || lost=$((lost + 1))
  torn=$((torn + $(find "$data" -name '*.tmp.*' | wc -l)))
done
printf 'prefs\nquit\n' | "$bin" --headless --assets "$assets" --data-dir "$data" --script - >"$dir/last" 2>/dev/null
left_after=$(find "$data" -name '*.tmp.*' | wc -l)
whole=$(python3 -c 'import json,sys; json.load(open(sys.argv[1])); print("whole")' "$data/prefs.json" 2>/dev/null ||
  echo "CORRUPT")
echo "$runs kills: prefs.json $whole; temporary files left by kills mid-write $torn, left after the next start" \
  "$left_after; corrupt copies $(find "$data" -name '*.corrupt*' | wc -l); runs that lost an acknowledged save $lost"
[ "$whole" = whole ] && [ "$left_after" -eq 0 ] && [ "$lost" -eq 0 ]
