#!/usr/bin/env bash
# Builds the browser version into build-web/: index.html, veyrin.js, veyrin.wasm, the packed
# assets (veyrin-assets.data and its loader veyrin-assets.js), the manifest, the icons, the
# manifest's screenshots and the service worker; nothing else is needed to serve it. Uses Debian's emscripten as installed, with its prebuilt libraries only (a frozen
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

# The assets in one package, loaded before the game starts: the start-up check of the table data
# wants every picture it names in place. The fonts stay out: the browser draws the text; so do
# the window icons, which the page has as files of its own. Opaque pictures go as JPEG and
# sounds as Ogg Vorbis: the page downloads 8.8 MB, not the 57 MB of the PNGs and WAVs.
stage="$out/assets"
rm -rf "$stage"
mkdir -p "$stage"
cp -r build/assets/. "$stage/"
rm -rf "$stage/Fonts" "$stage/Icons" "$stage/.stamp" "$stage/.generated"
scripts/web-copies.sh "$stage"
# Its reminder to link with -sFORCE_FILESYSTEM (web/CMakeLists.txt does) is left out.
(cd "$stage" && python3 /usr/share/emscripten/tools/file_packager.py ../veyrin-assets.data --preload ".@/assets" \
  --js-output=../veyrin-assets.js > /dev/null 2> >(grep -v -e 'FORCE_FILESYSTEM' -e '^$' >&2))
rm -rf "$stage"

# The page: what the build made, and the page's own files beside it.
page="$out/cmake/page"
cp "$page/veyrin.js" "$page/veyrin.wasm" "$out/"
cp web/page/index.html web/page/manifest.webmanifest "$out/"
rm -rf "$out/icons" "$out/screenshots"
mkdir -p "$out/icons" "$out/screenshots"
cp build/web-icons/*.png "$out/icons/"
# The install dialog's screenshots: the stage selection and a board half cleared, from
# scripts/screens.py (under a second), as JPEGs; its game logs to the scratch folder, not home.
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
XDG_STATE_HOME="$shots/state" python3 scripts/screens.py --binary build/veyrin --out "$shots"
for name in lobby board-half; do
  pngtopnm "$shots/$name.png" | pnmtojpeg --quality=85 --optimize >"$out/screenshots/$name.jpg"
done
# The service worker names this build, so a new build (a new icon too) replaces the old one's cache.
version=$(cat "$out"/veyrin*.js "$out"/veyrin*.wasm "$out"/veyrin*.data "$out"/index.html \
  "$out"/manifest.webmanifest "$out"/icons/*.png | sha256sum | cut -c1-16)
sed "s/@BUILD@/$version/" web/page/sw.js >"$out/sw.js"
echo "$out/index.html"
