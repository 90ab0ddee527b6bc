#!/usr/bin/env bash
# The menu's launcher, with a stand-in for the program that writes down where it was started and
# with what: a working folder that cannot be made is passed on to the program, which shows it,
# and the program still starts, in a folder of its own.
#
# usage: launcher_test.sh LAUNCHER
set -uo pipefail
launcher="$(realpath "${1:?usage: launcher_test.sh LAUNCHER}")"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

mkdir -p "$tmp/prefix/bin" "$tmp/home"
cp "$launcher" "$tmp/prefix/bin/trel-kalkulator"
cat >"$tmp/prefix/bin/trel" <<'STUB'
#!/bin/sh
{ pwd; for a in "$@"; do printf '%s\n' "$a"; done; } >"$TREL_STARTED"
STUB
chmod +x "$tmp/prefix/bin/trel" "$tmp/prefix/bin/trel-kalkulator"
export TREL_STARTED="$tmp/started" HOME="$tmp/home"
unset XDG_DATA_HOME

# A usable folder: the program starts there with no arguments, with an empty library.
TREL_WORKDIR="$tmp/work" "$tmp/prefix/bin/trel-kalkulator" 2>"$tmp/err" || fail "exit status $?"
[[ "$(cat "$tmp/started")" == "$tmp/work" ]] || fail "started as: $(cat "$tmp/started")"
[[ -f "$tmp/work/names.txt" && -f "$tmp/work/funcs.txt" ]] || fail "no empty library made"

# A file where the folder should be: the program is told, and starts in its data folder.
: >"$tmp/blocked"
TREL_WORKDIR="$tmp/blocked" "$tmp/prefix/bin/trel-kalkulator" 2>"$tmp/err" || fail "exit status $?"
mapfile -t started <"$tmp/started"
[[ "${started[0]}" == "$tmp/home/.local/share/trel-kalkulator" ]] ||
  fail "with a file in place of the folder, started in '${started[0]}'"
[[ "${started[1]:-}" == "--workdir-problem" && "${started[2]:-}" == "$tmp/blocked" ]] ||
  fail "the problem was not passed on: ${started[*]}"
[[ -n "${started[3]:-}" ]] || fail "no reason passed on"
grep -q "$tmp/blocked" "$tmp/err" || fail "nothing on standard error"

# Arguments of the menu entry still reach the program after the problem.
TREL_WORKDIR="$tmp/blocked" "$tmp/prefix/bin/trel-kalkulator" extra 2>/dev/null
mapfile -t started <"$tmp/started"
[[ "${started[4]:-}" == "extra" ]] || fail "the menu's own arguments were lost: ${started[*]}"

if ((failures > 0)); then
  echo "launcher: $failures check(s) failed" >&2
  exit 1
fi
echo "launcher: all checks passed"
