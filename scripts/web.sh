#!/usr/bin/env bash
# The calculator in a browser: installs what is missing, builds the engine as WebAssembly and the
# page, and serves the site on http://localhost:8080/ (or the port given) until Ctrl+C.
#   scripts/web.sh [--build-only] [PORT]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_only=0
if [[ "${1:-}" == "--build-only" ]]; then
  build_only=1
  shift
fi
port="${1:-8080}"

"$root/scripts/install-deps.sh" web
"$root/scripts/build-web.sh"

((build_only)) && exit 0
echo "Trel kalkulator: http://localhost:$port/  (Ctrl+C ends the server)"
# A plain static server: the page needs no headers of its own, only the usual types (.js and
# .mjs as JavaScript, .wasm as application/wasm), which Python's server gives.
exec /usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory "$root/web/dist"
