#!/usr/bin/env bash
# Renders the calculator with a few operands, histories and a user function to
# docs/screenshot.png, under a private X server with a window manager.
#   scripts/screenshot.sh [TREL_BINARY]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
trel="${1:-$root/build/bin/trel}"
"$root/scripts/install-deps.sh" test
command -v convert >/dev/null && convert -version >/dev/null 2>&1 || {
  sudo=(); [[ "$(id -u)" -ne 0 ]] && sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq imagemagick
}
unset QT_QPA_PLATFORM

tmp="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1100x680x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [[ -s "$tmp/display" ]] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$tmp/display")"
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

mkdir -p "$tmp/work" "$tmp/config"
printf 'obrat\r\nspoj\r\nokvir\r\n' >"$tmp/work/names.txt"
printf 'e(.(1,2))\r\n.(1,2)\r\n<sk>(1,e(2))\r\n' >"$tmp/work/funcs.txt"
(cd "$tmp/work" && XDG_CONFIG_HOME="$tmp/config" exec "$trel") >/dev/null 2>&1 &
pids+=($!)
wid=""
for _ in $(seq 100); do
  wid="$(xdotool search --name '^Trel kalkulator$' 2>/dev/null | head -n1)"
  [[ -n "$wid" ]] && break
  sleep 0.1
done
[[ -n "$wid" ]] || { echo "no window" >&2; exit 1; }
xdotool windowactivate --sync "$wid"
sleep 1
k() { xdotool key --clearmodifiers --delay 80 "$@"; sleep 0.2; }
t() { xdotool type --clearmodifiers --delay 60 "$1"; sleep 0.2; }

t abcab; k ctrl+e; k ctrl+k; k ctrl+i
k Tab; t azby; k ctrl+d
k shift+Tab; k ctrl+a BackSpace; t abcd
k ctrl+s; k ctrl+period
k alt+Down
sleep 0.5
mkdir -p "$root/docs"
xwd -root -silent | convert xwd:- "$root/docs/screenshot.png"
echo "written: docs/screenshot.png"
