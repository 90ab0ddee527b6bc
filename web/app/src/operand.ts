// An operand slot's word, kept apart from the field that shows it. A text field lays out its
// whole text on every change, which takes seconds for ten million letters; so a long word is
// shown as its two ends around a marker that counts the letters between, and the edits made in
// the field are carried over to the word.
import { readClipboardText } from './dialogs';
import { grouped, t } from './i18n';

// Up to this length a word is shown and edited whole.
export const WHOLE_WORD_LENGTH = 20_000;
// The letters shown at each end of a longer word.
export const SHOWN_END = 24;
// A history line or a log line is shown as its ends around an ellipsis when it is long; the
// whole line is kept for picking and copying. The ends are the engine's (the window's) split,
// learnt once at the start for any long line.
let lineHead = Infinity;
let lineTail = 0;

export function setLineSplit(head: number, tail: number): void {
  lineHead = head;
  lineTail = tail;
}

export function shownLine(line: string): string {
  if (line.length <= lineHead + lineTail + 1) return line;
  return line.slice(0, lineHead) + '\u2026' + line.slice(line.length - lineTail);
}

export function marker(hidden: number): string {
  const one = hidden % 10 === 1 && hidden % 100 !== 11;
  return t(one ? '…[%1 slovo]…' : '…[%1 slova]…', grouped(hidden));
}

// Chromium lets a page read the clipboard asynchronously within the user's own paste, without
// asking; a browser that refuses is asked no more, and its pastes take the event's text.
let readInPaste = typeof navigator.clipboard?.read === 'function';

export class OperandField {
  private word = '';
  private shownHead = 0;
  private shownTail = 0;
  private shown = '';
  version = 0;
  onEdited: (() => void) | null = null;
  // A paste over [from, to) of the word, its text still in the browser's hands: null when the
  // clipboard holds no text, undefined when the browser refused the read.
  onPaste: ((clipboard: Promise<Blob | null | undefined>, from: number, to: number) => void) | null = null;

  constructor(readonly input: HTMLInputElement) {
    input.addEventListener('beforeinput', (e) => this.beforeInput(e));
    input.addEventListener('input', () => this.takeFieldText());
    input.addEventListener('paste', (e) => {
      e.preventDefault();
      const [from, to] = this.selection();
      // The event's text is a string made on the page's thread, a tenth of a second for ten
      // million letters; the asynchronous read hands over a Blob that a worker reads instead.
      if (readInPaste && this.onPaste) {
        const clipboard = readClipboardText().catch(() => {
          readInPaste = false;
          return undefined;
        });
        this.onPaste(clipboard, from, to);
        return;
      }
      const data = e.clipboardData?.getData('text/plain') ?? '';
      if (data !== '') this.insert(data);
    });
    input.addEventListener('copy', (e) => this.copyOrCut(e, false));
    input.addEventListener('cut', (e) => this.copyOrCut(e, true));
  }

  get text(): string {
    return this.word;
  }

  get shortened(): boolean {
    return this.word.length > this.shownHead + this.shownTail;
  }

  // A set by program: the caret goes to the end, as a text field's does.
  setText(word: string): void {
    if (word === this.word) return;
    this.word = word;
    this.version++;
    this.show(word.length);
  }

  // Shown again after the language changed: the marker is a text of the page.
  reshow(): void {
    this.show(this.caret());
  }

  caret(): number {
    return this.wordPosition(this.input.selectionStart ?? 0, false);
  }

  selection(): [number, number] {
    const a = this.wordPosition(this.input.selectionStart ?? 0, false);
    const b = this.wordPosition(this.input.selectionEnd ?? 0, true);
    return a <= b ? [a, b] : [b, a];
  }

  selectedText(): string {
    const [a, b] = this.selection();
    return this.word.slice(a, b);
  }

  // Selects letters of the word where the field shows them; false when they lie behind the
  // marker of a long word.
  select(start: number, length: number): boolean {
    const a = this.shownPosition(start);
    const b = this.shownPosition(start + length);
    if (this.wordPosition(a, false) !== start || this.wordPosition(b, true) !== start + length) return false;
    this.input.focus();
    this.input.setSelectionRange(a, b);
    return true;
  }

  selectAll(): void {
    this.input.select();
  }

  // Replaces the selection, or inserts at the caret, as a paste does. A long text never passes
  // through the field.
  insert(text: string): void {
    const [a, b] = this.selection();
    this.replace(a, b, text);
  }

  // The word filtered to the alphabet: the caret goes back by the letters dropped.
  filtered(kept: string, dropped: number): void {
    const caret = Math.max(0, this.caret() - dropped);
    this.word = kept;
    this.version++;
    this.show(Math.min(caret, kept.length));
  }

  // The word after a paste, as the worker put it together and filtered it.
  pasted(word: string, caret: number): void {
    this.word = word;
    this.version++;
    this.show(caret);
  }

  // The same word as the worker gave it back: one byte a letter and in one piece, which every
  // later copy to a worker or to storage takes at the speed of memory. A pasted or edited word
  // may be neither.
  adopt(same: string): void {
    if (same.length === this.word.length) this.word = same;
  }

  private replace(from: number, to: number, text: string): void {
    this.word = this.word.slice(0, from) + text + this.word.slice(to);
    this.version++;
    this.show(from + text.length);
    this.onEdited?.();
  }

  private show(caret: number): void {
    const n = this.word.length;
    if (n <= WHOLE_WORD_LENGTH) {
      this.shownHead = n;
      this.shownTail = 0;
      this.shown = this.word;
      this.input.title = '';
    } else {
      this.shownHead = SHOWN_END;
      this.shownTail = SHOWN_END;
      this.shown = this.word.slice(0, SHOWN_END) + marker(n - 2 * SHOWN_END) + this.word.slice(n - SHOWN_END);
      this.input.title = t('Početak i kraj duge riječi; cijelu pokazuje Pregled riječi (Ctrl+R)');
    }
    if (this.input.value !== this.shown) this.input.value = this.shown;
    const p = this.shownPosition(caret);
    if (document.activeElement === this.input) this.input.setSelectionRange(p, p);
  }

  private wordPosition(shown: number, rangeEnd: boolean): number {
    if (!this.shortened || shown <= this.shownHead) return Math.min(shown, this.word.length);
    const tailStart = this.shown.length - this.shownTail;
    if (shown >= tailStart) return this.word.length - (this.shown.length - shown);
    return rangeEnd ? this.word.length - this.shownTail : this.shownHead;
  }

  private shownPosition(p: number): number {
    if (!this.shortened || p <= this.shownHead) return Math.min(p, this.shown.length);
    const fromEnd = this.word.length - p;
    if (fromEnd <= this.shownTail) return this.shown.length - fromEnd;
    return this.shownHead;
  }

  // A short word is whatever the field holds.
  private takeFieldText(): void {
    if (this.shortened) return;
    if (this.input.value === this.word) return;
    this.word = this.input.value;
    this.shown = this.word;
    this.shownHead = this.word.length;
    this.shownTail = 0;
    this.version++;
    this.onEdited?.();
  }

  // The field of a long word shows only its ends: every edit is made on the word instead.
  private beforeInput(e: InputEvent): void {
    if (!this.shortened) return;
    e.preventDefault();
    let [a, b] = this.selection();
    const data = e.data ?? e.dataTransfer?.getData('text/plain') ?? '';
    switch (e.inputType) {
      case 'insertText':
      case 'insertReplacementText':
      case 'insertFromDrop':
      case 'insertFromPaste':
        this.replace(a, b, data);
        return;
      case 'deleteContentBackward':
        if (a === b && a > 0) a--;
        this.replace(a, b, '');
        return;
      case 'deleteContentForward':
        if (a === b && b < this.word.length) b++;
        this.replace(a, b, '');
        return;
      case 'deleteByCut':
        this.replace(a, b, '');
        return;
      default:
        if (e.inputType.startsWith('delete') && a !== b) this.replace(a, b, '');
    }
  }

  private copyOrCut(e: ClipboardEvent, cut: boolean): void {
    if (!this.shortened) return;
    e.preventDefault();
    const text = this.selectedText();
    e.clipboardData?.setData('text/plain', text);
    if (cut && text !== '') this.insert('');
  }
}
