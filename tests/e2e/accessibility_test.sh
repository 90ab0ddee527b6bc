#!/usr/bin/env bash
# The calculator as a screen reader and a keyboard user meet it: the accessibility tree read
# through AT-SPI on a private session bus, real key presses (xdotool) on a real X server.
#
# usage: accessibility_test.sh TREL_BINARY
# Exits 77 (skipped) when a tool is missing outside CI; under CI a missing tool is a failure.
set -uo pipefail

trel="$(realpath "${1:?usage: accessibility_test.sh TREL_BINARY}")"
here="$(cd "$(dirname "$0")" && pwd)"
unset QT_QPA_PLATFORM
source "$here/x_session.sh"
require_tools Xvfb openbox xdotool dbus-daemon /usr/bin/python3
# Debian's own Python has the AT-SPI binding, whatever python3 comes first on the path.
if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
  if [[ "${CI:-}" == "true" ]]; then echo "FAIL: python3-pyatspi is missing" >&2; exit 1; fi
  echo "SKIP: python3-pyatspi is missing (scripts/install-deps.sh test installs it)" >&2
  exit 77
fi
check() { timeout 60 /usr/bin/python3 "$here/accessibility_check.py" "$@"; }

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

start_x 1280x1024 wm
# A session bus of the test's own: the accessibility bus is started on it on demand.
read -r DBUS_SESSION_BUS_ADDRESS bus_pid < <(dbus-daemon --session --fork --print-address=1 \
  --print-pid=1 | paste -d' ' - -)
export DBUS_SESSION_BUS_ADDRESS
pids+=("$bus_pid")
export XDG_RUNTIME_DIR="$tmp/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

mkdir -p "$tmp/work" "$tmp/config"
printf 'obrat\r\nspoj\r\n' >"$tmp/work/names.txt"
printf 'e(1)\r\n.(1,2)\r\n' >"$tmp/work/funcs.txt"
(cd "$tmp/work" && QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 XDG_CONFIG_HOME="$tmp/config" \
  XDG_STATE_HOME="$tmp/state" exec "$trel") >"$tmp/trel.log" 2>&1 &
trel_pid=$!
pids+=("$trel_pid")
wait_for_window || { echo "FAIL: no window titled 'Trel kalkulator'" >&2; cat "$tmp/trel.log" >&2; exit 1; }
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
sleep 1
keys() { xdotool key --clearmodifiers --delay 80 "$@"; sleep 0.4; }

# Every control has a name, and no two controls of one role share one.
check names || fail "the accessibility tree has unnamed or shared names"

# Operand 1 has the focus. The menus' Alt keys open them and leave the word as it was, and so
# does an Alt key no menu or label has.
xdotool type --clearmodifiers --delay 60 abc
sleep 0.3
for key in alt+e alt+p alt+u alt+b; do
  keys "$key" Escape Escape
done
keys alt+q
got="$(check text 'Operand 1')"
[[ "$got" == "abc" ]] || fail "Alt keys changed operand 1: expected 'abc', got '$got'"
# With words in them, the operands keep their names.
check names >/dev/null || fail "names changed once the operand holds a word"

# The quit question, reached from the keyboard: Alt+P, up to the last item, Enter. Its buttons
# speak Croatian; Escape answers No, and the program goes on.
keys alt+p Up Return
got="$(check buttons 'Zaista?')"
[[ "$got" == "Da Ne" ]] || fail "the quit question's buttons: expected 'Da Ne', got '$got'"
keys Escape
sleep 0.5
kill -0 "$trel_pid" 2>/dev/null || fail "answering No ended the program"

kill -TERM "$trel_pid" 2>/dev/null
for _ in $(seq 100); do kill -0 "$trel_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$trel_pid" 2>/dev/null && fail "SIGTERM did not end the program"

if ((failures > 0)); then
  echo "accessibility: $failures check(s) failed" >&2
  exit 1
fi
echo "accessibility: all checks passed"
