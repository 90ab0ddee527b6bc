#!/usr/bin/env bash
# Makes the Debian package of the build and checks it: lintian, the desktop metadata in it, and,
# as root, installing it with apt-get, where everything went, and removing it without a trace.
#
# usage: package_test.sh BUILD_DIR
# Exits 77 (skipped) when a tool is missing outside CI (under CI that is a failure), and after
# the checks that need no root when not run as root: installing needs root.
set -uo pipefail

build="${1:?usage: package_test.sh BUILD_DIR}"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
source "$here/x_session.sh"
require_tools dpkg-buildpackage dh lintian appstreamcli desktop-file-validate man

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
finish() {
  if ((failures > 0)); then
    echo "package: $failures check(s) failed" >&2
    exit 1
  fi
  echo "package: all checks passed"
  exit 0
}

# apt's download user reads the package from here.
chmod 755 "$tmp"
deb="$("$root/scripts/package.sh" "$build" "$tmp" | tail -n1)"
[[ -f "$deb" ]] || { echo "FAIL: scripts/package.sh made no package" >&2; exit 1; }
version="$("$build/bin/trelc" --version)"
version="${version##* }"
[[ "$(basename "$deb")" == "trel-kalkulator_${version}_amd64.deb" ]] ||
  fail "the package is named $(basename "$deb")"

# Errors and warnings fail; the informational tags are shown.
lintian --fail-on error,warning --display-info "$deb" >"$tmp/lintian.log" 2>&1 ||
  fail "lintian: $(grep -E '^[EW]:' "$tmp/lintian.log")"
sed -n 's/^/lintian: /p' "$tmp/lintian.log" | grep -v 'running with root' || true

app=hr.trel.TrelKalkulator
desktop=usr/share/applications/$app.desktop
metainfo=usr/share/metainfo/$app.metainfo.xml
dpkg-deb -x "$deb" "$tmp/contents"
desktop-file-validate "$tmp/contents/$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$tmp/contents/$metainfo" >"$tmp/appstream.log" 2>&1 ||
  { cat "$tmp/appstream.log" >&2; fail "appstreamcli validate"; }
grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$tmp/contents/$metainfo" ||
  fail "the metainfo's release is not version $version"

if [[ "$(id -u)" -ne 0 ]]; then
  echo "SKIP: installing the package needs root" >&2
  ((failures > 0)) && finish
  exit 77
fi

if dpkg-query -W -f='${Status}' trel-kalkulator 2>/dev/null | grep -q 'ok installed'; then
  echo "FAIL: trel-kalkulator is installed already; this test leaves an installation alone" >&2
  exit 1
fi

# Every path of the package, and which of them were there before it (shared folders such as
# /usr/bin): after removal exactly those may remain.
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -e 's|^\./|/|' -e 's|/$||' | grep -v '^/*$' |
  sort >"$tmp/paths"
: >"$tmp/before"
while IFS= read -r path; do
  [[ -e "$path" || -L "$path" ]] && echo "$path" >>"$tmp/before"
done <"$tmp/paths"

installed=0
remove() {
  ((installed)) || return 0
  installed=0
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -q -o DPkg::Lock::Timeout=300 \
    trel-kalkulator >"$tmp/purge.log" 2>&1
}
trap 'remove; cleanup' EXIT

installed=1
if ! DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
  -o DPkg::Lock::Timeout=300 "$deb" >"$tmp/apt.log" 2>&1; then
  cat "$tmp/apt.log" >&2
  echo "FAIL: apt-get install $deb" >&2
  exit 1
fi

dpkg -L trel-kalkulator | grep -v '^/\.$' | sort >"$tmp/listed"
diff "$tmp/paths" "$tmp/listed" >&2 || fail "dpkg -L lists other paths than the package holds"

for f in /usr/bin/trel /usr/bin/trelc /usr/bin/trel-kalkulator; do
  [[ -x "$f" ]] || fail "not an installed program: $f"
done
for f in "/$desktop" "/$metainfo" /usr/share/icons/hicolor/scalable/apps/$app.svg \
  /usr/share/man/man1/trelc.1.gz /usr/share/man/man1/trel.1.gz \
  /usr/share/man/man1/trel-kalkulator.1.gz /usr/share/bash-completion/completions/trelc \
  /usr/share/trel-kalkulator/trelhelp.html /usr/share/trel-kalkulator/trelhelp-en.html \
  /usr/share/doc/trel-kalkulator/copyright \
  /usr/share/doc/trel-kalkulator/changelog.gz; do
  [[ -e "$f" ]] || fail "not installed: $f"
done
grep -qx 'Exec=/usr/bin/trel-kalkulator' "/$desktop" || fail "the menu entry does not start the launcher"
grep -qx "Icon=$app" "/$desktop" || fail "the menu entry names another icon"
[[ "$(man -w trelc)" == /usr/share/man/man1/trelc.1.gz ]] || fail "man -w trelc: $(man -w trelc)"
[[ "$(/usr/bin/trelc --version)" == "trelc (Trel kalkulator) $version" ]] ||
  fail "trelc --version: $(/usr/bin/trelc --version)"
[[ "$(/usr/bin/trelc --aa 0 --skrati 0 'e(1)' abc)" == cba ]] || fail "the installed trelc computes"
# The Python module, where the build made one, for Debian's own python3. Imported as root, as an
# administrator would, it leaves byte code behind, which the purge must remove with the rest.
if grep -q '/dist-packages/trel/' "$tmp/paths"; then
  [[ "$(env -u PYTHONDONTWRITEBYTECODE -u PYTHONPYCACHEPREFIX \
    /usr/bin/python3 -c 'import trel, trel.dask; print(trel.skr("abcdcb"))')" == ab ]] ||
    fail "the installed Python module computes"
  [[ -d /usr/lib/python3/dist-packages/trel/__pycache__ ]] ||
    fail "importing the installed module as root wrote no byte code to remove"
  dpkg-deb -f "$deb" Suggests | grep -q python3-numpy || fail "python3-numpy is not suggested"
fi
! ldd /usr/bin/trel | grep 'not found' || fail "trel lacks a library"
[[ "$(bash -c 'source /usr/share/bash-completion/completions/trelc; complete -p trelc')" == \
  "complete -F _trelc trelc" ]] || fail "the completion does not complete trelc"

remove || { cat "$tmp/purge.log" >&2; fail "apt-get purge trel-kalkulator"; }
dpkg-query -W -f='${Status}' trel-kalkulator 2>/dev/null | grep -q 'ok installed' &&
  fail "still installed after the purge"
while IFS= read -r path; do
  if [[ -e "$path" || -L "$path" ]] && ! grep -qxF "$path" "$tmp/before"; then
    fail "left after removal: $path"
  fi
done <"$tmp/paths"
[[ ! -e /usr/lib/python3/dist-packages/trel/__pycache__ ]] || fail "the module's byte code is left"

finish
