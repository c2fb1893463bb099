#!/usr/bin/env bash
# Makes the browser's copy of an asset folder smaller to download, in place: each fully opaque
# PNG becomes a JPEG and each WAV an Ogg Vorbis file, the original removed. The game's store
# reads "<name>.png" or else "<name>.jpg" (ResourceStore::kImageExtensions), likewise ".wav"
# or ".ogg", so nothing that names an asset changes. A PNG with any pixel less than opaque
# stays a PNG: JPEG has no alpha. The desktop's own asset folder keeps its PNGs and WAVs.
#   scripts/web-copies.sh FOLDER
# Uses netpbm (pngtopnm, pamsumm, pnmtojpeg) and vorbis-tools (oggenc).
set -euo pipefail

# Quality 85: side by side with the PNG at the phone's size, the illustrations look the same;
# at 3x zoom only the smallest flowers' colours spread. The music is synthesised and holds at
# Vorbis quality 6 (about 40 kbit/s for its mono, 34 dB from the WAV).
jpeg_quality=85
vorbis_quality=6

if [ $# -ne 1 ] || [ ! -d "$1" ]; then
  echo "usage: scripts/web-copies.sh FOLDER (an asset folder to convert in place)" >&2
  exit 2
fi
for tool in pngtopnm pamsumm pnmtojpeg oggenc; do
  command -v "$tool" >/dev/null 2>&1 || {
    echo "web-copies.sh: $tool is missing; run scripts/install-deps.sh --web" >&2
    exit 1
  }
done

# One file, named by its path; a failing tool stops the whole step, naming the file.
convert_one() {
  local file=$1 alpha
  case $file in
    *.png)
      # The alpha channel's smallest value, 0 to 1; a PNG without one reads as all 1.
      alpha=$(pngtopnm -alpha "$file" 2>/dev/null | pamsumm -min -normalize -brief) ||
        { echo "web-copies.sh: cannot read the PNG $file" >&2; return 1; }
      [ "$alpha" = "1.000000" ] || return 0
      pngtopnm "$file" 2>/dev/null | pnmtojpeg --quality="$jpeg_quality" --optimize >"${file%.png}.jpg" ||
        { echo "web-copies.sh: cannot make a JPEG of $file" >&2; return 1; }
      rm "$file"
      ;;
    *.wav)
      # A fixed stream serial, not a random one: the same sound makes the same file.
      oggenc --quiet --quality="$vorbis_quality" --serial=1 --output="${file%.wav}.ogg" "$file" ||
        { echo "web-copies.sh: cannot make an Ogg Vorbis copy of $file" >&2; return 1; }
      rm "$file"
      ;;
  esac
}
export -f convert_one
export jpeg_quality vorbis_quality

# Four at a time: the machine building this is often shared.
find "$1" -type f \( -name '*.png' -o -name '*.wav' \) -print0 |
  xargs -0 -r -n 1 -P "${VEYRIN_JOBS:-4}" bash -c 'convert_one "$1"' convert_one
