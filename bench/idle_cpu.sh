#!/usr/bin/env bash
# How much CPU the windowed game takes while the player does nothing: the title (whose prompt
# pulses), the lobby at rest and a paused board; and while playing: a board whose cards are
# clicked one after another. Each with SDL's default renderer and with its software renderer.
# Runs the game
# in a real window on a virtual X display (Xvfb); presses keys with xdotool.
#
# Usage: bench/idle_cpu.sh [BINARY [SECONDS [RUNS]]]
#   BINARY   the game (default: build/veyrin beside this folder)
#   SECONDS  how long each run is measured (default 20)
#   RUNS     runs per case; the table shows their median (default 3)
# Environment: SETTLE_SECONDS (default 5), how long the game runs before measuring, once its
# screen is up; SCENARIOS (default "title lobby board", or any of them and "playing"), the
# screens to measure; SCREEN (default 1280x1024x24), the virtual display's size and depth;
# RENDERERS (default "default software"), SDL's renderers to measure them with.
#
# Needs the Debian packages xvfb and xdotool; installs them with apt-get when missing.
set -euo pipefail

say() { echo "idle_cpu: $*" >&2; }
fail() {
  say "$*"
  exit 1
}

root=$(cd "$(dirname "$0")/.." && pwd)
binary=${1:-$root/build/veyrin}
seconds=${2:-20}
runs=${3:-3}
settle=${SETTLE_SECONDS:-5}

[[ -x $binary ]] || fail "no game at $binary: build it first (cmake --build build) or pass its path"
binary=$(realpath "$binary")
for value in "$seconds" "$runs" "$settle"; do
  [[ $value =~ ^[1-9][0-9]*$ ]] || fail "expected a whole number of seconds or runs above 0, got '$value'"
done

# shellcheck source=lib/x_tools.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/x_tools.sh"
ensure_x_tools "Xvfb gives the game a display, xdotool presses its keys"

work=$(mktemp -d)
xvfb_pid=
game_pid=
clicker_pid=
cleanup() {
  if [[ -n $clicker_pid ]]; then kill "$clicker_pid" 2>/dev/null || true; fi
  if [[ -n $game_pid ]]; then kill "$game_pid" 2>/dev/null || true; fi
  if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it once it accepts clients.
Xvfb -displayfd 3 -screen 0 "${SCREEN:-1280x1024x24}" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s $work/display ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  sleep 0.1
done
[[ -s $work/display ]] || fail "Xvfb gave no display number within 10 s"
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY
# No sound card is needed; the dummy driver still drains the queue like a device would.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

ticks_per_second=$(getconf CLK_TCK)

# Seconds of CPU (user and system, all threads) the process has used so far.
cpu_ticks() {
  local stat
  stat=$(<"/proc/$1/stat") || return 1
  local fields
  read -ra fields <<<"${stat##*) }"  # after the command name, which may hold spaces
  echo $((fields[11] + fields[12]))
}

# A fresh data folder whose progress shows the lobby instead of dealing stage 1.
seed_data() {
  local dir=$1
  mkdir -p "$dir"
  printf '%s\n' 'prefs-set user-data "{\"clearStageDataSet\":{\"1\":1,\"2\":1,\"3\":1}}"' 'frames 1' 'quit' |
    "$binary" --headless --script - --data-dir "$dir" >"$dir/seed.log" 2>&1 ||
    fail "cannot seed the progress: $(cat "$dir/seed.log")"
  rm "$dir/seed.log"
}

# The centres of stage 1's cards in the window's pixels, one "x y" a line: the same stage dealt
# headless on a screen of the window's size, its cards' rectangles read from a `dump` (design
# pixels) and mapped through the screen's visible rectangle, as the window maps them.
card_points() {
  local data=$1 w=$2 h=$3
  printf '%s\n' "screen ${w}x${h}" 'wait 5' 'dump' 'quit' |
    "$binary" --headless --script - --data-dir "$data" --culture en-US --seed 1 --stage 1 2>/dev/null |
    python3 -c '
import json, sys
w, h = float(sys.argv[1]), float(sys.argv[2])
dump = [a for a in map(json.loads, sys.stdin) if "tree" in a][-1]
vx, vy, vw, vh = dump["screen"]["visible"]
points = []
def walk(node):
    x, y, rw, rh = node.get("rect", (0, 0, 0, 0))
    if node.get("activeInHierarchy") and any(c.get("type") == "CardObject" for c in node.get("components", [])):
        cx, cy = x + rw / 2, y + rh / 2
        points.append((int((cx - vx) * w / vw), int((cy - vy) * h / vh)))
    for child in node.get("children", []):
        walk(child)
walk(dump["tree"])
if not points:
    sys.exit("no cards in the dump")
for x, y in points:
    print(x, y)
' "$w" "$h"
}

# Clicks the board's cards in turn, two every second, over and over: cards flip, pairs match
# and mismatches turn back, as while playing. Adds a line to CLICKED for each card clicked.
play_cards() {
  local window=$1 points=$2 clicked=$3
  while :; do
    while read -r x y; do
      xdotool mousemove --window "$window" "$x" "$y" click 1 2>/dev/null || return 0
      echo "$x $y" >>"$clicked"
      sleep 0.5
    done <"$points"
  done
}

# Runs one case; sets `result` to the CPU taken over the measured time, in percent of one core.
measure() {
  local scenario=$1 renderer=$2 run=$3
  local data="$work/$scenario-$renderer-$run"
  seed_data "$data"
  local args=(--data-dir "$data" --culture en-US --seed 1)
  [[ $scenario == board || $scenario == playing ]] && args+=(--stage 1)
  local env_args=()
  [[ $renderer == software ]] && env_args+=(SDL_RENDER_DRIVER=software)
  env "${env_args[@]}" "$binary" "${args[@]}" >"$data/game.log" 2>&1 &
  game_pid=$!
  local window
  window=$(timeout 20 xdotool search --sync --pid "$game_pid" 2>/dev/null | head -n1) ||
    fail "the game opened no window within 20 s: $(cat "$data/game.log")"
  sleep "$settle"
  if [[ $scenario != title ]]; then
    # Enter on the title starts, as a tap does.
    xdotool windowfocus --sync "$window"
    xdotool key Return
    sleep "$settle"
  fi
  if [[ $scenario == board ]]; then
    # The preview shows every card for 3 s after the deal; Escape then pauses the board.
    sleep 4
    xdotool windowfocus --sync "$window"
    xdotool key Escape
    sleep 1
  fi
  clicker_pid=
  if [[ $scenario == playing ]]; then
    # Past the preview (3 s from the deal), the cards take taps; measuring starts at the first.
    sleep 4
    eval "$(xdotool getwindowgeometry --shell "$window")"
    seed_data "$data-headless"
    card_points "$data-headless" "$WIDTH" "$HEIGHT" >"$data/cards" ||
      fail "cannot find the cards' places"
    play_cards "$window" "$data/cards" "$data/clicked" &
    clicker_pid=$!
    for _ in $(seq 100); do
      [[ -s $data/clicked ]] && break
      sleep 0.05
    done
    [[ -s $data/clicked ]] || fail "the first card was not clicked within 5 s"
  fi
  kill -0 "$game_pid" 2>/dev/null || fail "the game stopped: $(cat "$data/game.log")"
  local before after start end
  before=$(cpu_ticks "$game_pid")
  start=$(date +%s%N)
  sleep "$seconds"
  after=$(cpu_ticks "$game_pid")
  end=$(date +%s%N)
  if [[ -n $clicker_pid ]]; then kill "$clicker_pid" 2>/dev/null || true; fi
  if [[ -n $clicker_pid ]]; then wait "$clicker_pid" 2>/dev/null || true; fi
  clicker_pid=
  if [[ $scenario == playing ]]; then
    say "$(wc -l <"$data/clicked") clicks, each on one of the $(wc -l <"$data/cards") cards, the first at the start"
  fi
  kill "$game_pid"
  wait "$game_pid" 2>/dev/null || true
  game_pid=
  result=$(awk -v t=$((after - before)) -v hz="$ticks_per_second" -v ns=$((end - start)) \
    'BEGIN { printf "%.1f", 100 * (t / hz) / (ns / 1e9) }')
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

say "display $DISPLAY, $seconds s per run, $runs runs per case, $(nproc) cores"
results=()
for scenario in ${SCENARIOS:-title lobby board}; do
  for renderer in ${RENDERERS:-default software}; do
    values=()
    for run in $(seq "$runs"); do
      measure "$scenario" "$renderer" "$run"
      values+=("$result")
      say "$scenario, $renderer renderer, run $run: ${values[-1]} %"
    done
    results+=("$scenario|$renderer|$(median "${values[@]}")|${values[*]}")
  done
done

printf '\n%-14s %-10s %12s   %s\n' "screen" "renderer" "CPU % (med)" "runs"
for row in "${results[@]}"; do
  IFS='|' read -r scenario renderer med all <<<"$row"
  [[ $scenario == board ]] && scenario="paused board"
  [[ $scenario == playing ]] && scenario="playing board"
  printf '%-14s %-10s %12s   %s\n' "$scenario" "$renderer" "$med" "$all"
done
echo "CPU time of the game's process (all threads) over the measured time, in % of one core."
