// The engine's worker: it loads the WebAssembly module and answers the page's calls with it.
// Every rule of the calculator is the module's; this file only converts between the page's
// texts and the module's words (code page 1250 bytes) and reports progress.
/// <reference lib="webworker" />
import type { CallName, Calls, FunctionRefusal, Hello, Piece, PictureModel, Reply, Request, WordSettings } from './protocol';
import { Storage } from './storage';
import type { TrelEngine } from '../../src/engine';

type Bytes = Uint8Array;
type Result<T> = import('../../src/engine').Result<T>;
// The module as its declaration gives it; calls bound later than that declaration are looked up
// by name (bound below).
type Engine = TrelEngine & Record<string, unknown>;

class CallError extends Error {
  constructor(
    readonly kind: string,
    message: string,
    readonly log: string[] = [],
  ) {
    super(message);
  }
}

let engine: Engine;
const ascii = new TextEncoder();
const nonAscii = /[^\x00-\x7f]/;

// A text as the module's word: pure ASCII is its own bytes; anything else goes through the
// module's code page table.
function word(text: string): Bytes {
  if (!nonAscii.test(text)) return ascii.encode(text);
  return bound<(t: string) => Bytes>('textToWord')(text);
}

function isAscii(bytes: Bytes): boolean {
  for (let i = 0; i < bytes.length; i++) {
    if (bytes[i] >= 0x80) return false;
  }
  return true;
}

function text(bytes: Bytes): string {
  return isAscii(bytes) ? latin.decode(bytes) : engine.cp1250ToText(bytes);
}
const latin = new TextDecoder('latin1');

function unwrap<T>(r: Result<T>, log: string[] = []): T {
  if (!r.ok) throw new CallError(r.error.kind, r.error.message, log);
  return r;
}

function missing(name: string): never {
  // TODO(engine): the binding is asked for in NEEDS-FROM-ENGINE.md.
  throw new CallError('missing', `the engine module has no ${name} yet`);
}

function bound<F>(name: string): F {
  const f = engine[name];
  if (typeof f !== 'function') missing(name);
  return f as F;
}

type Handlers = { [K in CallName]: (...args: Calls[K]['args']) => Calls[K]['result'] | Promise<Calls[K]['result']> };

let storage: Promise<Storage> | null = null;
let storageProblem = '';

function openStorage(): Promise<Storage> {
  storage ??= (async () => {
    const s = new Storage();
    s.onFailure = (reason) => (storageProblem = reason);
    await s.open();
    return s;
  })();
  return storage;
}

const handlers: Handlers = {
  operations: () => engine.operations(),
  filter: (t, s) => {
    const r = engine.filterToAlphabet(word(t), s);
    return { text: text(r.text), dropped: r.dropped };
  },
  paste: async (clipboard, head, tail, s) => {
    // The clipboard's text comes as UTF-8; plain ASCII, as a long word is, is its own word, so it
    // is neither decoded nor encoded again.
    let pasted: Bytes = new Uint8Array(await clipboard.arrayBuffer());
    if (!isAscii(pasted)) pasted = word(await clipboard.text());
    const parts = [word(head), pasted, word(tail)];
    const whole = new Uint8Array(parts[0].length + pasted.length + parts[2].length);
    whole.set(parts[0]);
    whole.set(pasted, parts[0].length);
    whole.set(parts[2], parts[0].length + pasted.length);
    const r = engine.filterToAlphabet(whole, s);
    const kept = text(r.text);
    return { text: kept, dropped: r.dropped, caret: Math.min(kept.length, Math.max(0, head.length + pasted.length - r.dropped)) };
  },
  measures: (w, s) => {
    const r = engine.measures(word(w), s);
    const values = ['', '', '', '', '', ''];
    for (const m of r.measures) values[m.panelPlace] = m.value;
    return { values, error: r.ok ? null : r.error.message };
  },
  measuresLine: (w, s) => unwrap(engine.measuresLine(word(w), s)).line,
  unary: (w, code, s) => {
    const r = unwrap(engine.unaryCommand(word(w), code, s));
    return { text: text(r.text), historyLine: text(r.historyLine) };
  },
  binary: (a, b, code, s) => {
    const r = unwrap(engine.binaryCommand(word(a), word(b), code, s));
    return { text: text(r.text), historyLine: text(r.historyLine) };
  },
  vLine: (w, s) => {
    const r = unwrap(engine.vHistoryLine(word(w), s));
    return r.historyLine ? text(r.historyLine) : null;
  },
  pickHistory: (line, s) => text(engine.pickHistoryLine(word(line), s)),
  chooseAlfa: (c, a, o) => engine.chooseAlfa(c, a, o),
  chooseOmega: (c, a, o) => engine.chooseOmega(c, a, o),
  alphabetLetters: (a, o) => unwrap(bound<(a: string, o: string) => Result<{ letters: string }>>('alphabetMembers')(a, o)).letters,
  countForm: (n) => bound<(n: number) => number>('croatianCountForm')(n),
  lineSplit: (n) => bound<(n: number) => { head: number; tail: number }>('shownLineSplit')(n),
  notation: (w, compact) => text(unwrap(engine.notation(word(w), compact)).text),
  evaluate: (name, definition, args, s) => {
    const r = engine.evaluateFunction(word(name), word(definition), args.map(word), s);
    const log = r.log.map(text);
    const ok = unwrap(r, log);
    return { text: text(ok.result), historyLine: text(ok.historyLine), log };
  },
  checkFunction: (name, definition) => {
    const check = bound<(n: string, d: string) => { field: string; kind: FunctionRefusal['kind']; position: number; character: number; length: number; max: number } | null>('checkFunctionText');
    const r = check(name, definition);
    return r ? { ...r, field: r.field === 'name' ? 0 : 1 } : null;
  },
  checkDefinition: (definition) => {
    const r = engine.checkDefinition(word(definition));
    return r ? { kind: r.kind as 'unknownName', position: r.position, name: text(r.name) } : null;
  },
  importLibrary: (names, funcs) => {
    type Listed = { name: Bytes; definition: Bytes };
    const parse = bound<(n: Bytes | null, f: Bytes | null) => { functions: Listed[]; messages: string[] }>('parseLibrary');
    const r = parse(names, funcs);
    return { names: r.functions.map((f) => text(f.name)), definitions: r.functions.map((f) => text(f.definition)), messages: r.messages };
  },
  exportLibrary: (names, definitions) => {
    const format = bound<(list: { name: Bytes; definition: Bytes }[]) => { names: Bytes; funcs: Bytes }>('formatLibrary');
    return format(names.map((n, i) => ({ name: word(n), definition: word(definitions[i]) })));
  },
  readIni: (ini) => bound<(b: Bytes) => Calls['readIni']['result']>('readSettings')(ini),
  writeIni: (s, old) => bound<(s: object, old: Bytes | null) => Bytes>('writeSettings')(s, old),
  storeSession: async (text1, text2, text3, rest) => {
    const session = rest as { operands: { text: string; history: string[] }[] } | null;
    if (session) [text1, text2, text3].forEach((t, i) => session.operands[i] && (session.operands[i].text = t));
    await handlers.storeValue('session', session);
  },
  pictureLetter: (w, s, p) => bound<(w: Bytes, s: WordSettings, p: number) => Calls['pictureLetter']['result']>('pictureLetter')(word(w), s, p),
  storeValue: async (key, value) => {
    let s: Storage;
    try {
      s = await openStorage();
    } catch (e) {
      storage = null;
      throw new CallError('storage', String((e as Error)?.message ?? e));
    }
    if (!(await s.setValue(key, value))) throw new CallError('storage', storageProblem);
  },
  picture: (w, s, columns) => {
    type Columns = Record<'low' | 'high' | 'first' | 'last' | 'sumLow' | 'sumHigh' | 'letters' | 'windowLetters', ArrayLike<number>>;
    const build = bound<(w: Bytes, s: WordSettings, c: number, p: number) => Result<Omit<PictureModel, 'columns'> & { columns: Columns }>>('wordPictureModel');
    const m = unwrap(build(word(w), s, columns, 400));
    const c = m.columns;
    const list: PictureModel['columns'] = [];
    for (let i = 0; i < c.low.length; i++) {
      list.push({ low: c.low[i], high: c.high[i], first: c.first[i], last: c.last[i], sumLow: c.sumLow[i], sumHigh: c.sumHigh[i], letters: c.letters[i], windowLetters: c.windowLetters[i] });
    }
    return {
      length: m.length,
      alphabetLow: m.alphabetLow,
      alphabetHigh: m.alphabetHigh,
      lowest: m.lowest,
      highest: m.highest,
      windowCount: m.windowCount,
      firstWindow: m.firstWindow,
      pairCount: m.pairCount,
      firstPair: m.firstPair,
      pairs: m.pairs,
      sumLowest: m.sumLowest,
      sumHighest: m.sumHighest,
      columns: list,
    };
  },
};

let current = 0;
let lastProgress = 0;

function post(message: Reply | Hello): void {
  (self as unknown as DedicatedWorkerGlobalScope).postMessage(message);
}

async function start(): Promise<void> {
  try {
    // Kept out of the bundle: the module is the engine build's own file beside the page.
    const loaderUrl = new URL('./engine/engine-loader.mjs', self.location.href).href;
    const loader = (await import(/* @vite-ignore */ loaderUrl)) as { loadEngine: (o?: object) => Promise<Engine> };
    engine = await loader.loadEngine();
    engine.setProgressCallback((stage, done, total) => {
      // A few messages a second are enough for the page's indicator.
      const now = performance.now();
      if (now - lastProgress >= 50) {
        lastProgress = now;
        post({ id: current, kind: 'progress', stage, done, total });
      }
      return false;
    });
    post({ id: 0, kind: 'ready' });
  } catch (e) {
    post({ id: 0, kind: 'failed', message: String((e as Error)?.message ?? e) });
  }
}

// Calls are answered one at a time, in order: a call that waits (the storage) holds the next.
let queue: Promise<void> = Promise.resolve();

// The pieces of long text arguments, by request and argument, until their request comes.
const pieces = new Map<string, string[]>();

self.addEventListener('message', (e: MessageEvent<Request | Piece>) => {
  const m = e.data;
  if ('kind' in m && m.kind === 'piece') {
    const key = `${m.id}/${m.arg}`;
    const list = pieces.get(key) ?? [];
    list.push(m.text);
    pieces.set(key, list);
    return;
  }
  const request = m as Request;
  for (const i of request.pieced ?? []) {
    const key = `${request.id}/${i}`;
    (request.args as unknown[])[i] = (pieces.get(key) ?? []).join('');
    pieces.delete(key);
  }
  queue = queue.then(() => answer(request));
});

async function answer({ id, call, args }: Request): Promise<void> {
  current = id;
  try {
    const handler = handlers[call] as (...a: unknown[]) => unknown;
    post({ id, kind: 'done', value: await handler(...(args as unknown[])) });
  } catch (err) {
    const c = err instanceof CallError ? err : new CallError('other', String((err as Error)?.message ?? err));
    post({ id, kind: 'error', errorKind: c.kind, message: c.message, log: c.log });
  }
}

void start();
