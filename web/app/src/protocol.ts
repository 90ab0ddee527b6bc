// The messages between the page and its engine worker. Every request carries all it needs (the
// operands, the settings): a worker holds no state of the calculator, so stopping one by
// terminating it loses nothing and a fresh one takes over at once.

export interface WordSettings {
  alfa: string;
  omega: string;
  aa: boolean;
  skrati: boolean;
}

// One entry of the engine's operation table.
export type Operation = import('../../src/engine').OperationInfo;

export interface CommandResult {
  text: string;
  historyLine: string;
}

export interface EvaluationResult {
  text: string; // the result in the slots' notation
  historyLine: string;
  log: string[];
}

export interface DefinitionDoubt {
  kind: 'unclosedParenthesis' | 'unopenedParenthesis' | 'unknownName';
  position: number;
  name: string;
}

export interface FunctionRefusal {
  kind: 'control' | 'notInCp1250' | 'tooLong';
  field: 0 | 1; // the name or the definition
  position: number;
  character: number; // the code point
  length: number;
  max: number;
}

export interface LibraryImport {
  names: string[];
  definitions: string[];
  messages: string[];
}

export interface Choice {
  accepted: boolean;
  otherBound: string | null;
}

export interface PictureModel {
  length: number;
  alphabetLow: number;
  alphabetHigh: number;
  lowest: number;
  highest: number;
  windowCount: number;
  firstWindow: number; // 0: none
  pairCount: number;
  firstPair: { i: number; j: number; value: number }; // i = 0: none
  pairs: { i: number; j: number; value: number }[]; // one by one while few enough to draw
  columns: { low: number; high: number; first: number; last: number; sumLow: number; sumHigh: number; letters: number; windowLetters: number }[];
  sumLowest: number;
  sumHighest: number;
}

export interface IniSettings {
  word_doc?: string;
  runnr?: number;
  alfa: string;
  omega: string;
  aa: boolean;
  history: boolean;
  skrati: boolean;
  slika: boolean;
  sesija: boolean;
  jezik: string;
}

// The calls a worker answers, with their arguments and results.
export interface Calls {
  operations: { args: []; result: { unary: Operation[]; binary: Operation[] } };
  filter: { args: [text: string, s: WordSettings]; result: { text: string; dropped: number } };
  // A paste: the clipboard's text as the browser handed it over, read here and not on the
  // page's thread, put between the operand's two parts and filtered to the alphabet. `caret`
  // is where the pasted text ends in the result.
  paste: { args: [clipboard: Blob, head: string, tail: string, s: WordSettings]; result: { text: string; dropped: number; caret: number } };
  measures: { args: [operand: string, s: WordSettings]; result: { values: string[]; error: string | null } };
  measuresLine: { args: [operand: string, s: WordSettings]; result: string };
  unary: { args: [operand: string, code: number, s: WordSettings]; result: CommandResult };
  binary: { args: [left: string, right: string, code: number, s: WordSettings]; result: CommandResult };
  vLine: { args: [operand: string, s: WordSettings]; result: string | null };
  pickHistory: { args: [line: string, s: WordSettings]; result: string };
  chooseAlfa: { args: [chosen: string, alfa: string, omega: string]; result: Choice };
  chooseOmega: { args: [chosen: string, alfa: string, omega: string]; result: Choice };
  alphabetLetters: { args: [alfa: string, omega: string]; result: string };
  countForm: { args: [count: number]; result: number };
  lineSplit: { args: [length: number]; result: { head: number; tail: number } };
  notation: { args: [text: string, compact: boolean]; result: string };
  evaluate: { args: [name: string, definition: string, args: string[], s: WordSettings]; result: EvaluationResult };
  checkFunction: { args: [name: string, definition: string]; result: FunctionRefusal | null };
  checkDefinition: { args: [definition: string]; result: DefinitionDoubt | null };
  importLibrary: { args: [names: Uint8Array | null, funcs: Uint8Array | null]; result: LibraryImport };
  exportLibrary: { args: [names: string[], definitions: string[]]; result: { names: Uint8Array; funcs: Uint8Array } };
  readIni: { args: [ini: Uint8Array]; result: IniSettings };
  writeIni: { args: [s: IniSettings, old: Uint8Array | null]; result: Uint8Array };
  picture: { args: [operand: string, s: WordSettings, columns: number]; result: PictureModel };
  // Writes a value of the page's storage from the worker, so that a session holding words of
  // millions of letters is never copied into the database on the page's thread.
  pictureLetter: { args: [operand: string, s: WordSettings, fullPosition: number]; result: { letter: string; value: number; slotPosition: number } };
  storeValue: { args: [key: string, value: unknown]; result: void };
  // The session with its three operand texts apart, so that they may travel in pieces.
  storeSession: { args: [text1: string, text2: string, text3: string, rest: unknown]; result: void };
}

export type CallName = keyof Calls;

export interface Request<K extends CallName = CallName> {
  id: number;
  call: K;
  args: Calls[K]['args'];
  // Long text arguments come ahead in pieces (Piece messages); here they are null and named by
  // their place in `args`.
  pieced?: number[];
}

// A piece of a long text argument of request `id`: copying ten million letters to a worker in
// one message would hold the page's thread for a tenth of a second or more.
export interface Piece {
  id: number;
  kind: 'piece';
  arg: number;
  text: string;
}

export type Reply =
  | { id: number; kind: 'done'; value: unknown }
  | { id: number; kind: 'error'; errorKind: string; message: string; log?: string[] }
  | { id: number; kind: 'progress'; stage: string; done: number; total: number };

// A worker says it is ready (its module loaded) or that it could not load.
export type Hello = { id: 0; kind: 'ready' } | { id: 0; kind: 'failed'; message: string };
