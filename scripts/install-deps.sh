#!/usr/bin/env bash
# Installs the Debian packages that building and playing the game need; with --with-tests, also
# those of the tests and benchmarks, and what the browser test needs (as --browser-test). Off
# Debian (no apt-get or dpkg) it installs nothing: it checks what the build finds (commands,
# pkg-config modules, the font files) and names what is missing, failing only then; there the
# browser build's tools are looked for only when --web or --browser-test asks for them, since
# ./test skips the browser test without them.
set -euo pipefail

with_tests=0
with_web=0
with_browser=0
for arg in "$@"; do
  case $arg in
    --with-tests) with_tests=1 ;;
    # The browser build (scripts/web.sh): Emscripten, stb, and from npm its optimiser's acorn
    # and terser; --browser-test adds Chromium and puppeteer-core for the browser test.
    --web) with_web=1 ;;
    --browser-test)
      with_web=1
      with_browser=1
      ;;
    -h | --help)
      echo "usage: scripts/install-deps.sh [--with-tests] [--web] [--browser-test]"
      exit 0
      ;;
    *)
      echo "install-deps.sh: unknown option \"$arg\"; see scripts/install-deps.sh --help" >&2
      exit 2
      ;;
  esac
done
debian=0
command -v apt-get >/dev/null 2>&1 && command -v dpkg-query >/dev/null 2>&1 && debian=1
# ./test plays the browser build too: on Debian its tools come with the tests'.
web_asked=$with_web
if [ "$with_tests" -eq 1 ] && [ "$debian" -eq 1 ]; then
  with_web=1
  with_browser=1
fi

# Building and playing. xdg-utils: the settings' links open the browser through xdg-open.
packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core fonts-noto-cjk
  nlohmann-json3-dev libpng-dev libdeflate-dev libssl-dev libcurl4-openssl-dev
  xdg-utils
)
# The tests, the benchmarks and the validators the packaging tests run; netpbm for
# scripts/contact_sheet.py, which lays the illustrations out for the docs; a virtual X display
# and a window manager for the window tests, which are skipped without them (so they are not
# asked for off Debian).
test_packages=(
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  desktop-file-utils appstream groff-base netpbm
  xvfb openbox
)
[ "$with_tests" -eq 1 ] && packages+=("${test_packages[@]}")
if [ "$with_web" -eq 1 ]; then
  # With the desktop's own: the assets are made by the desktop build's generator; the page packs
  # JPEG and Ogg Vorbis copies of them (scripts/web-copies.sh: netpbm, vorbis-tools).
  packages+=(emscripten libstb-dev netpbm vorbis-tools)
  # npm comes with some Node.js builds; Debian's own only where none is there.
  command -v npm >/dev/null 2>&1 || packages+=(npm)
  [ "$with_browser" -eq 1 ] && packages+=(chromium)
fi

# The npm packages of web/package.json, pinned by its lock file, into web/node_modules.
install_npm() {
  [ "$with_web" -eq 1 ] || return 0
  local here
  here="$(cd "$(dirname "$0")/.." && pwd)"
  if [ ! -d "$here/web/node_modules/acorn" ] || [ ! -d "$here/web/node_modules/terser" ] ||
    [ ! -d "$here/web/node_modules/puppeteer-core" ] ||
    [ "$here/web/package-lock.json" -nt "$here/web/node_modules/.package-lock.json" ]; then
    (cd "$here/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
  fi
}

if [ "$debian" -eq 1 ]; then
  missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    install_npm
    exit 0
  fi
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "install-deps.sh: as root, run: apt-get install ${missing[*]}" >&2
      exit 1
    fi
    sudo=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
  install_npm
  exit 0
fi

# Not Debian: each need as the build looks for it, with the Debian package that fills it.
missing=()
need_command() { # command debian-package
  command -v "$1" >/dev/null 2>&1 || missing+=("$2 (the command $1)")
}
need_module() { # pkg-config-module debian-package
  command -v pkg-config >/dev/null 2>&1 && pkg-config --exists "$1" 2>/dev/null || missing+=("$2 (pkg-config $1)")
}
need_file() { # file debian-package
  [ -f "$1" ] || missing+=("$2 (the file $1)")
}
need_command cmake cmake
need_command ninja ninja-build
need_command c++ build-essential
need_command pkg-config pkg-config
need_module sdl2 libsdl2-dev
need_module SDL2_ttf libsdl2-ttf-dev
need_module nlohmann_json nlohmann-json3-dev
need_module libpng libpng-dev
need_module libdeflate libdeflate-dev
need_module openssl libssl-dev
need_module libcurl libcurl4-openssl-dev
need_file /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf fonts-dejavu-core
need_file /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf fonts-dejavu-core
need_file /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc fonts-noto-cjk
need_file /usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc fonts-noto-cjk
need_command xdg-open xdg-utils
if [ "$with_tests" -eq 1 ]; then
  need_module gtest libgtest-dev
  need_module gmock libgmock-dev
  need_module benchmark libbenchmark-dev
  need_command desktop-file-validate desktop-file-utils
  need_command appstreamcli appstream
  need_command groff groff-base
  need_command pamscale netpbm
fi
if [ "$web_asked" -eq 1 ]; then
  need_command emcc emscripten
  need_file /usr/include/stb/stb_image.h libstb-dev
  need_command npm npm
  [ -d "$(dirname "$0")/../web/node_modules/terser" ] ||
    missing+=("the npm modules of web/package-lock.json (run npm ci in web/)")
  [ "$with_browser" -eq 1 ] && need_command chromium chromium
fi
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps.sh: not a Debian system (no apt-get or dpkg); everything the build looks for is there"
  exit 0
fi
echo "install-deps.sh: not a Debian system (no apt-get or dpkg), so nothing was installed." >&2
echo "Install these with your system's package manager (Debian's names; yours may differ):" >&2
printf '  %s\n' "${missing[@]}" >&2
exit 1
