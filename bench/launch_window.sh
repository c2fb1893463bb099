#!/usr/bin/env bash
# Launch to a settled lobby in a real window on a virtual X display (Xvfb; OpenGL is Mesa's
# software one there), for a player who cleared stages 1 to 3 so a tap on the title opens the
# lobby. The game runs with --verbose and says on stderr when a scene's first frame is presented
# ("shown"); each line is timed here as it arrives. Once the lobby shows, the window's pixels are
# read (xwd) until they stay the same for 1 s, the ad banner included: the lobby settled when
# they last changed. The title is tapped (a click in the window's middle,
# through xdotool) as soon as it is shown: input is handled from its first frame on.
#
# Prints the medians of RUNS runs, in ms from starting the process:
#   title shown     the title's first frame presented (the window is up and takes input)
#   tap             the click sent (xdotool's own start-up, some ms, comes after it)
#   lobby shown     the lobby's first frame presented after the tap
#   lobby settled   the window's pixels' last change before 1 s without one
# and tap to lobby shown / settled, title shown + tap to lobby settled (the launch with a tap
# the moment the title shows), and the CPU the process used up to the lobby settled.
#
# Usage: bench/launch_window.sh [BINARY [RUNS]]    # defaults: build/veyrin, 7
# Environment: SCREEN (default 1600x1200x24), the virtual display's size and depth; ASSETS, an
# asset folder to pass with --assets (by default the game finds the one beside it); GAME_ARGS,
# more options for the game, split at blanks (GAME_ARGS="--ads latency=0": the banner at once).
# Needs xvfb, xdotool, xwd and python3.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
binary=$(realpath "${1:-$root/build/veyrin}")
runs=${2:-7}
[[ -x $binary ]] || { echo "launch_window: no game at $binary" >&2; exit 1; }
for tool in Xvfb xdotool xwd python3; do
  command -v "$tool" >/dev/null || { echo "launch_window: needs $tool" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 "${SCREEN:-1600x1200x24}" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s $work/display ]] && break
  sleep 0.1
done
[[ -s $work/display ]] || { echo "launch_window: Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

python3 - "$binary" "$runs" "$work" "${ASSETS:-}" "${GAME_ARGS:-}" <<'EOF'
import os, re, statistics, subprocess, sys, threading, time

binary, runs, work, assets, extra = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5].split()
hz = os.sysconf("SC_CLK_TCK")
keys = ["title shown", "tap", "lobby shown", "lobby settled", "tap to lobby shown", "tap to lobby settled",
        "launch, instant tap", "CPU"]
rows = {k: [] for k in keys}

def cpu_ms(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * 1000 / hz

# Reads the window's pixels (xwd) over and over until they have not changed for 1 s, the ad
# banner (about 0.5 s after the lobby) included; answers when they last changed, in ms from
# the start, and the CPU the game had used by then. The reading takes some ms, which bounds
# how finely the change is timed.
def watch_until_still(window_id):
    last, changed, cpu = None, None, None
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline and game.poll() is None:
        picture = subprocess.run(["xwd", "-silent", "-id", window_id], capture_output=True).stdout
        now = time.monotonic()
        if picture != last:
            last, changed, cpu = picture, now, cpu_ms(game.pid)
        elif now - changed >= 1:
            return (changed - start) * 1000, cpu
    return None, None

for run in range(runs):
    data = os.path.join(work, f"run{run}")
    os.makedirs(data)
    with open(os.path.join(data, "prefs.json"), "w") as f:
        f.write('{"user-data":"{\\"clearStageDataSet\\":{\\"1\\":1,\\"2\\":1,\\"3\\":1}}"}')
    start = time.monotonic()
    game = subprocess.Popen([binary, "--verbose", "--data-dir", data, "--culture", "en-US"] +
                            (["--assets", assets] if assets else []) + extra,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    killer = threading.Timer(30, game.kill)
    killer.start()
    seen, cpu, clicker = {}, None, None
    # xdotool takes tens of ms: it runs beside the reading, so every line is timed as it comes.
    window = {}
    def find_window():
        # Polled (--sync would look only twice a second), visible windows only: SDL opens a
        # hidden one of its own while it sets up OpenGL.
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline and game.poll() is None:
            ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(game.pid)],
                                 capture_output=True, text=True).stdout.split()
            for found in ids:
                geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", found],
                                          capture_output=True, text=True).stdout
                values = dict(l.split("=", 1) for l in geometry.splitlines() if "=" in l)
                if "WINDOW" in values and "WIDTH" in values:
                    window.update(values)
                    return
            time.sleep(0.005)
    finder = threading.Thread(target=find_window, daemon=True)
    finder.start()
    for line in game.stderr:
        now = (time.monotonic() - start) * 1000
        m = re.search(r"scene (\w+) (shown|settled)", line)
        if not m:
            continue
        scene, what = m.groups()
        if scene == "TitleScene" and what == "shown" and "title shown" not in seen:
            seen["title shown"] = now
            finder.join()
            if "WINDOW" not in window:
                sys.exit(f"launch_window: run {run + 1}: the game's window was not found")
            seen["tap"] = (time.monotonic() - start) * 1000
            clicker = subprocess.Popen(["xdotool", "mousemove", "--window", window["WINDOW"],
                                        str(int(window["WIDTH"]) // 2), str(int(window["HEIGHT"]) // 2), "click", "1"])
        elif scene == "MainScene" and what == "shown":
            seen["lobby shown"] = now
            seen["lobby settled"], cpu = watch_until_still(window["WINDOW"])
            break
    game.kill()
    game.wait()
    killer.cancel()
    if clicker:
        clicker.wait()
    if seen.get("lobby settled") is None:
        sys.exit(f"launch_window: run {run + 1}: no settled lobby within 30 s (saw {seen})")
    seen["tap to lobby shown"] = seen["lobby shown"] - seen["tap"]
    seen["tap to lobby settled"] = seen["lobby settled"] - seen["tap"]
    seen["launch, instant tap"] = seen["title shown"] + seen["tap to lobby settled"]
    seen["CPU"] = cpu
    for k in keys:
        rows[k].append(seen[k])
    print(f"launch_window: run {run + 1}: " + ", ".join(f"{k} {seen[k]:.0f}" for k in keys), file=sys.stderr)

print(f"\n{'':24}{'median ms':>10}   runs")
for k in keys:
    label = "CPU to lobby settled" if k == "CPU" else k
    print(f"{label:24}{statistics.median(rows[k]):10.0f}   {' '.join(f'{v:.0f}' for v in rows[k])}")
print("Wall time from starting the process, but the tap-to rows; CPU: user and system time of all threads.")
EOF
