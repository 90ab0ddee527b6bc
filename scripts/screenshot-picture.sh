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
k shift+Tab
k ctrl+l
sleep 1
# Rest the mouse on a letter of the picture, so that its line below tells which one.
read -r x y w h < <(xdotool search --name '^Slika riječi$' getwindowgeometry --shell 2>/dev/null |
  awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}') || true
if [[ -z "${w:-}" ]]; then
  # The dock is part of the main window: aim at the lower part of the screen instead.
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  x=$X; y=$Y; w=$WIDTH; h=$HEIGHT
  xdotool mousemove $((x + w * 43 / 100)) $((y + h * 80 / 100))
else
  xdotool mousemove $((x + w * 43 / 100)) $((y + h / 2))
fi
sleep 1.5
mkdir -p "$root/docs"
import -window root "$root/docs/word-picture.png"
echo "written: docs/word-picture.png"
