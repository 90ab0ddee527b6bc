#!/usr/bin/env bash
# Installs what is missing, builds, and starts the calculator. The user's functions (names.txt,
# funcs.txt) live in the working directory, here a folder of the calculator's own.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" build
"$root/scripts/build.sh"
workdir="${TREL_WORKDIR:-$HOME/TrelKalkulator}"
mkdir -p "$workdir"
for help in trelhelp.html trelhelp-en.html; do
  [[ -e "$workdir/$help" ]] || cp "$root/window/$help" "$workdir/" 2>/dev/null || true
done
cd "$workdir"
# A first start finds an empty library instead of reporting the missing files.
[ -e names.txt ] || [ -e funcs.txt ] || { : >names.txt && : >funcs.txt; }
exec "$root/build/bin/trel"
