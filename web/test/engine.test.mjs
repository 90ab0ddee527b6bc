// The WebAssembly engine against trelc, the native build: on random and structured definitions,
// words and settings, every build (with and without SIMD) and every kernel path a build has
// gives the same bytes, or the same error.
//   TRELC=build/bin/trelc node --test web/test/
// The modules are read from web/build/engine (TREL_WASM_DIR to change it).
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const web = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const engineDir = process.env.TREL_WASM_DIR ?? join(web, "build", "engine");
const trelc = process.env.TRELC ?? join(web, "..", "build", "bin", "trelc");

const bytes = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0));
const text = (word) => Buffer.from(word).toString("latin1");

// A small seeded generator, so that a failure names a case that comes back.
function random(seed) {
  let s = seed >>> 0;
  const next = () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return (n) => Math.floor(next() * n);
}

// Definitions as the evaluator's own tests make them: calls nested a few deep, names from both
// tables, unknown and empty names, blanks, extra commas, placeholders and stray separators.
// Arguments hold no TAB or line break: trelc's batch lines could not carry them.
function definitionMaker(seed) {
  const pick = random(seed);
  const unary = ["e", "d", "f", "i", "k", "g", "h", "io", "js", "jp", "ks", "kp", "skr", "ds",
    "dp", "es", "ep", "is", "ip", "qs", "qp", "E", " Skr ", "", "x"];
  const binary = [".", "s", "p", "s->", "p->", "<sk>", "<pk>", "<sg>", "<pg>", "<sh>", "<ph>",
    "<SH>", " s ", "", "y"];
  const stray = ["(", ")", ",", " ", "x"];
  const letter = () => String.fromCharCode(97 + pick(26));
  const expression = (depth) => {
    let t = pick(12) === 0 ? stray[pick(5)] : "";
    const kind = depth === 0 ? pick(2) : pick(6);
    if (kind === 0) t += String(1 + pick(6));
    else if (kind === 1) for (let n = pick(4); n > 0; n--) t += letter();
    else if (kind === 2 && depth === 1) {
      // Multiplications only on leaves, so that results stay small.
      t += (pick(2) ? "*s(" : "*p(") + expression(0) + "," + expression(0) + ")";
    } else if (kind <= 3) t += unary[pick(unary.length)] + "(" + expression(depth - 1) + ")";
    else if (kind === 4) {
      t += binary[pick(binary.length)] + "(" + expression(depth - 1) + (pick(2) ? ", " : ",");
      t += expression(depth - 1);
      if (pick(8) === 0) t += "," + expression(depth - 1);
      t += ")";
    } else t += expression(depth - 1) + expression(depth - 1);
    if (pick(12) === 0) t += stray[pick(5)];
    return t;
  };
  const pieces = ["a", "b", "z", "q", "A", " ", ",", "(", ")", "9", "\xB3"];
  return {
    definition: () => expression(1 + pick(4)),
    argument: () => {
      let t = "";
      for (let n = pick(6); n > 0; n--) t += pick(9) < 6 ? letter() : pieces[pick(pieces.length)];
      return t;
    },
  };
}

// Settings as trelc's options and as the engine takes them; alphabets whose ends are separators
// make results that bring in calls of their own.
const settingsRows = [
  { alfa: "a", omega: "z", aa: false, skrati: false },
  { alfa: "a", omega: "z", aa: true, skrati: false },
  { alfa: "a", omega: "z", aa: false, skrati: true },
  { alfa: "a", omega: "z", aa: true, skrati: true },
  { alfa: "(", omega: ")", aa: false, skrati: false },
  { alfa: "a", omega: ",", aa: false, skrati: true },
  { alfa: "", omega: "z", aa: false, skrati: false },
  { alfa: "(", omega: ",", aa: true, skrati: true },
  { alfa: ")", omega: "z", aa: true, skrati: false },
  { alfa: "0", omega: "9", aa: true, skrati: true },
];

function trelcOptions(s) {
  return [`--alfa=${s.alfa}`, `--omega=${s.omega}`, `--aa=${s.aa ? 1 : 0}`,
    `--skrati=${s.skrati ? 1 : 0}`, "--encoding=cp1250"];
}

// trelc's answers, one line each: the result, or "! " and the error's message.
function runTrelc(options, lines) {
  const input = Buffer.from(lines.map((l) => l + "\n").join(""), "latin1");
  const run = spawnSync(trelc, [...options, "--batch"], { input, maxBuffer: 1 << 30 });
  assert.equal(run.status, 0, `trelc failed: ${run.stderr}`);
  const out = run.stdout.toString("latin1").split("\n");
  assert.equal(out.pop(), "");
  assert.equal(out.length, lines.length);
  return out;
}

function answer(r, value) {
  return r.ok ? text(value(r)) : "! " + r.error.message;
}

// Every build there is, and in each every kernel path: the engine answers once per path.
const engines = [];
before(async () => {
  assert.ok(existsSync(trelc), `no trelc at ${trelc}: build it, or set TRELC`);
  const { loadEngine } = await import(join(engineDir, "engine-loader.mjs"));
  for (const simd of [true, false]) {
    const file = join(engineDir, simd ? "trel-engine-simd.wasm" : "trel-engine.wasm");
    const engine = await loadEngine({ simd, wasmBinary: readFileSync(file) });
    const paths = simd ? ["simd128", "scalar"] : ["scalar"];
    for (const path of paths) engines.push({ engine, path, name: `${simd ? "simd" : "plain"} build, ${path}` });
  }
});
after(() => engines.length = 0);

function eachPath(check) {
  assert.ok(engines.length >= 3);
  for (const { engine, path, name } of engines) {
    assert.equal(engine.setPassPath(path), path);
    check(engine, name);
  }
}

describe("the WebAssembly engine gives trelc's bytes", () => {
  test("random definitions under every settings row", () => {
    const maker = definitionMaker(20261214);
    for (const s of settingsRows) {
      const cases = [];
      for (let k = 0; k < 150; k++) {
        const args = Array.from({ length: 6 }, () => maker.argument());
        cases.push({ definition: maker.definition(), args });
      }
      const expected = runTrelc(trelcOptions(s), cases.map((c) => [c.definition, ...c.args].join("\t")));
      eachPath((engine, name) => {
        cases.forEach((c, k) => {
          const r = engine.evaluateFunction(bytes("f"), bytes(c.definition), c.args.map(bytes), s);
          assert.equal(answer(r, (x) => x.result), expected[k],
            `${name}: ${JSON.stringify(c)} under ${JSON.stringify(s)}`);
        });
      });
    }
  });

  // Words whose shortening takes the kernel's long runs: periods that scramble, palindromes,
  // doubled letters, random ones and products, over thousands of letters, in every notation.
  test("Skrati of structured and long words", () => {
    const pick = random(31);
    const families = {
      abca: (n) => "abca".repeat(Math.ceil(n / 4)).slice(0, n),
      aaccbbdd: (n) => "aaccbbdd".repeat(Math.ceil(n / 8)).slice(0, n),
      doubledAbc: (n) => Array.from({ length: n }, (_, k) => "abc"[Math.floor(k / 2) % 3]).join(""),
      randomAbcd: (n) => Array.from({ length: n }, () => "abcd"[pick(4)]).join(""),
      random26: (n) => Array.from({ length: n }, () => String.fromCharCode(97 + pick(26))).join(""),
    };
    const words = [];
    for (const [family, make] of Object.entries(families)) {
      for (const n of [13, 130, 520, 2500 + pick(2000), 20000]) words.push({ family, word: make(n) });
    }
    for (const aa of [false, true]) {
      const s = { alfa: "a", omega: "z", aa, skrati: false };
      const expected = runTrelc(trelcOptions(s), words.map((w) => "skr(1)\t" + w.word));
      eachPath((engine, name) => {
        words.forEach((w, k) => {
          const r = engine.unaryCommand(bytes(w.word), 14, s);
          assert.equal(answer(r, (x) => x.text), expected[k], `${name}: ${w.family}, ${w.word.length} letters, aa ${aa}`);
        });
      });
    }
    // Products of the multiplications, shortened by the automatic step.
    const s = { alfa: "a", omega: "z", aa: true, skrati: true };
    const az = Array.from({ length: 100 }, (_, k) => String.fromCharCode(97 + (k % 26))).join("");
    const pairs = [["AZAZAZAZAZ", az], ["abcd", "dcbaabcd"], ["ab", "ba"]];
    for (const code of [11, 12]) {
      const name = code === 11 ? "*s" : "*p";
      const expected = runTrelc(trelcOptions(s), pairs.map(([a, b]) => `${name}(1,2)\t${a}\t${b}`));
      eachPath((engine, path) => {
        pairs.forEach(([a, b], k) => {
          const r = engine.binaryCommand(bytes(a), bytes(b), code, s);
          assert.equal(answer(r, (x) => x.text), expected[k], `${path}: ${name} of ${a}, ${b}`);
        });
      });
    }
  });

  // Each command of the table, as the window runs it, is the call of its definition name.
  test("every unary and binary command of the operation table", () => {
    const pick = random(7);
    const word = () => Array.from({ length: 1 + pick(12) }, () => "abcxyzAB"[pick(8)]).join("");
    const { unary, binary } = engines[0].engine.operations();
    assert.ok(unary.length >= 20 && binary.length === 13);
    for (const s of [settingsRows[1], settingsRows[2], settingsRows[9]]) {
      const cases = [];
      for (const op of unary) for (let k = 0; k < 4; k++) cases.push({ op, args: [word()] });
      for (const op of binary) for (let k = 0; k < 4; k++) cases.push({ op, args: [word(), word()] });
      const lines = cases.map((c) => `${c.op.name}(1${c.args.length === 2 ? ",2" : ""})\t${c.args.join("\t")}`);
      const expected = runTrelc(trelcOptions(s), lines);
      eachPath((engine, name) => {
        cases.forEach((c, k) => {
          const r = c.args.length === 1
            ? engine.unaryCommand(bytes(c.args[0]), c.op.code, s)
            : engine.binaryCommand(bytes(c.args[0]), bytes(c.args[1]), c.op.code, s);
          assert.equal(answer(r, (x) => x.text), expected[k], `${name}: ${lines[k]} under ${JSON.stringify(s)}`);
        });
      });
    }
  });

  test("the six measures and V", () => {
    const pick = random(5);
    const words = ["a", "ab", "abca", "Ab", "zyx", "aAbBcC"];
    for (let k = 0; k < 60; k++) words.push(Array.from({ length: 1 + pick(40) }, () => "abmzAZ"[pick(6)]).join(""));
    for (const s of [settingsRows[0], settingsRows[3]]) {
      const run = spawnSync(trelc, [...trelcOptions(s), "--batch", "--measures"],
        { input: Buffer.from(words.join("\n") + "\n", "latin1") });
      assert.equal(run.status, 0);
      const expected = run.stdout.toString("latin1").split("\n");
      eachPath((engine, name) => {
        words.forEach((w, k) => {
          const line = engine.measuresLine(bytes(w), s);
          const v = engine.vHistoryLine(bytes(w), s);
          assert.ok(line.ok && v.ok);
          const got = line.line + " V=" + text(engine.historyResult(v.historyLine));
          assert.equal(got, expected[k], `${name}: ${w}`);
          // The panel's list, in its own order, holds the same values.
          const panel = engine.measures(bytes(w), s);
          assert.ok(panel.ok);
          const byPlace = [...panel.measures].sort((a, b) => a.panelPlace - b.panelPlace);
          assert.equal(byPlace.map((m) => `${m.name}=${m.value}`).join(" "), line.line, `${name}: ${w}`);
        });
      });
    }
  });
});

describe("the shared rules behave as the window's", () => {
  test("errors come back as results and change nothing", () => {
    const { engine } = engines[0];
    const s = settingsRows[0];
    const range = engine.unaryCommand(new Uint8Array(0), 3, s);
    assert.deepEqual(range, { ok: false, error: { kind: "range", message: "Range check error" } });
    // A measure that fails (EndClass without alfa) leaves those before it, as the panel shows them.
    const measures = engine.measures(bytes("Abc"), { ...s, alfa: "", aa: true });
    assert.equal(measures.ok, false);
    assert.deepEqual(measures.measures.map((m) => [m.name, m.value]), [["ExpandedLength", "4"]]);
    // A failing call keeps the log of the calls before it, as the window's log shows them.
    const failed = engine.evaluateFunction(bytes("f"), bytes("e(1))"), [bytes("ab")], s);
    assert.equal(failed.ok, false);
    assert.equal(failed.error.kind, "definition");
    assert.deepEqual(failed.log.map(text), ["(ba)"]);
  });

  test("a progress callback that answers true stops the work", () => {
    const { engine } = engines[0];
    const seen = [];
    engine.setProgressCallback((stage, done, total) => {
      seen.push([stage, done, total]);
      return seen.length >= 2;
    });
    try {
      const word = bytes("abca".repeat(200000));
      const r = engine.unaryCommand(word, 14, settingsRows[0]);
      assert.equal(r.ok, false);
      assert.equal(r.error.kind, "stopped");
      assert.equal(seen[0][0], "shortening");
    } finally {
      engine.setProgressCallback(null);
    }
    assert.equal(engine.unaryCommand(bytes("abca"), 14, settingsRows[0]).ok, true);
  });

  test("the library files round-trip and merge", () => {
    const { engine } = engines[0];
    const parsed = engine.parseLibrary(bytes("f\r\ng\nh\r"), bytes("e(1)\r\nd(1)\r\n"));
    assert.deepEqual(parsed.functions.map((f) => [text(f.name), text(f.definition)]),
      [["f", "e(1)"], ["g", "d(1)"], ["h", ""]]);
    assert.equal(parsed.messages.length, 1);
    assert.equal(parsed.fileErrors, 0);
    // A first run (both files missing) is reported once.
    assert.deepEqual(engine.parseLibrary(null, null).messages, ["Cannot open file names.txt"]);
    assert.deepEqual(engine.parseLibrary(bytes("f\r\n"), null).messages.slice(0, 1), ["Cannot open file funcs.txt"]);
    const written = engine.formatLibrary([...parsed.functions, { name: bytes("x\ny"), definition: bytes("k(1)") }]);
    assert.equal(text(written.names), "f\r\ng\r\nh\r\nx y\r\n");
    assert.equal(text(written.funcs), "e(1)\r\nd(1)\r\n\r\nk(1)\r\n");
    const fn = (n) => ({ name: bytes(n), definition: bytes(n + "(1)") });
    const merged = engine.mergeLibrary([fn("a"), fn("b")], [fn("a"), fn("c")], [fn("a"), fn("b"), fn("d")]);
    assert.deepEqual(merged.map((f) => text(f.name)), ["a", "d", "c"]);
  });

  test("the picture's model and its letters", () => {
    const { engine } = engines[0];
    const s = { ...settingsRows[1] };
    const model = engine.wordPictureModel(bytes("abCa"), s, 3, 10);
    assert.ok(model.ok);
    assert.equal(model.length, 5);  // drawn in full notation: abcca
    assert.equal(model.columns.letters.reduce((a, b) => a + b, 0), 5);
    assert.deepEqual([...model.columns.low], [97, 99, 97]);
    assert.deepEqual(engine.pictureLetter(bytes("abCa"), s, 4), { slotPosition: 3, letter: "c", value: 99 });
    assert.equal(engine.pictureLetter(bytes("abCa"), s, 6).slotPosition, 0);
  });

  test("the picture's model of ten million letters: every column inside the word", () => {
    // Columns times letters passes 2^32 here, past what a 32-bit size_t holds.
    const n = 10_000_000;
    const columns = 695;
    const word = new Uint8Array(n).fill(98);
    word[0] = 97;
    word[n - 1] = 122;
    eachPath((engine) => {
      const model = engine.wordPictureModel(word, { ...settingsRows[0] }, columns, 10);
      assert.ok(model.ok);
      assert.equal(model.columns.letters.length, columns);
      assert.equal(model.columns.letters.reduce((a, b) => a + b, 0), n);
      assert.ok(model.columns.letters.every((k) => k === Math.floor(n / columns) || k === Math.ceil(n / columns)));
      assert.deepEqual([model.columns.first[0], model.columns.last[columns - 1], model.lowest, model.highest], [97, 122, 97, 122]);
    });
  });

  test("quor.ini is read and written by the settings table", () => {
    const { engine } = engines[0];
    const ini = bytes("[other]\r\nalfa=q\r\n[default]\r\naa=0\r\nrunnr=0x10\r\n");
    const s = engine.readSettings(ini);
    assert.equal(s.alfa, "a");
    assert.equal(s.aa, false);
    assert.equal(s.runnr, 16);
    const out = text(engine.writeSettings({ alfa: "c", jezik: "en" }, ini));
    assert.ok(out.startsWith("[other]\r\nalfa=q\r\n[default]\r\naa=0\r\nrunnr=16\r\n"));
    assert.deepEqual(engine.readSettings(bytes(out)), { ...s, alfa: "c", jezik: "en" });
  });
});
