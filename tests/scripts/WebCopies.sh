#!/usr/bin/env bash
# scripts/web-copies.sh on a small asset folder: opaque PNGs (with and without an alpha channel,
# in a nested folder) become JPEGs of the same size, a PNG with one pixel short of opaque and
# the folder's other files stay as they are, a WAV becomes Ogg Vorbis, and a damaged PNG stops
# the step with its file named. Exits 77 (skipped) without netpbm or vorbis-tools.
set -euo pipefail
script="$(cd "$(dirname "$0")/../.." && pwd)/scripts/web-copies.sh"
for tool in pngtopnm pnmtopng pamsumm pnmtojpeg jpegtopnm pamfile oggenc; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is missing (scripts/install-deps.sh --web)"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

assets="$work/assets"
mkdir -p "$assets/Images/Illust/deep" "$assets/Sounds"
ppmmake rgb:20/80/c0 12 8 | pnmtopng >"$assets/Images/Illust/deep/rgb.png"
pgmmake 1 12 8 >"$work/opaque.pgm"
ppmmake rgb:c0/40/20 12 8 | pnmtopng -alpha "$work/opaque.pgm" >"$assets/Images/rgba-opaque.png"
# One pixel at 254 of 255.
{ printf 'P2\n2 1\n255\n255 254\n'; } >"$work/almost.pgm"
ppmmake red 2 1 | pnmtopng -alpha "$work/almost.pgm" >"$assets/Images/almost.png"
printf '{"left":1}' >"$assets/Images/almost.borders.json"
printf '{}' >"$assets/BaseTable.json"
python3 - "$assets/Sounds/tone.wav" <<'PY'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(44100)
    w.writeframes(b"".join(struct.pack("<h", int(8000 * math.sin(i / 10))) for i in range(4410)))
PY

"$script" "$assets" || fail "the step failed on a good folder"

for name in Images/Illust/deep/rgb Images/rgba-opaque; do
  [ ! -e "$assets/$name.png" ] || fail "$name.png is still there"
  [ -f "$assets/$name.jpg" ] || fail "$name.jpg was not made"
  size=$(jpegtopnm "$assets/$name.jpg" 2>/dev/null | pamfile -machine | cut -d' ' -f4,5)
  [ "$size" = "12 8" ] || fail "$name.jpg is $size, not 12 8"
done
[ -f "$assets/Images/almost.png" ] && [ ! -e "$assets/Images/almost.jpg" ] ||
  fail "a PNG with a pixel less than opaque must stay a PNG"
[ "$(cat "$assets/Images/almost.borders.json")" = '{"left":1}' ] || fail "a side file changed"
[ "$(cat "$assets/BaseTable.json")" = '{}' ] || fail "the table changed"
[ ! -e "$assets/Sounds/tone.wav" ] || fail "tone.wav is still there"
[ "$(head -c 4 "$assets/Sounds/tone.ogg")" = OggS ] || fail "tone.ogg is not an Ogg file"

printf 'not a png' >"$assets/Images/broken.png"
if "$script" "$assets" 2>"$work/err"; then fail "a damaged PNG passed"; fi
grep -q "broken.png" "$work/err" || fail "the error does not name the file: $(cat "$work/err")"
[ -f "$assets/Images/broken.png" ] || fail "the damaged PNG was removed"
echo "ok"
