#!/usr/bin/env bash
# Renders the calculator under a private X server with a window manager:
#   scripts/screenshot.sh [TREL_BINARY]            a few operands, histories and a user function,
#                                                   to docs/screenshot.png
#   scripts/screenshot.sh [TREL_BINARY] progress   a long multiplication with its progress
#                                                   indicator, to docs/progress.png
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
trel="${1:-$root/build/bin/trel}"
mode="${2:-main}"
"$root/scripts/install-deps.sh" test
command -v convert >/dev/null && convert -version >/dev/null 2>&1 || {
  sudo=(); [[ "$(id -u)" -ne 0 ]] && sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq imagemagick
}
unset QT_QPA_PLATFORM

source "$root/tests/e2e/x_session.sh"
start_x 1100x680 wm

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

mkdir -p "$root/docs"
if [[ "$mode" == "progress" ]]; then
  # `aazz` x 33000 by a 100-letter word, through the clipboard: typing it would take hours.
  paste() { printf '%s' "$1" | xclip -selection clipboard -i >/dev/null 2>&1; k ctrl+a ctrl+v; }
  paste "$(printf 'aazz%.0s' {1..33000})"
  k Tab
  paste bcclfxzvjitgtbsvfnumzxqlroqibalokmnqfrfhhafkfeqqlqvrfoznxqylzsllofymwxouqhpipqqzlvoolsxrxopvhkwftiyp
  k ctrl+alt+s
  sleep "${PROGRESS_AFTER:-0.6}"
  import -window root "$root/docs/progress.png"
  k Escape
  echo "written: docs/progress.png"
  exit 0
fi

t abcab; k ctrl+e; k ctrl+k; k ctrl+i
k Tab; t azby; k ctrl+d
k shift+Tab; k ctrl+a BackSpace; t abcd
k ctrl+s; k ctrl+period
# A user function, clicked at the places the maximised window has on this screen size.
click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; sleep 0.3; }
click 965 87; t abc
click 965 115; t de
click 645 84
click 750 400
click 280 88
k alt+Down
sleep 0.5
import -window root "$root/docs/screenshot.png"
echo "written: docs/screenshot.png"
