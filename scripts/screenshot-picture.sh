#!/usr/bin/env bash
# Renders the calculator with "Slika riječi" open on a word with removable windows and equal
# pairs, the mouse resting on one letter, to docs/word-picture.png, under a private X server
# with a window manager. The panel is opened with its key, as a user would.
#   scripts/screenshot-picture.sh [TREL_BINARY]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
trel="${1:-$root/build/bin/trel}"
"$root/scripts/install-deps.sh" test
command -v convert >/dev/null && convert -version >/dev/null 2>&1 || {
  sudo=(); [[ "$(id -u)" -ne 0 ]] && sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq imagemagick
}
unset QT_QPA_PLATFORM

source "$root/tests/e2e/x_session.sh"
start_x 1100x760 wm

mkdir -p "$tmp/work" "$tmp/config"
: >"$tmp/work/names.txt"
: >"$tmp/work/funcs.txt"
(cd "$tmp/work" && XDG_CONFIG_HOME="$tmp/config" exec "$trel") >/dev/null 2>&1 &
pids+=($!)
wait_for_window || { echo "no window" >&2; exit 1; }
xdotool windowactivate --sync "$wid"
sleep 1
k() { xdotool key --clearmodifiers --delay 80 "$@"; sleep 0.2; }
t() { xdotool type --clearmodifiers --delay 40 "$1"; sleep 0.2; }

t acbacdefgfedhijkzyzzyxwmnopqponmabcbadcbf
k Tab; t azby
k shift+Tab; k End
k ctrl+l
sleep 1
# Rest the mouse on a letter of the picture, which the maximised window shows along the bottom
# of the screen, so that the tooltip and the line below it tell which letter that is.
xdotool mousemove 560 600
sleep 0.3
xdotool mousemove 566 606
sleep 1.5
mkdir -p "$root/docs"
import -window root "$root/docs/word-picture.png"
echo "written: docs/word-picture.png"
