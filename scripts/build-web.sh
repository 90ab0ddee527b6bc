#!/usr/bin/env bash
# Builds the site into web/dist: the engine as WebAssembly (web/build-wasm.sh), the npm tools
# from the lockfile, then the page. The page's sources are checked by the TypeScript compiler
# first, with strict on.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
web="$root/web"
cd "$web"
if [[ ! -d node_modules ]] || [[ package-lock.json -nt node_modules/.package-lock.json ]]; then
  npm ci --no-audit --no-fund
fi
export CCACHE_DIR="${CCACHE_DIR:-$root/.cache/ccache}"
"$web/build-wasm.sh" --jobs "${TREL_WASM_JOBS:-$(nproc)}"
node app/build.mjs
npx tsc --noEmit -p tsconfig.json
