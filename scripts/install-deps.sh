#!/usr/bin/env bash
# Installs from Debian's archive whatever of the given package set is missing.
#   scripts/install-deps.sh build   compiler, CMake, Qt 6 with its Croatian texts, and the test and
#                                   benchmark libraries
#   scripts/install-deps.sh test    the above, plus the X server tools the end-to-end tests drive
#                                   and the AT-SPI stack that reads the accessibility tree
set -euo pipefail

build_pkgs=(g++ cmake make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-qpa-plugins qt6-translations-l10n libgl-dev libx11-dev)
test_pkgs=(xvfb openbox xdotool xclip x11-utils man-db imagemagick at-spi2-core python3-pyatspi
  dbus-daemon)

pkgs=("${build_pkgs[@]}")
if [[ "${1:-build}" == "test" ]]; then
  pkgs+=("${test_pkgs[@]}")
fi

missing=()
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
