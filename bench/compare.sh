#!/usr/bin/env bash
# The game's launch time and memory in a real window, beside the floor of a bare SDL window with
# the same renderer and, where it is installed, GCompris's memory game.
#
# Usage: bench/compare.sh [BINARY [RUNS]]
#   BINARY  the game (default: build/veyrin beside this folder)
#   RUNS    runs per figure; each figure is their median (default 5)
# Environment: BARE (default build/bench/bare_sdl_window), PLAY_SECONDS (default 15, how long
# GCompris's memory game is played), SDL_RENDER_DRIVER as for the game (both programs get it).
#
# What is measured, per run:
# - Veyrin, launch to a settled lobby: from just before exec until the game answers on its
#   --script pipe that the lobby (Canvas/Main) is shown, drawn, and the whole tree (the ad
#   banner, which comes about 0.5 s later, included) has not changed since for 1 s; the time
#   taken is that of its last change. The player has cleared stages 1 to 3, so the title opens the lobby when
#   tapped; the tap is sent as soon as the title answers. Frames under --script advance 1/60 s
#   each and are drawn and presented as fast as the renderer allows, so an animation counts by
#   its frames' drawing time, not its nominal length.
# - Veyrin, peak RSS playing stage 5 (30 cards): the board is dealt with a fixed seed, one
#   mismatch is played, then every pair; /usr/bin/time's maximum resident size of the run.
# - The bare SDL window (bench/bare_window): a 450x800 window, the renderer made with the game's
#   flags, a cleared frame presented for 5 s; its maximum resident size.
# - GCompris (gcompris-qt, on PATH or in /usr/games), started straight in its memory activity
#   with --window --mute --launch memory, with a fresh HOME: launch to its first interactive
#   screen is from exec until its window is mapped and it has logged loading the activity's
#   settings, which it does as the activity starts; its peak RSS is VmHWM after PLAY_SECONDS of clicks
#   over the window, so cards turn.
#
# Needs xvfb and xdotool; installs them with apt-get when missing. Starts its own Xvfb when
# DISPLAY is unset. Installs nothing else.
set -euo pipefail

say() { echo "compare: $*" >&2; }
fail() {
  say "$*"
  exit 1
}

root=$(cd "$(dirname "$0")/.." && pwd)
binary=${1:-$root/build/veyrin}
runs=${2:-5}
bare=${BARE:-$root/build/bench/bare_sdl_window}
play_seconds=${PLAY_SECONDS:-15}
[[ -x $binary ]] || fail "no game at $binary: build it first (cmake --build build) or pass its path"
[[ -x $bare ]] || fail "no bare window at $bare: build it with -DVEYRIN_BENCH=ON (target bare_sdl_window)"
[[ $runs =~ ^[1-9][0-9]*$ ]] || fail "RUNS must be a whole number above 0, got '$runs'"
binary=$(realpath "$binary")

# shellcheck source=lib/x_tools.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/x_tools.sh"
ensure_x_tools "Xvfb gives the programs a display, xdotool finds and clicks their windows"

work=$(mktemp -d)
xvfb_pid=
child_pid=
cleanup() {
  if [[ -n $child_pid ]]; then kill "$child_pid" 2>/dev/null || true; fi
  if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

if [[ -z ${DISPLAY:-} ]]; then
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
  done
  [[ -s $work/display ]] || fail "Xvfb gave no display number within 10 s"
  export DISPLAY=":$(head -n1 "$work/display")"
fi
# Debian puts games, GCompris among them, where a root shell's PATH may not look.
PATH=$PATH:/usr/games
# No sound card is needed; the dummy driver still takes the sound like a device would.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

now() { date +%s.%N; }
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }

# A data folder whose player cleared stages 1 to 3.
seed_data() {
  mkdir -p "$1"
  printf '%s' '{"user-data":"{\"clearStageDataSet\":{\"1\":1,\"2\":1,\"3\":1}}"}' >"$1/prefs.json"
}

# Sets `result` to the seconds from exec to a settled lobby. The game reads its commands from a
# pipe and answers each on a line, so every step waits for the game's answer.
veyrin_launch() {
  local run=$1 data="$work/lobby-$run"
  seed_data "$data"
  result=$(python3 - "$binary" "$data" 2>"$work/launch-err" <<'PY'
import json, subprocess, sys, time
start = time.monotonic()
game = subprocess.Popen([sys.argv[1], "--script", "-", "--data-dir", sys.argv[2], "--culture", "en-US", "--seed", "1"],
                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
def ask(command):
    game.stdin.write(command + "\n")
    game.stdin.flush()
    line = game.stdout.readline()
    if not line:
        sys.exit("the game stopped before answering " + command)
    return json.loads(line)
ask("frames 1")
for _ in range(600):  # the title's button comes with its first frames
    if ask("tap Canvas/Start")["ok"]:
        break
    ask("frames 1")
else:
    sys.exit("the title took no tap")
# Settled: the whole tree, the banner included, unchanged for 1 s, both of the game's frames
# (60) and of wall time (the ad's latency may run on either); the time is when it last changed.
previous, changed, still = None, None, 0
for _ in range(6000):
    ask("frames 1")  # drawn and presented
    lobby = ask("dump Canvas/Main").get("tree")
    answer = ask("dump")
    answer.pop("time", None)
    now = time.monotonic()
    if not (lobby and lobby["activeInHierarchy"]):
        previous = None
        continue
    if answer != previous:
        previous, changed, still = answer, now, 0
        continue
    still += 1
    if still >= 60 and now - changed >= 1:
        break
else:
    sys.exit("the lobby never settled")
print(f"{changed - start:.3f}")
ask("quit")
game.wait()
PY
  ) || fail "cannot time the launch: $(cat "$work/launch-err")"
}

# The script that plays stage 5 as dealt with seed 7: one mismatch, then every pair.
make_play_script() {
  local data="$work/deal"
  mkdir -p "$data"
  printf 'wait 3\ndump\nquit\n' | "$binary" --headless --script - --stage 5 --seed 7 --data-dir "$data" >"$work/deal.json" ||
    fail "cannot deal stage 5 headless"
  python3 - "$work/deal.json" >"$work/play.txt" <<'PY'
import json, sys
tree = next(json.loads(l)["tree"] for l in open(sys.argv[1]) if l.startswith('{"ok":true,"suspended"'))
pairs = {}
def walk(node):
    for c in node.get("components", []):
        if c["type"] == "CardObject" and node["activeInHierarchy"]:
            pairs.setdefault(c["face"], []).append(node["path"])
    for child in node.get("children", []):
        walk(child)
walk(tree)
pairs = list(pairs.values())
if len(pairs) < 2:
    sys.exit("no cards on the board")
print("wait 3")  # the cards show their faces first
print(f"tap {pairs[0][0]}\nwait 0.3\ntap {pairs[1][0]}\nwait 2")
for a, b in pairs:
    print(f"tap {a}\nwait 0.3\ntap {b}\nwait 0.8")
print("wait 3\nquit")
PY
}

# Sets `result` to the game's peak RSS in KB, playing stage 5 in the window.
veyrin_play() {
  local run=$1 data="$work/play-$run"
  mkdir -p "$data"
  /usr/bin/time -f '%M' -o "$work/time" "$binary" --script "$work/play.txt" --stage 5 --seed 7 --data-dir "$data" \
    >"$work/play-out" 2>"$work/play-err" || fail "the game failed playing stage 5: $(cat "$work/play-err")"
  if grep -q '"ok":false' "$work/play-out"; then fail "a play command failed: $(grep '"ok":false' "$work/play-out")"; fi
  result=$(tail -n1 "$work/time")
}

bare_rss() {
  /usr/bin/time -f '%M' -o "$work/time" "$bare" 5 >/dev/null || fail "the bare window failed"
  result=$(tail -n1 "$work/time")
}

# Sets `launch` (seconds) and `peak` (KB) for one run of GCompris's memory activity.
gcompris_run() {
  local run=$1 home="$work/gcompris-$run" start window
  mkdir -p "$home"
  start=$(now)
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache \
    gcompris-qt --window --mute --launch memory >"$home/log" 2>&1 &
  child_pid=$!
  window=$(timeout 60 xdotool search --sync --onlyvisible --pid "$child_pid" 2>/dev/null | head -n1) ||
    fail "GCompris showed no window within 60 s: $(tail -n5 "$home/log")"
  # The activity is up once GCompris logs that it loaded the activity's settings, which it does
  # as the activity starts. (It never goes quiet to wait on: it keeps drawing, some cores busy.)
  for _ in $(seq 3000); do
    grep -q 'load configuration for: "memory"' "$home/log" && break
    kill -0 "$child_pid" 2>/dev/null || fail "GCompris ended: $(tail -n5 "$home/log")"
    sleep 0.02
  done
  grep -q 'load configuration for: "memory"' "$home/log" || fail "GCompris did not start its memory activity"
  launch=$(awk -v a="$(now)" -v b="$start" 'BEGIN { printf "%.3f", a - b }')
  # Clicks over a grid of the window, two a second, so cards turn and pairs are found.
  local w h end x y
  eval "$(xdotool getwindowgeometry --shell "$window")"
  w=$WIDTH h=$HEIGHT
  end=$(awk -v a="$(now)" -v s="$play_seconds" 'BEGIN { printf "%.3f", a + s }')
  while awk -v a="$(now)" -v e="$end" 'BEGIN { exit !(a < e) }'; do
    for y in 0.35 0.5 0.65; do
      for x in 0.2 0.4 0.6 0.8; do
        xdotool mousemove --window "$window" "$(awk -v f="$x" -v s="$w" 'BEGIN { print int(f * s) }')" \
          "$(awk -v f="$y" -v s="$h" 'BEGIN { print int(f * s) }')" click 1 2>/dev/null || true
        sleep 0.5
      done
    done
  done
  peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$child_pid/status")
  kill "$child_pid" 2>/dev/null || true
  wait "$child_pid" 2>/dev/null || true
  child_pid=
}

make_play_script
launches=() plays=() bares=()
for ((run = 0; run < runs; run++)); do
  say "run $((run + 1)) of $runs: veyrin and the bare window"
  veyrin_launch "$run"
  launches+=("$result")
  veyrin_play "$run"
  plays+=("$result")
  bare_rss
  bares+=("$result")
done
launch=$(median "${launches[@]}")
play=$(median "${plays[@]}")
floor=$(median "${bares[@]}")

echo "display $DISPLAY, renderer ${SDL_RENDER_DRIVER:-default}, $runs runs, medians"
echo "veyrin   launch to settled lobby  ${launch} s   (runs: ${launches[*]})"
echo "veyrin   peak RSS playing stage 5 ${play} KB  (runs: ${plays[*]})"
echo "bare SDL window peak RSS         ${floor} KB  (runs: ${bares[*]})"
echo "veyrin above the bare window     $((play - floor)) KB"

if command -v gcompris-qt >/dev/null; then
  glaunches=() gpeaks=()
  for ((run = 0; run < runs; run++)); do
    say "run $((run + 1)) of $runs: gcompris"
    gcompris_run "$run"
    glaunches+=("$launch") gpeaks+=("$peak")
  done
  glaunch=$(median "${glaunches[@]}")
  gpeak=$(median "${gpeaks[@]}")
  echo "gcompris launch to memory activity, settled ${glaunch} s   (runs: ${glaunches[*]})"
  echo "gcompris peak RSS in memory activity       ${gpeak} KB  (runs: ${gpeaks[*]})"
  echo "ratios veyrin / gcompris: launch $(ratio "$(median "${launches[@]}")" "$glaunch"), peak RSS $(ratio "$play" "$gpeak"), above the bare window $(ratio $((play - floor)) $((gpeak - floor)))"
else
  echo "gcompris-qt is not installed: no comparison with it (apt-get install gcompris-qt)"
fi
