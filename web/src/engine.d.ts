// The calculator's engine as WebAssembly: what the page calls. Built by web/build-wasm.sh into
// web/build/engine/:
//   engine-loader.mjs            loadEngine(): picks the SIMD build where WebAssembly SIMD runs
//   trel-engine-simd.{js,wasm}   the build with WebAssembly SIMD (simd128)
//   trel-engine.{js,wasm}        the build without, for engines that lack it
// The .js files are ES modules (emscripten, MODULARIZE + EXPORT_ES6) that find their .wasm
// beside them (new URL(..., import.meta.url)); a bundler must copy the .wasm files along, or
// pass locateFile. Under Node pass the bytes as wasmBinary.
//
// Words cross as Uint8Array: one byte per letter, code page 1250 (the bytes of the window's
// words and of the desktop's files). Every word that comes back is a fresh copy. Texts a person
// reads (messages, captions, measure values) are JS strings. Everything runs on the calling
// thread: run the module in a Web Worker. A long computation reports through the progress
// callback; stopping it is either a true answer from that callback (which the worker can only
// give if it learns of the stop without its event loop, e.g. from a SharedArrayBuffer), or
// terminating the worker (nothing outside the worker changes in either case).

export type Word = Uint8Array;

/** The window's settings that the engine reads. alfa and omega: one digit or lower-case letter. */
export interface EngineSettings {
  alfa: string;
  omega: string;
  /** "aa=A": compact notation of the operands. */
  aa: boolean;
  /** Automatic shortening of every result. */
  skrati: boolean;
}

export type ErrorKind =
  | "stopped" // the progress callback asked for a stop: nothing changed
  | "range" // "Range check error": a letter read that is not there
  | "length" // a result over the length limit
  | "definition" // a definition that cannot be reduced to the end
  | "encoding" // a text with a character code page 1250 lacks
  | "memory" // the module's memory (at most 4 GB) is full
  | "other";

export interface EngineError {
  kind: ErrorKind;
  /** The engine's own message (as the window shows it before translating). */
  message: string;
  /** encoding only: the code point without a byte. */
  character?: number;
}

export type Failure = { ok: false; error: EngineError };
export type Result<T> = ({ ok: true } & T) | Failure;

export interface OperationInfo {
  /** The code unaryCommand / binaryCommand take. */
  code: number;
  /** The name in user-function definitions (lower case). */
  name: string;
  /** The label in history lines. */
  historyLabel: string;
  /** The window's component name of the menu item, e.g. "Skrati1". */
  menuItem: string;
  /** The Croatian menu caption as the window has it. */
  caption: string;
  /** Qt's portable key text, e.g. "Ctrl+Alt+S"; empty for none. */
  shortcut: string;
  /** A separator stands before the item in its menu. */
  separatorBefore: boolean;
}

export interface CommandOutput {
  /** The new operand text, in the slots' notation (the settings' aa). */
  text: Word;
  /** The history line, to record when history writing is on. */
  historyLine: Word;
}

export interface MeasureValue {
  /** As trelc names it: ExpandedLength, EndClass, EndSpan, HalfMinus, HalfPlus, AlternatingSum. */
  name: string;
  /** 0..2 the upper row of the panel from the left, 3..5 the lower row. */
  panelPlace: number;
  value: string;
}

export type ProgressStage = "shortening" | "multiplication" | "evaluation";

export interface TrelEngine {
  /** True for the SIMD build (set by loadEngine). */
  simd: boolean;
  /** No operation builds a longer word; it fails with kind "length" instead. */
  readonly maxWordLength: number;

  /** The one table of operations, in menu order. */
  operations(): { unary: OperationInfo[]; binary: OperationInfo[] };

  /** A unary command on an operand as the window runs it: expand (aa), apply, shorten (skrati), compact. */
  unaryCommand(operand: Word, code: number, settings: EngineSettings): Result<CommandOutput>;
  /** A binary command on operands 1 and 2; the result goes to operand 3. */
  binaryCommand(left: Word, right: Word, code: number, settings: EngineSettings): Result<CommandOutput>;
  /** "V(word)=..." of the operand; null for the empty operand (no line is written). */
  vHistoryLine(operand: Word, settings: EngineSettings): Result<{ historyLine: Word | null }>;

  /**
   * The six measures in the order the window computes them. Where one fails (EndClass with an
   * empty bound) the result is a Failure that still carries the measures before it.
   */
  measures(operand: Word, settings: EngineSettings): Result<{}> & { measures: MeasureValue[] };
  /** "HalfMinus=… HalfPlus=… AlternatingSum=… EndSpan=… EndClass=… ExpandedLength=…": the copied line. */
  measuresLine(operand: Word, settings: EngineSettings): Result<{ line: string }>;

  /** Keeps the letters of the alphabet (with aa also those whose lower-case form is in it). */
  filterToAlphabet(text: Word, settings: EngineSettings): { text: Word; dropped: number };
  /** Compact (true) or full (false) notation of a text. */
  notation(text: Word, compact: boolean): Result<{ text: Word }>;
  /** What picking a history line gives the operand: the text after its first "=", filtered. */
  pickHistoryLine(line: Word, settings: EngineSettings): Word;
  /** The alphabet boxes: whether a choice is taken, and where the other bound then goes. */
  chooseAlfa(chosen: string, alfa: string, omega: string): { accepted: boolean; otherBound: string | null };
  chooseOmega(chosen: string, alfa: string, omega: string): { accepted: boolean; otherBound: string | null };

  /**
   * Evaluates a user function with the six argument texts (missing ones empty). `log` holds the
   * working text after every reduced call, also when a later call failed.
   */
  evaluateFunction(
    name: Word,
    definition: Word,
    args: Word[],
    settings: EngineSettings,
  ): Result<{ result: Word; argumentList: Word; historyLine: Word }> & { log: Word[] };
  /** The first doubtful place of a definition (a warning the user may override); null if none. */
  checkDefinition(definition: Word): {
    kind: "unclosedParenthesis" | "unopenedParenthesis" | "unknownName";
    /** Of the parenthesis or the name's first byte, from 1. */
    position: number;
    /** The unknown name as written. */
    name: Word;
  } | null;

  /** Code page 1250 bytes as text: every byte has a character. */
  cp1250ToText(bytes: Word): string;
  /** Text as code page 1250 bytes, strictly: a character without a byte is an "encoding" error. */
  textToCp1250(text: string): Result<{ bytes: Word }>;

  /**
   * Called during long work with how far the stage is; answer true to stop it (the call then
   * fails with kind "stopped"). Pass null to remove.
   */
  setProgressCallback(
    callback: ((stage: ProgressStage, done: number, total: number) => boolean | void) | null,
  ): void;

  /** The pass kernel's path in force ("simd128" or "scalar"); for tests and benchmarks. */
  passPath(): string;
  /** Chooses a path by name; returns the path now in force. */
  setPassPath(name: string): string;
}

export interface LoadOptions {
  /** Force the SIMD build (true) or the plain one (false); by default the loader detects. */
  simd?: boolean;
  /** The .wasm's bytes; needed under Node. */
  wasmBinary?: ArrayBuffer | Uint8Array;
  /** Where the .wasm lies, as emscripten asks: (file, scriptDirectory) => URL. */
  locateFile?: (file: string, scriptDirectory: string) => string;
}

/** engine-loader.mjs */
export function loadEngine(options?: LoadOptions): Promise<TrelEngine>;
/** Whether this engine validates a module with a WebAssembly SIMD instruction. */
export function runsSimd(): boolean;
/** "trel-engine-simd" or "trel-engine": the base name of the files loadEngine takes. */
export function engineFileName(simd?: boolean): string;
