#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts the calculator from its desktop entry,
# as the desktop's menu would, under a real X server.
#
# usage: install_test.sh BUILD_DIR
# Exits 77 (skipped) when a tool is missing outside CI; under CI a missing tool is a failure.
set -uo pipefail

build="${1:?usage: install_test.sh BUILD_DIR}"
unset QT_QPA_PLATFORM
source "$(dirname "$0")/x_session.sh"
require_tools cmake Xvfb xdotool man desktop-file-validate appstreamcli

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }

app=hr.trel.TrelKalkulator
desktop="$prefix/share/applications/$app.desktop"
metainfo="$prefix/share/metainfo/$app.metainfo.xml"
for f in bin/trel bin/trelc bin/trel-kalkulator share/trel-kalkulator/trelhelp.html \
  share/applications/$app.desktop share/metainfo/$app.metainfo.xml \
  share/icons/hicolor/scalable/apps/$app.svg \
  share/man/man1/trelc.1 share/man/man1/trel.1 share/man/man1/trel-kalkulator.1 \
  share/bash-completion/completions/trelc; do
  [[ -e "$prefix/$f" ]] || fail "not installed: $f"
done
grep -qx 'Name=Trel Calculator' "$desktop" || fail "the desktop entry has no English Name"
grep -qx 'Name\[hr\]=Trel kalkulator' "$desktop" || fail "the desktop entry has no Croatian Name"
grep -qx "Icon=$app" "$desktop" || fail "the desktop entry names another icon"
grep -q '^Comment\[hr\]=.*riječi' "$desktop" || fail "the desktop entry has no Croatian comment"
# Errors and warnings fail both; the validators' hints and pedantic notes do not.
desktop-file-validate "$desktop" >"$tmp/desktop.log" 2>&1
grep -v ': hint: ' "$tmp/desktop.log" >&2 && fail "desktop-file-validate"
appstreamcli validate --no-net "$metainfo" >"$tmp/appstream.log" 2>&1 ||
  { cat "$tmp/appstream.log" >&2; fail "appstreamcli validate"; }
grep -q '^[EW]: ' "$tmp/appstream.log" && { cat "$tmp/appstream.log" >&2; fail "appstreamcli warns"; }
for binary in trel trelc; do
  grep -q "<binary>$binary</binary>" "$metainfo" || fail "the metainfo does not provide $binary"
done
grep -q "<launchable type=\"desktop-id\">$app.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $app.desktop"
echo 'trelc works: ' "$("$prefix/bin/trelc" --aa 0 --skrati 0 'e(1)' abc)"
[[ "$("$prefix/bin/trelc" --aa 0 --skrati 0 'e(1)' abc)" == "cba" ]] || fail "installed trelc"

# The manual page, as man shows it, with the version trelc itself gives.
page="$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/trelc.1" 2>"$tmp/man.err")" ||
  fail "man -l trelc.1"
[[ ! -s "$tmp/man.err" ]] || { cat "$tmp/man.err" >&2; fail "man warns about trelc.1"; }
grep -q '^NAME' <<<"$page" || fail "the manual page has no NAME section"
grep -q 'trelc - ' <<<"$page" || fail "the manual page does not name trelc"
for option in --help --version --list --function --library --batch --measures --encoding; do
  grep -q -- "$option" <<<"$page" || fail "the manual page lacks $option"
done
version="$("$prefix/bin/trelc" --version)"
grep -q "Trel kalkulator ${version##* }" <<<"$page" ||
  fail "the manual page is not of version ${version##* }"
grep -q "<release version=\"${version##* }\"" "$metainfo" ||
  fail "the metainfo's release is not version ${version##* }"
# The launcher's page includes the window's, as man finds it from the manual's top folder.
window_page="$(cd "$prefix/share/man" &&
  MANWIDTH=80 man --warnings -l man1/trel-kalkulator.1 2>"$tmp/man.err")" ||
  fail "man -l trel-kalkulator.1"
[[ ! -s "$tmp/man.err" ]] || { cat "$tmp/man.err" >&2; fail "man warns about trel.1"; }
grep -q 'trel-kalkulator - the Trel' <<<"$window_page" || fail "the window's manual page"

# The completion, as bash calls it: the words so far, the word under the cursor.
completions() {
  PATH="$prefix/bin:$PATH" bash -c '
    source "$1"
    COMP_LINE=$2; COMP_POINT=${#2}
    read -ra COMP_WORDS <<<"$2"
    [[ $2 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _trelc trelc "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}"' _ "$prefix/share/bash-completion/completions/trelc" "$1"
}
[[ "$(completions 'trelc --li')" == "--list"$'\n'"--library" ]] ||
  [[ "$(completions 'trelc --li')" == "--library"$'\n'"--list" ]] || fail "completing --li"
[[ "$(completions 'trelc --aa ')" == $'0\n1' ]] || fail "completing the value of --aa"
[[ "$(completions 'trelc --encoding ')" == $'utf-8\ncp1250' ]] ||
  fail "completing the value of --encoding"
[[ "$(completions 'trelc --batch -j ')" == $'0\n1\n'"$(nproc)" ]] ||
  fail "completing the value of -j: $(completions 'trelc --batch -j ')"
[[ "$(completions 'trelc --str')" == "--strict" ]] || fail "completing --str"
[[ "$(completions "trelc --aa 0 'e(<p")" == $'\'e(<pk>(\n\'e(<pg>(\n\'e(<ph>(' ]] ||
  fail "completing an operation name in a definition: $(completions "trelc --aa 0 'e(<p")"
mkdir -p "$tmp/library"
printf 'obrat\r\nspoj\r\n' >"$tmp/library/names.txt"
printf 'e(1)\r\n.(1,2)\r\n' >"$tmp/library/funcs.txt"
[[ "$(completions "trelc --library $tmp/library --function o")" == "obrat" ]] ||
  fail "completing a user function name"

# Start it as the menu would: the Exec line, from an unrelated folder, with a home of its own.
exec_line="$(sed -n 's/^Exec=//p' "$desktop")"
[[ -n "$exec_line" ]] || fail "no Exec line"
start_x 1024x768
mkdir -p "$tmp/home"
(cd / && HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" exec $exec_line) \
  >"$tmp/trel.log" 2>&1 &
trel_pid=$!
pids+=("$trel_pid")
wait_for_window || fail "the desktop entry started no window titled 'Trel kalkulator'"
workdir="$tmp/home/TrelKalkulator"
[[ -f "$workdir/trelhelp.html" ]] || fail "the working folder lacks the help document"
kill "$trel_pid" 2>/dev/null
wait "$trel_pid" 2>/dev/null

if ((failures > 0)); then
  echo "install: $failures check(s) failed" >&2
  exit 1
fi
echo "install: all checks passed"
