#!/usr/bin/env bash
# A word of ten million letters in the real window: pasted from another program, left resting with
# the caret in it, typed at, tabbed past, reversed, picked back from the history, drawn, copied.
# Each action is timed by how long the window leaves the window manager's pings unanswered
# (ping_probe, beside the program), and the process's peak memory is read at the end.
#
# usage: long_word_test.sh TREL_BINARY [LETTERS] [--report]
# With --report the figures are only printed; otherwise they are checked against the limits,
# with room for a machine that is busy with other work.
set -uo pipefail

trel="$(realpath "${1:?usage: long_word_test.sh TREL_BINARY [LETTERS] [--report]}")"
letters="${2:-10000000}"
report="${3:-}"
probe="$(dirname "$trel")/ping_probe"
unset QT_QPA_PLATFORM
source "$(dirname "$0")/x_session.sh"
require_tools Xvfb openbox xdotool xclip
if [[ ! -x "$probe" ]]; then
  echo "SKIP: no ping_probe beside $trel (it is built where X11 is found)" >&2
  exit 77
fi

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

start_x 1280x1024 wm
mkdir -p "$tmp/work" "$tmp/config"
: >"$tmp/work/names.txt"
: >"$tmp/work/funcs.txt"
# Shortening off, so that "E obrni" gives a result as long as the word and the history holds both.
printf '[default]\r\nskrati=0\r\n' >"$tmp/config/quor.ini"

(cd "$tmp/work" && XDG_CONFIG_HOME="$tmp/config" XDG_STATE_HOME="$tmp/state" \
  exec "$trel") >"$tmp/trel.log" 2>&1 &
trel_pid=$!
pids+=("$trel_pid")
wait_for_window || { echo "FAIL: no window" >&2; cat "$tmp/trel.log" >&2; exit 1; }
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
sleep 1
# The window that answers pings is the one shown, not the program's leader window.
shown="$(xdotool getactivewindow)"

keys() { xdotool key --clearmodifiers --delay 40 "$@"; }

# timed NAME SECONDS KEY...: presses the keys while the probe runs for SECONDS, records the
# longest unanswered ping as the action's window time. `then`, when set, runs after the keys
# and within the same time.
declare -A figure peak
# The process's peak memory so far, in MB.
peak_mb() {
  echo $(($(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$trel_pid/status") / 1024))
}
then=""
timed() {
  local name="$1" seconds="$2"
  shift 2
  "$probe" "$shown" "$seconds" >"$tmp/probe.out" &
  local probe_pid=$!
  sleep 0.3
  [[ $# -gt 0 ]] && keys "$@"
  [[ -n "$then" ]] && "$then"
  then=""
  wait "$probe_pid"
  figure[$name]="$(sed -n 's/^max_ms=\([0-9]*\).*/\1/p' "$tmp/probe.out")"
  peak[$name]="$(peak_mb)"
  echo "$name: ${figure[$name]} ms ($(cat "$tmp/probe.out")), peak memory so far ${peak[$name]} MB"
}

peak[start]="$(peak_mb)"
# The clipboard held by another program, as a word copied from an editor.
yes abcdefghijklmnopqrstuvwxy | tr -d '\n' | head -c "$letters" >"$tmp/word"
xclip -selection clipboard -i "$tmp/word" >/dev/null 2>&1

timed paste 10 ctrl+v
timed rest 4
timed type_at_end 6 End z
timed tab_three_operands 8 Tab Tab Tab
timed unary_result 12 ctrl+e
timed pick_history_line 8 alt+Down Return
timed open_picture 8 ctrl+l
keys ctrl+l
sleep 1
# Another program reads the copied word: timed from the keys until it has it all. The window
# owns the clipboard once its formats (TARGETS) list text/plain, which xclip, the owner before,
# does not offer; asked earlier, xclip would still hand out the pasted word.
read_clipboard() {
  local start=$EPOCHREALTIME
  local targets
  for _ in $(seq 600); do
    targets="$(timeout 10 xclip -selection clipboard -o -t TARGETS 2>/dev/null)"
    [[ $'\n'"$targets"$'\n' == *$'\n'text/plain$'\n'* ]] && break
    sleep 0.05
  done
  copied="$(timeout 30 xclip -selection clipboard -o 2>/dev/null | wc -c)"
  local end=$EPOCHREALTIME
  figure[copy_delivered]=$(((${end/./} - ${start/./}) / 1000))
}
then=read_clipboard
timed copy_whole_word 10 ctrl+a ctrl+c
echo "copied: $copied bytes, in the other program after ${figure[copy_delivered]} ms"
peak_kb="$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$trel_pid/status")"
echo "peak memory: $((peak_kb / 1024)) MB (at the start ${peak[start]} MB)"

# E reversed the word with its z (a letter the word lacks, so that compact notation joins
# nothing), picking the line gave the result back: as many letters as the word and its z.
[[ "$copied" == "$((letters + 1))" ]] || fail "the copied word has $copied bytes, not $((letters + 1))"
if [[ "$report" != "--report" ]]; then
  # The limits: 1.5 s for the paste, 100 ms resting, 250 ms for each action, 300 MB; the window
  # times get room for a loaded machine, the memory none.
  ((figure[paste] <= 3000)) || fail "paste: the window froze ${figure[paste]} ms"
  ((figure[copy_delivered] <= 4000)) ||
    fail "copy: another program had the word after ${figure[copy_delivered]} ms"
  ((figure[rest] <= 250)) || fail "resting: a stall of ${figure[rest]} ms"
  for action in type_at_end tab_three_operands unary_result pick_history_line open_picture \
                copy_whole_word; do
    ((figure[$action] <= 600)) || fail "$action: the window froze ${figure[$action]} ms"
  done
  ((peak_kb <= 300 * 1024)) || fail "peak memory $((peak_kb / 1024)) MB"
fi

kill "$trel_pid" 2>/dev/null
wait "$trel_pid" 2>/dev/null
if ((failures > 0)); then
  echo "long word: $failures check(s) failed" >&2
  exit 1
fi
echo "long word: all checks passed"
