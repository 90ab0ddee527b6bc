// Loads the WebAssembly engine: the SIMD build where the engine runs SIMD (every current browser
// and Node does), the plain build elsewhere. Both give the same results byte for byte.
//
//   import { loadEngine } from "./engine-loader.mjs";
//   const engine = await loadEngine();                       // in a browser or a worker
//   const engine = await loadEngine({ wasmBinary: bytes });  // under Node: pass the bytes
//
// Options: simd (true/false to force a build), wasmBinary (the .wasm's bytes, which Node needs:
// its fetch cannot read a path), locateFile (where the .wasm lies, as emscripten takes it).

// The smallest module that uses a SIMD instruction: (func (result v128) (v128.const i32x4 0 0 0 0)).
const simdProbe = new Uint8Array([
  0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 22, 1, 20, 0, 253, 12, 0,
  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 11,
]);

export function runsSimd() {
  try {
    return WebAssembly.validate(simdProbe);
  } catch {
    return false;
  }
}

export function engineFileName(simd = runsSimd()) {
  return simd ? "trel-engine-simd" : "trel-engine";
}

export async function loadEngine(options = {}) {
  const { simd = runsSimd(), ...moduleOptions } = options;
  const factory = simd
    ? (await import("./trel-engine-simd.js")).default
    : (await import("./trel-engine.js")).default;
  const engine = await factory(moduleOptions);
  engine.simd = simd;
  return engine;
}
