#!/usr/bin/env bash
# Installs from Debian's archive whatever of the given package set is missing.
#   scripts/install-deps.sh build   compiler, CMake, Qt 6 with its Croatian texts, its SVG module and
#                                   translation tools, the test and benchmark libraries, and
#                                   pybind11 with Python's headers for the Python module
#   scripts/install-deps.sh package the build set, plus the tools that make the Debian package
#   scripts/install-deps.sh test    the above, plus the X server tools the end-to-end tests drive,
#                                   the AT-SPI stack that reads the accessibility tree, the
#                                   checkers of the package and its desktop metadata, pytest,
#                                   numpy, pandas and Dask (distributed) for the Python module's
#                                   tests, clang with its runtime (libFuzzer and the sanitizers)
#                                   for the fuzz targets, and the web set
#   scripts/install-deps.sh web     emscripten, Node with npm, and Chromium: the engine as
#                                   WebAssembly, the page's build and its browser tests
set -euo pipefail

build_pkgs=(g++ cmake make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-qpa-plugins qt6-translations-l10n qt6-svg-dev qt6-tools-dev qt6-l10n-tools
  libgl-dev libx11-dev pybind11-dev python3-pybind11 python3-dev)
package_pkgs=(dpkg-dev debhelper fakeroot)
test_pkgs=(xvfb openbox xdotool xclip x11-utils man-db imagemagick at-spi2-core python3-pyatspi
  dbus-daemon lintian appstream desktop-file-utils python3-pytest python3-numpy python3-pandas
  python3-dask python3-distributed clang libclang-rt-14-dev)
web_pkgs=(emscripten nodejs chromium)

pkgs=("${build_pkgs[@]}")
case "${1:-build}" in
  build) ;;
  package) pkgs+=("${package_pkgs[@]}") ;;
  test) pkgs+=("${package_pkgs[@]}" "${test_pkgs[@]}" "${web_pkgs[@]}") ;;
  web) pkgs=("${web_pkgs[@]}") ;;
  *)
    echo "usage: install-deps.sh [build|package|test|web]" >&2
    exit 2
    ;;
esac

missing=()
# Node from another source brings its own npm; Debian's Node needs Debian's npm beside it.
case "${1:-build}" in
  test | web) command -v npm >/dev/null || missing+=(npm) ;;
esac
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
((${#missing[@]} == 0)) && exit 0

sudo=()
if [[ "$(id -u)" -ne 0 ]]; then
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  "${missing[@]}"
