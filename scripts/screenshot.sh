#!/usr/bin/env bash
# Renders the calculator, maximised, under a private X server with a window manager. Everything
# is done from the keyboard, as a user without a mouse would.
#   scripts/screenshot.sh [TREL_BINARY] [SCREEN_SIZE] [OUTPUT]
#       a few operands, histories and a user function (default 1600x1000, docs/screenshot.png)
#   TREL_SHOT=progress scripts/screenshot.sh [TREL_BINARY] [SCREEN_SIZE] [OUTPUT]
#       a long multiplication with its progress indicator (default 1100x680, docs/progress.png)
#   TREL_SHOT=picture scripts/screenshot.sh [TREL_BINARY] [SCREEN_SIZE] [OUTPUT]
#       "Slika riječi" on a word with removable windows and equal pairs, the mouse resting on
#       one letter (default 1100x760, docs/word-picture.png)
#   TREL_LANG=en scripts/screenshot.sh ...
#       any of them with the window in English (the main one then defaults to
#       docs/screenshot-en.png)
#   TREL_SHOT=long scripts/screenshot.sh [TREL_BINARY] [SCREEN_SIZE] [OUTPUT]
#       a word of ten million letters in operand 1, with "Pregled riječi" open at its end
#       (default 1100x760, docs/long-word.png)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
trel="$(realpath "${1:-$root/build/bin/trel}")"
mode="${TREL_SHOT:-main}"
lang="${TREL_LANG:-hr}"
if [[ "$mode" == "progress" ]]; then
  screen="${2:-1100x680}"
  output="${3:-$root/docs/progress.png}"
elif [[ "$mode" == "picture" ]]; then
  screen="${2:-1100x760}"
  output="${3:-$root/docs/word-picture.png}"
elif [[ "$mode" == "long" ]]; then
  screen="${2:-1100x760}"
  output="${3:-$root/docs/long-word.png}"
else
  screen="${2:-1600x1000}"
  shot="$root/docs/screenshot.png"
  if [[ "$lang" == "en" ]]; then shot="$root/docs/screenshot-en.png"; fi
  output="${3:-$shot}"
fi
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
# The language the window starts in is the one quor.ini keeps.
if [[ "$lang" != "hr" ]]; then printf '[default]\r\njezik=%s\r\n' "$lang" >"$tmp/config/quor.ini"; fi
(cd "$tmp/work" && XDG_CONFIG_HOME="$tmp/config" XDG_STATE_HOME="$tmp/state" \
  exec "$trel") >/dev/null 2>&1 &
pids+=($!)
wait_for_window || { echo "no window" >&2; exit 1; }
xdotool windowactivate --sync "$wid"
sleep 1
k() { xdotool key --clearmodifiers --delay 80 "$@"; sleep 0.2; }
t() { xdotool type --clearmodifiers --delay 60 "$1"; sleep 0.2; }
mkdir -p "$(dirname "$output")"

if [[ "$mode" == "progress" ]]; then
  # `aazz` x 33000 by a 100-letter word, through the clipboard: typing it would take hours.
  paste() { printf '%s' "$1" | xclip -selection clipboard -i >/dev/null 2>&1; k ctrl+a ctrl+v; }
  paste "$(printf 'aazz%.0s' {1..33000})"
  k Tab
  paste bcclfxzvjitgtbsvfnumzxqlroqibalokmnqfrfhhafkfeqqlqvrfoznxqylzsllofymwxouqhpipqqzlvoolsxrxopvhkwftiyp
  k ctrl+alt+s
  sleep "${PROGRESS_AFTER:-0.6}"
  import -window root "$output"
  k Escape
  echo "written: $output"
  exit 0
fi

if [[ "$mode" == "long" ]]; then
  # a..y over and over, ten million letters, pasted as from another program; then a few more
  # typed at the end, and the viewer opened there.
  (set +o pipefail; yes abcdefghijklmnopqrstuvwxy | tr -d '\n' | head -c 10000000 >"$tmp/word")
  xclip -selection clipboard -i "$tmp/word" >/dev/null 2>&1
  k ctrl+v
  k End; t trel
  k Tab; t azby; k shift+Tab; k End
  sleep 1.5
  k ctrl+r
  sleep 1
  viewer="$(xdotool getactivewindow)"
  xdotool windowsize "$viewer" 620 330 windowmove "$viewer" 470 400
  sleep 0.3
  k alt+t; t trel; k Return
  sleep 0.8
  import -window root "$output"
  echo "written: $output"
  exit 0
fi

if [[ "$mode" == "picture" ]]; then
  t acbacdefgfedhijkzyzzyxwmnopqponmabcbadcbf
  k Tab; t azby
  k shift+Tab; k End
  k ctrl+l
  sleep 1
  # Rest the mouse on a letter of the picture, which the maximised window shows under the
  # operands, so that the tooltip and the line below it tell which letter it is.
  xdotool mousemove 560 600
  sleep 0.3
  xdotool mousemove 566 606
  sleep 1.5
  import -window root "$output"
  echo "written: $output"
  exit 0
fi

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
# The picture of the active operand fills the height under the alphabet.
k ctrl+l
k alt+Down
sleep 0.5
mkdir -p "$(dirname "$output")"
import -window root "$output"
echo "written: $output"
