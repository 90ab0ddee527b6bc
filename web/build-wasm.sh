#!/usr/bin/env bash
# Builds the engine as WebAssembly, twice: with the SIMD instructions and without. The modules
# land in web/build/engine/ (trel-engine-simd.{js,wasm}, trel-engine.{js,wasm}) beside
# engine-loader.mjs, which picks one by what the browser or Node runs.
#   web/build-wasm.sh [--jobs N]
set -euo pipefail
web="$(cd "$(dirname "$0")" && pwd)"
jobs="${TREL_WASM_JOBS:-$(nproc)}"
if [[ "${1:-}" == "--jobs" ]]; then jobs="$2"; fi

if ! command -v emcmake >/dev/null; then
  echo "emscripten is missing: scripts/install-deps.sh test installs it" >&2
  exit 1
fi
# Debian's emcc runs its JavaScript tools under the machine's Node, which does not look in
# Debian's own folder for their modules (acorn).
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi

out="$web/build/engine"
mkdir -p "$out"
for variant in simd plain; do
  if [[ $variant == simd ]]; then simd=ON name=trel-engine-simd; else simd=OFF name=trel-engine; fi
  tree="$web/build/cmake-$variant"
  emcmake cmake -S "$web" -B "$tree" -DCMAKE_BUILD_TYPE=Release -DTREL_WASM_SIMD=$simd \
    -DTREL_WASM_NAME=$name "${launcher[@]}" >/dev/null
  cmake --build "$tree" -j"$jobs"
  cp "$tree/$name.js" "$tree/$name.wasm" "$out/"
done
cp "$web/engine-loader.mjs" "$out/"
echo "WebAssembly engine in $out"
