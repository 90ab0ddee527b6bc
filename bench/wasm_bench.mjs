// The WebAssembly engine under Node against the native trelc, on the same words, run in turns
// (native, WebAssembly, native, ...) and each side's best time kept, so that load from elsewhere
// on the machine falls on both alike.
//   node bench/wasm_bench.mjs [--rounds N] [--quick | --random | --long]
// Needs build/bin/trelc (TRELC to change it) and web/build/engine (web/build-wasm.sh).
// Native times are whole trelc runs on one batch line (process start and reading the word
// included, a few milliseconds); WebAssembly times include copying the word in and the result out.
// The SIMD build is measured (the one every current browser and Node load), on the path named.
// TREL_WASM_BEFORE names the folder of another SIMD build (say one configured with
// -DTREL_WASM_TUNED=OFF), measured in the same turns.
import { spawnSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const trelc = process.env.TRELC ?? join(root, "build", "bin", "trelc");
const engineDir = process.env.TREL_WASM_DIR ?? join(root, "web", "build", "engine");
const args = process.argv.slice(2);
const rounds = args.includes("--rounds") ? Number(args[args.indexOf("--rounds") + 1]) : 3;
const quick = args.includes("--quick");

const { loadEngine } = await import(join(engineDir, "engine-loader.mjs"));
const engine = await loadEngine({ simd: true, wasmBinary: readFileSync(join(engineDir, "trel-engine-simd.wasm")) });
const beforeDir = process.env.TREL_WASM_BEFORE;
const before = beforeDir
  ? await (await import(join(beforeDir, "trel-engine-simd.js"))).default({
      wasmBinary: readFileSync(join(beforeDir, "trel-engine-simd.wasm")),
    })
  : null;

function randomWord(n, letters, seed) {
  let s = seed;
  const w = new Uint8Array(n);
  for (let i = 0; i < n; i++) {
    s = (Math.imul(s, 1103515245) + 12345) >>> 0;
    w[i] = letters.charCodeAt((s >>> 16) % letters.length);
  }
  return w;
}

function native(simdPath, definition, word, settings) {
  const input = Buffer.concat([Buffer.from(definition + "\t"), Buffer.from(word), Buffer.from("\n")]);
  const options = [`--aa=${settings.aa ? 1 : 0}`, `--skrati=${settings.skrati ? 1 : 0}`, "--encoding=cp1250", "--batch"];
  const t0 = process.hrtime.bigint();
  const run = spawnSync(trelc, options, { input, env: { ...process.env, TREL_SIMD: simdPath }, maxBuffer: 1 << 30 });
  const ms = Number(process.hrtime.bigint() - t0) / 1e6;
  if (run.status !== 0) throw new Error(`trelc: ${run.stderr}`);
  return { ms, out: run.stdout.subarray(0, run.stdout.length - 1) };
}

function wasm(path, code, word, settings, e = engine) {
  e.setPassPath(path);
  const t0 = process.hrtime.bigint();
  const r = e.unaryCommand(word, code, settings);
  const ms = Number(process.hrtime.bigint() - t0) / 1e6;
  if (!r.ok) throw new Error(r.error.message);
  return { ms, out: r.text };
}

const plain = { alfa: "a", omega: "z", aa: false, skrati: false };
const only = args.includes("--long") ? () => false
  : args.includes("--random") ? (c) => c.name.includes("random") : () => true;
const cases = [
  { name: "Skrati, random 10^6 letters a..z", word: randomWord(1_000_000, "abcdefghijklmnopqrstuvwxyz", 7),
    nativePath: "scalar", wasmPath: "scalar", goal: 2 },
  { name: "Skrati, random 10^6 letters a..z", word: randomWord(1_000_000, "abcdefghijklmnopqrstuvwxyz", 7),
    nativePath: "scalar", wasmPath: "simd128" },
  { name: "Skrati, (abca)^k, 10^5 letters", word: Uint8Array.from("abca".repeat(quick ? 5000 : 25000), (c) => c.charCodeAt(0)),
    nativePath: "avx2", wasmPath: "simd128", goal: 2 },
  { name: "Skrati, (abca)^k, 10^5 letters", word: Uint8Array.from("abca".repeat(quick ? 5000 : 25000), (c) => c.charCodeAt(0)),
    nativePath: "scalar", wasmPath: "scalar" },
];

console.log(`rounds ${rounds}, best of each; trelc ${trelc}`);
for (const c of cases.filter(only)) {
  let bestNative = Infinity, bestWasm = Infinity, bestBefore = Infinity;
  // One run first that is not counted: the JavaScript engine compiles a module's functions
  // quickly at first and optimises those that run long, as a page's worker has by its second
  // command.
  wasm(c.wasmPath, 14, c.word.subarray(0, 20000), plain);
  if (before) wasm(c.wasmPath, 14, c.word.subarray(0, 20000), plain, before);
  for (let k = 0; k < rounds; k++) {
    const n = native(c.nativePath, "skr(1)", c.word, plain);
    const w = wasm(c.wasmPath, 14, c.word, plain);
    if (Buffer.compare(Buffer.from(n.out), Buffer.from(w.out)) !== 0) throw new Error(`${c.name}: results differ`);
    if (before) {
      const b = wasm(c.wasmPath, 14, c.word, plain, before);
      if (Buffer.compare(Buffer.from(b.out), Buffer.from(w.out)) !== 0) throw new Error(`${c.name}: builds differ`);
      bestBefore = Math.min(bestBefore, b.ms);
    }
    bestNative = Math.min(bestNative, n.ms);
    bestWasm = Math.min(bestWasm, w.ms);
  }
  const ratio = bestWasm / bestNative;
  const goal = c.goal ? `  (goal <= ${c.goal}x: ${ratio <= c.goal ? "met" : "NOT met"})` : "";
  const earlier = before ? `, before: ${bestBefore.toFixed(0)} ms, ratio ${(bestBefore / bestNative).toFixed(2)}` : "";
  console.log(`${c.name}: native ${c.nativePath} ${bestNative.toFixed(0)} ms, WebAssembly ${c.wasmPath} ${bestWasm.toFixed(0)} ms, ratio ${ratio.toFixed(2)}${goal}${earlier}`);
}

// What the page does to a pasted 10^7-letter word: filter it, take its measures, and a command
// that only moves letters; against the native measures (trelc --measures, which adds V).
if (args.includes("--long")) {
  const n = 10_000_000;
  const word = randomWord(n, "abAB", 11);
  const s = { alfa: "a", omega: "z", aa: true, skrati: false };
  const steps = [
    ["filterToAlphabet", (e) => e.filterToAlphabet(word, s)],
    ["measures", (e) => e.measures(word, s)],
    ["E (reversal)", (e) => e.unaryCommand(word, 0, s)],
  ];
  const best = new Map();
  const keep = (key, ms) => best.set(key, Math.min(best.get(key) ?? Infinity, ms));
  for (let k = 0; k < rounds; k++) {
    const t0 = process.hrtime.bigint();
    const run = spawnSync(trelc, ["--aa=1", "--encoding=cp1250", "--batch", "--measures"],
      { input: Buffer.concat([Buffer.from(word), Buffer.from("\n")]) });
    if (run.status !== 0) throw new Error(`trelc: ${run.stderr}`);
    keep("native measures and V", Number(process.hrtime.bigint() - t0) / 1e6);
    for (const [name, step] of steps) {
      for (const [side, e] of [["", engine], [" before", before]]) {
        if (!e) continue;
        const t = process.hrtime.bigint();
        step(e);
        keep(name + side, Number(process.hrtime.bigint() - t) / 1e6);
      }
    }
  }
  for (const [name, ms] of best) console.log(`10^7 letters, ${name}: ${ms.toFixed(0)} ms`);
}
