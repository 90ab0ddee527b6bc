#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts the calculator from its desktop entry,
# as the desktop's menu would, under a real X server.
#
# usage: install_test.sh BUILD_DIR
# Exits 77 (skipped) when a tool is missing outside CI; under CI a missing tool is a failure.
set -uo pipefail

build="${1:?usage: install_test.sh BUILD_DIR}"
unset QT_QPA_PLATFORM
source "$(dirname "$0")/x_session.sh"
require_tools cmake Xvfb xdotool

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }

desktop="$prefix/share/applications/trel-kalkulator.desktop"
for f in bin/trel bin/trelc bin/trel-kalkulator share/trel-kalkulator/trelhelp.html \
  share/applications/trel-kalkulator.desktop \
  share/icons/hicolor/scalable/apps/trel-kalkulator.svg; do
  [[ -e "$prefix/$f" ]] || fail "not installed: $f"
done
grep -qx 'Name=Trel kalkulator' "$desktop" || fail "the desktop entry has no Name=Trel kalkulator"
grep -qx 'Icon=trel-kalkulator' "$desktop" || fail "the desktop entry names no icon"
grep -q '^Comment=.*riječi' "$desktop" || fail "the desktop entry has no Croatian comment"
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate"
fi
echo 'trelc works: ' "$("$prefix/bin/trelc" --aa 0 --skrati 0 'e(1)' abc)"
[[ "$("$prefix/bin/trelc" --aa 0 --skrati 0 'e(1)' abc)" == "cba" ]] || fail "installed trelc"

# Start it as the menu would: the Exec line, from an unrelated folder, with a home of its own.
exec_line="$(sed -n 's/^Exec=//p' "$desktop")"
[[ -n "$exec_line" ]] || fail "no Exec line"
start_x 1024x768
mkdir -p "$tmp/home"
(cd / && HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" exec $exec_line) \
  >"$tmp/trel.log" 2>&1 &
trel_pid=$!
pids+=("$trel_pid")
wait_for_window || fail "the desktop entry started no window titled 'Trel kalkulator'"
workdir="$tmp/home/TrelKalkulator"
[[ -f "$workdir/trelhelp.html" ]] || fail "the working folder lacks the help document"
kill "$trel_pid" 2>/dev/null
wait "$trel_pid" 2>/dev/null

if ((failures > 0)); then
  echo "install: $failures check(s) failed" >&2
  exit 1
fi
echo "install: all checks passed"
