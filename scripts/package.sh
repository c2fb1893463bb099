#!/usr/bin/env bash
# Builds the game in build-release (a Release build without tests, with Debian's hardening
# flags) and the Debian package from it, then prints the package's path:
# `deb=$(scripts/package.sh)`. Progress goes to stderr. As Debian's policy wants of a game, the
# package puts the binary in /usr/games (a plain `cmake --install` puts it in bin/).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh >&2
build=build-release
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEYRIN_TESTS=OFF -DVEYRIN_BENCH=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >&2
cmake --build "$build" >&2
rm -f "$build"/veyrin_*.deb
(cd "$build" && cpack -G DEB) >&2
debs=("$PWD/$build"/veyrin_*.deb)
[ -f "${debs[0]}" ] || { echo "package.sh: cpack made no package in $build" >&2; exit 1; }
printf '%s\n' "${debs[0]}"
