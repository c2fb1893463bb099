#!/usr/bin/env bash
# Builds the browser version into build-web/: index.html, veyrin.js, veyrin.wasm, the packed
# assets (veyrin-<package>.data: the title's, then each chapter's and the rest), the manifest, the icons, the
# loading screen's picture, the manifest's screenshots, the service worker and the privacy
# and terms pages, all but index.html, sw.js and those two pages named by their content's hash; nothing else is needed to serve it. Uses Debian's emscripten as installed, with its prebuilt libraries only (a frozen
# cache), so nothing is downloaded while building.
#   scripts/web.sh [--release | --debug]
set -euo pipefail
cd "$(dirname "$0")/.."
build_type=Release
for arg in "$@"; do
  case $arg in
    --release) build_type=Release ;;
    --debug) build_type=Debug ;;
    -h | --help)
      echo "usage: scripts/web.sh [--release | --debug]"
      exit 0
      ;;
    *)
      echo "web.sh: unknown option \"$arg\"; see scripts/web.sh --help" >&2
      exit 2
      ;;
  esac
done

scripts/install-deps.sh --web
# The assets and the icons come from the desktop build's generator (a native program), the
# manifest's screenshots from the desktop game played headless, in the folder ./play and ./test
# build; one already configured is left as it is (./test runs this with its tests on).
[ -f build/CMakeCache.txt ] ||
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEYRIN_TESTS=OFF -DVEYRIN_BENCH=OFF >/dev/null
# As many jobs as cores unless VEYRIN_JOBS says (./test passes its own).
jobs="${VEYRIN_JOBS:-$(nproc)}"
cmake --build build --target assets veyrin -j"$jobs"

# Emscripten's JavaScript optimiser needs acorn and terser: web/node_modules (install-deps.sh).
export NODE_PATH="$PWD/web/node_modules${NODE_PATH:+:$NODE_PATH}"
# Debian's prebuilt system libraries; a missing one is an error, never a download or a build.
export EM_FROZEN_CACHE=1
out=build-web
# emcmake names the configure command on stderr; the rest of stderr is kept.
emcmake cmake -S web -B "$out/cmake" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" \
  > /dev/null 2> >(grep -v '^configure: ' >&2)
cmake --build "$out/cmake" -j"$jobs"

# The assets in packages (scripts/web-packages.py): the title's first, before the game starts, the
# rest while the player plays, each chapter's pictures one. The fonts stay out: the browser
# draws the text; so do the window icons, which the page has as files of its own. Opaque
# pictures go as JPEG and sounds as Ogg Vorbis: 8.8 MB in all, not the 57 MB of PNGs and WAVs.
stage="$out/assets"
# An earlier build's files go first: their names differ from this build's.
rm -f "$out"/veyrin*.js "$out"/veyrin*.wasm "$out"/veyrin*.data "$out"/manifest*.webmanifest "$out"/title*.jpg
rm -rf "$stage" "$out/icons" "$out/screenshots"
mkdir -p "$stage"
cp -r build/assets/. "$stage/"
rm -rf "$stage/Fonts" "$stage/Icons" "$stage/.stamp" "$stage/.generated"
# The privacy policy and the terms are pages of their own beside index.html, where the game
# opens them (game/services/GameLinks.h), not files in a package.
rm -f "$out/privacy.html" "$out/terms.html"
cp "$stage/Docs/privacy.html" "$stage/Docs/terms.html" "$out/"
rm -rf "$stage/Docs"
scripts/web-copies.sh "$stage"
packages="$out/cmake/packages.json"
python3 scripts/web-packages.py "$stage" "$out" >"$packages"
rm -rf "$stage"

# The page: what the build made, and the page's own files beside it. Every file but index.html
# and sw.js is named by its content (veyrin.<hash>.wasm), so a browser keeps it for good and a
# new build fetches only the files that changed; index.html names them.
page="$out/cmake/page"
mkdir -p "$out/icons"
hash_of() { sha256sum "$1" | cut -c1-12; }
# FILE BASE EXT: moves FILE to BASE.<hash>.EXT under $out and prints that name.
hashed() {
  local name
  name="$2.$(hash_of "$1").$3"
  mv "$1" "$out/$name"
  echo "$name"
}
cp "$page/veyrin.js" "$page/veyrin.wasm" "$out/cmake/"
program=$(hashed "$out/cmake/veyrin.js" veyrin js)
wasm=$(hashed "$out/cmake/veyrin.wasm" veyrin wasm)
# The icons (the generator draws the page's own: build/web-icons) and the install dialog's
# screenshots, the stage selection and a board half cleared, from scripts/screens.py (under a
# second) as JPEGs; its game logs to the scratch folder, not home. Each is named by its content;
# `renames` rewrites the manifest's and the page's plain names to those.
renames=()
for icon in build/web-icons/*.png; do
  name=$(basename "$icon" .png)
  cp "$icon" "$out/icons/$name.png"
  renames+=(-e "s|icons/$name.png|$(hashed "$out/icons/$name.png" "icons/$name" png)|g")
done
icons=$(for icon in build/web-icons/*.png; do echo "icons/$(basename "$icon")"; done)
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
XDG_STATE_HOME="$shots/state" python3 scripts/screens.py --binary build/veyrin --out "$shots" >/dev/null
mkdir -p "$out/screenshots"
for name in lobby board-half; do
  pngtopnm "$shots/$name.png" | pnmtojpeg --quality=85 --optimize >"$out/screenshots/$name.jpg"
  renames+=(-e "s|screenshots/$name.jpg|$(hashed "$out/screenshots/$name.jpg" "screenshots/$name" jpg)|g")
done
# The loading screen's picture: the title's backdrop, small (7 kB), shown until the game draws.
pngtopnm build/assets/Images/Illust/illust_305.png | pamscale -width 240 |
  pnmtojpeg --quality=70 --optimize >"$out/title.jpg"
# In index.html itself (as a data: address), so it shows with the page's first paint.
title="data:image/jpeg;base64,$(base64 -w0 "$out/title.jpg")"
rm "$out/title.jpg"
sed "${renames[@]}" web/page/manifest.webmanifest >"$out/manifest.webmanifest"
manifest=$(hashed "$out/manifest.webmanifest" manifest webmanifest)
# The page's loader and the list of packages go into index.html itself: no request waits on them.
wasm_bytes=$(stat -c %s "$out/$wasm")
python3 - "$packages" web/page/packages.js web/page/index.html "$out/index.html.in" <<'PY'
import sys
packages, loader, page = (open(p, encoding="utf-8").read() for p in sys.argv[1:4])
out = sys.argv[4]
with open(out, "w", encoding="utf-8") as f:
    f.write(page.replace("@PACKAGES_JS@", loader.rstrip("\n").replace("@PACKAGES@", packages)))
PY
sed "${renames[@]}" -e "s|@MANIFEST@|$manifest|g" -e "s|@TITLE@|$title|g" \
  -e "s|@PROGRAM@|$program|g" -e "s|@WASM@|$wasm|g" -e "s|@WASM_BYTES@|$wasm_bytes|g" \
  "$out/index.html.in" >"$out/index.html"
rm "$out/index.html.in"
# The service worker keeps exactly these files: at its start it drops what an older build kept.
# The icons it fetches when it installs (the browser reads them when it likes); the screenshots
# only the install dialog shows, so they are not kept.
at_install="'$manifest'"
for icon in $icons; do
  at_install="$at_install, '$(echo "$icon" | sed "${renames[@]}")'"
done
files="'index.html', $at_install"
for name in "$program" "$wasm" $(python3 -c 'import json, sys; print(" ".join(p["file"] for p in json.load(open(sys.argv[1]))))' "$packages"); do
  files="$files, '$name'"
done
version=$(sha256sum "$out/index.html" | cut -c1-16)
sed -e "s/@BUILD@/$version/" -e "s|@FILES@|$files|" -e "s|@AT_INSTALL@|$at_install|" \
  web/page/sw.js >"$out/sw.js"
echo "$out/index.html"
