#!/usr/bin/env bash
# Launch to a settled lobby, headless: the median wall time of RUNS runs and the median peak
# RSS, for a player who cleared stages 1 to 3 (so a tap on the title opens the lobby).
#
#     bench/startup_cli.sh [BINARY [ASSETS [RUNS]]]    # defaults: build/veyrin, build/assets, 7
#
# For a table of 100,000 stages: scripts/big_table.py build/big_assets, then pass build/big_assets.
set -euo pipefail
binary=${1:-build/veyrin}
assets=${2:-build/assets}
runs=${3:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
times=() rss=()
for ((i = 0; i < runs; i++)); do
  data="$work/$i"
  mkdir -p "$data"
  printf '%s' '{"user-data":"{\"clearStageDataSet\":{\"1\":1,\"2\":1,\"3\":1}}"}' >"$data/prefs.json"
  printf 'wait 0.1\ntap Canvas/Start\nwait 0.5\nquit\n' |
    /usr/bin/time -f '%e %M' -o "$work/time" "$binary" --assets "$assets" --headless --script - --data-dir "$data" \
      >"$work/out" 2>&1 || { cat "$work/out" >&2; exit 1; }
  grep -q '"hit":"Canvas/Start' "$work/out" || { echo "the title took no tap: $(cat "$work/out")" >&2; exit 1; }
  read -r t m <"$work/time"
  times+=("$t") rss+=("$m")
done
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
echo "$binary $assets: median $(median "${times[@]}") s, peak RSS median $(median "${rss[@]}") KB over $runs runs (times: ${times[*]})"
