#!/usr/bin/env bash
# Builds Lorvex from a clean build and writes its Debian package DIR/lorvex_<version>_amd64.deb.
#
#   package.sh DIR
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:?usage: package.sh DIR}")
build=build/package

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
rm -rf "$build"
# Debian's build flags, with every hardening feature.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
export CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DLORVEX_TESTS=OFF -DLORVEX_BENCH=OFF \
  "${launcher[@]}"
cmake --build "$build" -j "$(nproc)"
(cd "$build" && cpack -G DEB)
mkdir -p "$out"
cp "$build"/lorvex_*_amd64.deb "$out"/
ls "$out"/lorvex_*_amd64.deb
