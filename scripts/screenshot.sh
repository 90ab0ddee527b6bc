#!/usr/bin/env bash
# Renders the calculator, maximised, with a few operands, histories and a user function to
# docs/screenshot.png, under a private X server with a window manager. Everything is done from
# the keyboard, as a user without a mouse would.
#   scripts/screenshot.sh [TREL_BINARY] [SCREEN_SIZE] [OUTPUT]   (default 1600x1000)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
trel="${1:-$root/build/bin/trel}"
screen="${2:-1600x1000}"
output="${3:-$root/docs/screenshot.png}"
"$root/scripts/install-deps.sh" test
command -v convert >/dev/null && convert -version >/dev/null 2>&1 || {
  sudo=(); [[ "$(id -u)" -ne 0 ]] && sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq imagemagick
}
unset QT_QPA_PLATFORM

source "$root/tests/e2e/x_session.sh"
start_x "$screen" wm

mkdir -p "$tmp/work" "$tmp/config"
printf 'obrat\r\nspoj\r\nokvir\r\n' >"$tmp/work/names.txt"
printf 'e(.(1,2))\r\n.(1,2)\r\n<sk>(1,e(2))\r\n' >"$tmp/work/funcs.txt"
(cd "$tmp/work" && XDG_CONFIG_HOME="$tmp/config" exec "$trel") >/dev/null 2>&1 &
pids+=($!)
wait_for_window || { echo "no window" >&2; exit 1; }
xdotool windowactivate --sync "$wid"
sleep 1
k() { xdotool key --clearmodifiers --delay 80 "$@"; sleep 0.2; }
t() { xdotool type --clearmodifiers --delay 60 "$1"; sleep 0.2; }

t abcab; k ctrl+e; k ctrl+k; k ctrl+i
k Tab; t azby; k ctrl+d
k shift+Tab; k ctrl+a BackSpace; t abcd
k ctrl+s; k ctrl+period
# A user function: Alt+A to the first argument, Tab to the second, Alt+F to the list, Space
# selects its first function, Tab to "Izračunaj", Space presses it; Shift+F6 back to the operand.
k alt+a; t abc
k Tab; t de
k alt+f; k space
k Tab Tab Tab; k space
k shift+F6
k alt+Down
sleep 0.5
mkdir -p "$(dirname "$output")"
import -window root "$output"
echo "written: $output"
