#!/usr/bin/env bash
# Drives the real calculator as a person does: a real X server (Xvfb) with a window manager,
# real key presses (xdotool) and the real clipboard (xclip). Results are read only by selecting
# all in the focused operand field and copying it.
#
# usage: e2e_test.sh TREL_BINARY
# Exits 77 (skipped) when a tool is missing outside CI; under CI a missing tool is a failure.
set -uo pipefail

trel="$(realpath "${1:?usage: e2e_test.sh TREL_BINARY}")"
# The widget tests run offscreen; this one needs the real X server.
unset QT_QPA_PLATFORM
source "$(dirname "$0")/x_session.sh"
require_tools Xvfb openbox xdotool xclip cmp import md5sum

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

start_x 1280x1024 wm

mkdir -p "$tmp/work" "$tmp/config"
printf 'obrat\r\nspoj\r\n' >"$tmp/work/names.txt"
printf 'e(1)\r\n.(1,2)\r\n' >"$tmp/work/funcs.txt"
cp "$tmp/work/names.txt" "$tmp/names.orig"
cp "$tmp/work/funcs.txt" "$tmp/funcs.orig"

trel_pid=""
# Each start keeps its session in a state folder of its own, so that one run's operands do not
# come back into the next; the session steps below set state_home to share one.
state_home=""
start_trel() {
  local state="${state_home:-$tmp/state-$RANDOM$RANDOM}"
  (cd "${1:-$tmp/work}" && XDG_CONFIG_HOME="$tmp/config" XDG_STATE_HOME="$state" exec "$trel") \
    >>"$tmp/trel.log" 2>&1 &
  trel_pid=$!
  pids+=("$trel_pid")
  wait_for_window || { echo "FAIL: no window titled 'Trel kalkulator'" >&2; cat "$tmp/trel.log" >&2; exit 1; }
  xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
  sleep 1
}

close_trel() {
  # Through the window manager: openbox closes the active window on Alt+F4.
  xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers alt+F4
  for _ in $(seq 100); do kill -0 "$trel_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$trel_pid" 2>/dev/null; then
    fail "the window manager's close did not end trel"
    kill "$trel_pid"
  fi
  wait "$trel_pid" 2>/dev/null
}

keys() { xdotool key --clearmodifiers --delay 60 "$@"; sleep 0.3; }
typed() { xdotool type --clearmodifiers --delay 60 "$1"; sleep 0.3; }

# The focused field's whole text, through select all, copy and the real clipboard.
field() {
  # xclip stays behind to serve what it put on the clipboard: it must not hold this
  # substitution's output open, or a copy that never comes would hang the test.
  printf 'stale' | xclip -selection clipboard -i >/dev/null 2>&1
  keys ctrl+a ctrl+c
  timeout 5 xclip -selection clipboard -o 2>/dev/null
}

expect_field() {
  local what="$1" want="$2" got
  got="$(field)"
  [[ "$got" == "$want" ]] || fail "$what: expected '$want', got '$got'"
}

clear_field() { keys ctrl+a BackSpace; }

# The right word of the long multiplications.
word100=bcclfxzvjitgtbsvfnumzxqlroqibalokmnqfrfhhafkfeqqlqvrfoznxqylzsllofymwxouqhpipqqzlvoolsxrxopvhkwftiyp

# Puts a text into the focused field through the clipboard: typing 10^5 letters would take hours.
paste_field() {
  printf '%s' "$1" | xclip -selection clipboard -i >/dev/null 2>&1
  keys ctrl+a ctrl+v
}

# The bottom rows of the window, where the progress indicator appears, as a checksum.
# The search finds a 1x1 leader window of the program first; the active window is the one shown.
bottom_rows() {
  local shown WIDTH HEIGHT
  shown="$(xdotool getactivewindow)"
  eval "$(xdotool getwindowgeometry --shell "$shown" | grep -E '^(WIDTH|HEIGHT)=')"
  import -window "$shown" -depth 8 rgb:- 2>/dev/null | tail -c $((WIDTH * 3 * 12)) | md5sum
}

start_trel

# Operand 1 has the focus at start. Default settings: compact notation and shortening on.
typed abab
expect_field "typed into operand 1" abab
keys ctrl+x
expect_field "Ctrl+X runs Skrati, not cut" ab
keys ctrl+k
expect_field "Ctrl+K runs K" zaby
keys ctrl+d
expect_field "Ctrl+D runs D" azyb
keys ctrl+h
expect_field "Ctrl+H runs H" yz
keys ctrl+e
expect_field "Ctrl+E runs E" zy
clear_field
typed abc
keys ctrl+i
expect_field "Ctrl+I runs I, compacted" AbC

clear_field
typed 'a1b'
expect_field "a character outside the alphabet is dropped" ab

# Binary operations: operands 1 and 2 in, operand 3 out. Tab moves between the three slots.
clear_field
typed az
keys Tab
typed by
keys ctrl+s
keys Tab
expect_field "Ctrl+S puts s into operand 3" azyBz
keys shift+Tab
keys ctrl+period
keys Tab
expect_field "Ctrl+. puts the concatenation into operand 3" ay
keys shift+Tab
keys ctrl+alt+slash
keys Tab
expect_field "Ctrl+Alt+/ runs s->" by
keys shift+Tab
keys ctrl+shift+slash
keys Tab
expect_field "Shift+Ctrl+/ runs p->" za

# Long work runs in the background. `aazz` x 33000 by a 100-letter word nears the length limit:
# the window shows its progress, answers meanwhile, and Escape stops it, changing nothing.
keys shift+Tab shift+Tab
paste_field "$(printf 'aazz%.0s' {1..33000})"
keys Tab
paste_field "$word100"
keys shift+Tab
idle="$(bottom_rows)"
keys ctrl+alt+s
sleep 1.5
[[ "$(bottom_rows)" != "$idle" ]] || fail "no progress shown during a long multiplication"
keys Tab Tab
expect_field "operand 3 answers during the computation" za
keys Escape
sleep 0.5
expect_field "operand 3 unchanged after Escape" za
[[ "$(bottom_rows)" == "$idle" ]] || fail "the progress indicator stays after Escape"
keys shift+Tab End
typed x
expect_field "operand 2 answers after the stop" "${word100}x"

# A short one completes with exactly what trelc gives.
trelc="$(dirname "$trel")/trelc"
keys shift+Tab
clear_field
typed "$(printf 'aazz%.0s' {1..10})"
keys Tab
paste_field "$word100"
keys ctrl+alt+s
sleep 0.5
keys Tab
if [[ -x "$trelc" ]]; then
  expect_field "aazz x 10 *s the word, as trelc" "$("$trelc" '*s(1,2)' "$(printf 'aazz%.0s' {1..10})" "$word100")"
else
  fail "no trelc beside $trel"
fi

close_trel
ini="$tmp/config/quor.ini"
if [[ -f "$ini" ]]; then
  for line in "word_doc=pokusi.doc" "alfa=a" "omega=z" "aa=1" "history=1" "skrati=1" "runnr=1"; do
    grep -qx "$line"$'\r\\?' "$ini" || fail "quor.ini lacks '$line' after the first run"
  done
else
  fail "no quor.ini written at $ini"
fi
cmp -s "$tmp/work/names.txt" "$tmp/names.orig" || fail "names.txt changed"
cmp -s "$tmp/work/funcs.txt" "$tmp/funcs.orig" || fail "funcs.txt changed"

start_trel
close_trel
grep -qx $'runnr=2\r\\?' "$ini" || fail "quor.ini lacks runnr=2 after the second run"

# Ended by a signal (a logout, a shutdown), here in the middle of a long computation: the
# program still ends normally and saves.
start_trel
paste_field "$(printf 'aazz%.0s' {1..33000})"
keys Tab
paste_field "$word100"
keys ctrl+alt+s
sleep 1
kill -TERM "$trel_pid"
for _ in $(seq 100); do kill -0 "$trel_pid" 2>/dev/null || break; sleep 0.1; done
wait "$trel_pid" 2>/dev/null
grep -qx $'runnr=3\r\\?' "$ini" || fail "quor.ini lacks runnr=3 after a run ended by SIGTERM"
cmp -s "$tmp/work/names.txt" "$tmp/names.orig" || fail "names.txt changed after SIGTERM"

# Closed during a long computation: the program stops it, saves and ends within 5 s.
start_trel
paste_field "$(printf 'aazz%.0s' {1..33000})"
keys Tab
paste_field "$word100"
keys ctrl+alt+s
sleep 1
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
xdotool key --clearmodifiers alt+F4
started=$SECONDS
for _ in $(seq 50); do kill -0 "$trel_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$trel_pid" 2>/dev/null; then
  fail "closing during a long computation did not end trel within 5 s"
  kill "$trel_pid"
fi
wait "$trel_pid" 2>/dev/null
echo "closed during a long computation: ended after about $((SECONDS - started)) s"
cmp -s "$tmp/work/names.txt" "$tmp/names.orig" || fail "names.txt changed when closed during a computation"
grep -qx $'runnr=4\r\\?' "$ini" || fail "quor.ini lacks runnr=4 after a run closed during a computation"

# A signal while a message box of the start-up waits (a first run reports its missing function
# files): the box goes, the program ends, and the end still saves.
mkdir -p "$tmp/first"
start_trel "$tmp/first"
kill -TERM "$trel_pid"
for _ in $(seq 100); do kill -0 "$trel_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$trel_pid" 2>/dev/null; then
  fail "SIGTERM during a start-up message box did not end trel"
  kill -KILL "$trel_pid"
fi
wait "$trel_pid" 2>/dev/null
grep -qx $'runnr=5\r\\?' "$ini" || fail "quor.ini lacks runnr=5 after SIGTERM at a start-up box"

# A word of ten million letters pasted from another program, edited, reversed, picked back and
# copied: the window keeps answering the window manager's pings in time.
"$(dirname "$0")/long_word_test.sh" "$trel"
case $? in
  0) ;;
  77) echo "the long-word step was skipped" ;;
  *) fail "the long-word step" ;;
esac
# ---- Two windows on one folder: both additions kept, the deletion honoured, and the first
# window's settings surviving the second one's end.

# Brings the window of process $1 forward.
activate_pid() {
  local w
  for _ in 1 2 3 4 5; do
    for w in $(xdotool search --onlyvisible --pid "$1" --name '^Trel kalkulator$' 2>/dev/null); do
      timeout 3 xdotool windowactivate --sync "$w" >/dev/null 2>&1
      sleep 0.3
      [[ "$(xdotool getactivewindow getwindowpid 2>/dev/null)" == "$1" ]] && return 0
    done
    sleep 0.3
  done
  fail "the window of process $1 could not be brought forward"
}
# Waits for process $1 to end after its window was closed, failing after 10 s.
wait_end() {
  for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$1" 2>/dev/null; then
    fail "$2: the program did not end"
    kill "$1"
  fi
  wait "$1" 2>/dev/null
}
# A new function through the keyboard: name, definition, then the "dodaj funkciju" button.
add_function() {
  keys alt+i
  typed "$1"
  keys alt+d
  typed "$2"
  keys Tab space
}

two="$tmp/two"
mkdir -p "$two"
printf 'f0\r\n' >"$two/names.txt"
printf 'e(1)\r\n' >"$two/funcs.txt"
runs_before="$(grep -o 'runnr=[0-9]*' "$ini" | cut -d= -f2)"
start_trel "$two"
pid_a=$trel_pid
(cd "$two" && XDG_CONFIG_HOME="$tmp/config" XDG_STATE_HOME="$tmp/state-b" exec "$trel") \
  >>"$tmp/trel.log" 2>&1 &
pid_b=$!
pids+=("$pid_b")
for _ in $(seq 100); do
  [[ -n "$(xdotool search --pid "$pid_b" --name '^Trel kalkulator$' 2>/dev/null)" ]] && break
  sleep 0.1
done
sleep 1

activate_pid "$pid_a"
add_function f1 'e(e(1))'
activate_pid "$pid_b"
add_function f2 '.(1,2)'
# A deletes f0, the first function, after B's addition.
activate_pid "$pid_a"
keys alt+f Down Up Tab Tab space
keys Return
# A's alphabet ends at h, and A opens the picture.
keys alt+o Tab ctrl+a
typed h
keys ctrl+l
activate_pid "$pid_a"
xdotool key --clearmodifiers alt+F4
wait_end "$pid_a" "window A"
activate_pid "$pid_b"
xdotool key --clearmodifiers alt+F4
wait_end "$pid_b" "window B"
[[ "$(cat "$two/names.txt")" == $'f1\r\nf2\r' ]] ||
  fail "two windows: names.txt holds '$(cat -A "$two/names.txt")', not f1 and f2"
[[ "$(cat "$two/funcs.txt")" == $'e(e(1))\r\n.(1,2)\r' ]] ||
  fail "two windows: funcs.txt holds '$(cat -A "$two/funcs.txt")'"
grep -qx $'omega=h\r\\?' "$ini" || fail "two windows: A's omega=h did not survive B's end"
grep -qx $'slika=1\r\\?' "$ini" || fail "two windows: A's open picture did not survive B's end"
grep -qx "runnr=$((runs_before + 2))"$'\r\\?' "$ini" || fail "two windows: the two runs did not count as two"

# ---- The session: what the window held comes back at the next start in the same folder.
sess="$tmp/session"
mkdir -p "$sess"
: >"$sess/names.txt"
: >"$sess/funcs.txt"
state_home="$tmp/state-session"
start_trel "$sess"
typed abc
keys Tab
typed hh  # the alphabet ends at h since the two windows
close_trel
[[ -n "$(ls "$state_home/trel-kalkulator/" 2>/dev/null)" ]] || fail "no session file written"
start_trel "$sess"
expect_field "the session brings back operand 2, which had the focus" hh
keys shift+Tab
expect_field "the session brings back operand 1" abc
close_trel
state_home=""

# ---- A full disk (root only: a tiny tmpfs): the change is kept, the close asks, the files
# stay the old pair whole, and a retry after freeing space saves it.
full="$tmp/full"
mkdir -p "$full"
if [[ "$(id -u)" == 0 ]] && mount -t tmpfs -o size=64k tmpfs "$full" 2>/dev/null; then
  printf 'f0\r\n' >"$full/names.txt"
  printf 'e(1)\r\n' >"$full/funcs.txt"
  dd if=/dev/zero of="$full/filler" bs=1k 2>/dev/null || true
  start_trel "$full"
  add_function f9 'd(1)'
  activate_pid "$trel_pid"
  xdotool key --clearmodifiers alt+F4
  sleep 2
  kill -0 "$trel_pid" 2>/dev/null || fail "full disk: the window went without asking"
  [[ "$(cat "$full/names.txt")" == $'f0\r' ]] || fail "full disk: names.txt is not the old one whole"
  [[ "$(cat "$full/funcs.txt")" == $'e(1)\r' ]] || fail "full disk: funcs.txt is not the old one whole"
  rm -f "$full/filler"
  keys Return  # "Pokušaj ponovo", the default button
  wait_end "$trel_pid" "full disk"
  [[ "$(cat "$full/names.txt")" == $'f0\r\nf9\r' ]] || fail "full disk: the retry did not save f9"
  umount "$full" || true
else
  echo "full disk: skipped (needs root and tmpfs)"
fi

if ((failures > 0)); then
  echo "e2e: $failures check(s) failed" >&2
  exit 1
fi
echo "e2e: all checks passed"
