// The word picture: draws the engine's summary of a word as the window's picture does (the
// letter values as a path over the alphabet's axis, the columns with removable windows shaded,
// the pairs of equal letters at an odd distance as arcs, the running alternating sum beside
// it), and names the letter under the mouse or the keyboard's marker. The model and the letters
// are the engine's; this only draws and asks.
import type { EngineClient } from './engine-client';
import type { PictureModel, WordSettings } from './protocol';
import { t } from './i18n';

export interface PictureView {
  model: PictureModel;
  width: number;
  height: number;
  runningSum: boolean;
  letters: string; // the alphabet's members, from its first value up, for the axis
}

const LEFT = 22;
const RIGHT = 16;
const TOP = 24;
const BOTTOM = 22;

interface Shape {
  header: string;
  footer: string;
  axis: { y: number; label: string }[];
  windows: { x: number; w: number }[];
  letterPath: string;
  dots: { x: number; y: number }[];
  sumPath: string;
  arcs: string;
  plot: { left: number; top: number; right: number; bottom: number };
}

function shape(view: PictureView): Shape {
  const { model, width, height } = view;
  const plot = { left: LEFT, top: TOP, right: width - RIGHT, bottom: height - BOTTOM };
  const lo = Math.min(model.alphabetLow, model.lowest || model.alphabetLow);
  const hi = Math.max(model.alphabetHigh, model.highest || model.alphabetHigh);
  const y = (v: number) => (hi === lo ? (plot.top + plot.bottom) / 2 : plot.bottom - ((v - lo) / (hi - lo)) * (plot.bottom - plot.top));
  const sLo = Math.min(0, model.sumLowest);
  const sHi = Math.max(0, model.sumHighest);
  const ys = (v: number) => (sHi === sLo ? (plot.top + plot.bottom) / 2 : plot.bottom - ((v - sLo) / (sHi - sLo)) * (plot.bottom - plot.top));
  const n = Math.max(1, model.columns.length);
  const colW = (plot.right - plot.left) / n;
  const x = (c: number) => plot.left + (c + 0.5) * colW;
  const letterX = (p: number) => plot.left + ((p - 0.5) / Math.max(1, model.length)) * (plot.right - plot.left);

  let letterPath = '';
  let sumPath = '';
  const windows: Shape['windows'] = [];
  const dots: Shape['dots'] = [];
  model.columns.forEach((c, i) => {
    const cx = x(i).toFixed(1);
    letterPath += `${i === 0 ? 'M' : 'L'}${cx},${y(c.first).toFixed(1)}`;
    if (c.low !== c.high) letterPath += `M${cx},${y(c.low).toFixed(1)}L${cx},${y(c.high).toFixed(1)}M${cx},${y(c.last).toFixed(1)}`;
    sumPath += `${i === 0 ? 'M' : 'L'}${cx},${ys(c.sumLow).toFixed(1)}`;
    if (c.sumLow !== c.sumHigh) sumPath += `L${cx},${ys(c.sumHigh).toFixed(1)}`;
    if (c.windowLetters > 0) windows.push({ x: plot.left + i * colW, w: colW });
    if (colW >= 6 && c.letters === 1) dots.push({ x: x(i), y: y(c.first) });
  });
  let arcs = '';
  for (const p of model.pairs) {
    const a = letterX(p.i);
    const b = letterX(p.j);
    const r = (b - a) / 2;
    const yy = y(p.value);
    arcs += `M${a.toFixed(1)},${yy.toFixed(1)}A${r.toFixed(1)},${Math.min(r, plot.bottom - plot.top).toFixed(1)} 0 0 1 ${b.toFixed(1)},${yy.toFixed(1)}`;
  }
  const axis: Shape['axis'] = [];
  const step = Math.max(1, Math.ceil((hi - lo + 1) / Math.max(1, Math.floor((plot.bottom - plot.top) / 14))));
  for (let v = lo; v <= hi; v += step) {
    const label = view.letters[v - model.alphabetLow] ?? '';
    if (label) axis.push({ y: y(v), label });
  }
  let header: string;
  if (model.length === 0) header = t('prazna riječ');
  else {
    header = t('duljina %1  ·  uklonjivih prozora: %2', model.length, model.windowCount);
    if (model.firstWindow > 0) header += t(' (prvi na %1)', model.firstWindow);
    header += t('  ·  parova: %1', model.pairCount);
    if (model.firstPair.i > 0) header += t(' (prvi %1–%2)', model.firstPair.i, model.firstPair.j);
  }
  const footer = model.length > 0 && view.runningSum ? t('λ od %1 do %2', model.sumLowest, model.sumHighest) : '';
  return { header, footer, axis, windows, letterPath, dots, sumPath, arcs, plot };
}

export function drawPicture(canvas: HTMLCanvasElement, model: PictureModel, runningSum: boolean, letters: string): PictureView {
  const ratio = window.devicePixelRatio || 1;
  const width = canvas.clientWidth || 400;
  const height = canvas.clientHeight || 180;
  canvas.width = Math.round(width * ratio);
  canvas.height = Math.round(height * ratio);
  const view: PictureView = { model, width, height, runningSum, letters };
  const g = canvas.getContext('2d');
  if (!g) return view;
  const s = shape(view);
  g.setTransform(ratio, 0, 0, ratio, 0, 0);
  g.fillStyle = '#fff';
  g.fillRect(0, 0, width, height);
  g.fillStyle = 'rgba(90, 180, 90, 0.35)';
  for (const w of s.windows) g.fillRect(w.x, s.plot.top, Math.max(1, w.w), s.plot.bottom - s.plot.top);
  g.fillStyle = '#333';
  g.font = '11px sans-serif';
  g.textBaseline = 'middle';
  for (const a of s.axis) g.fillText(a.label, 6, a.y);
  // The arcs of distant pairs would run over the header: they stay inside the plot.
  g.save();
  g.beginPath();
  g.rect(s.plot.left, s.plot.top, s.plot.right - s.plot.left, s.plot.bottom - s.plot.top);
  g.clip();
  g.strokeStyle = 'rgba(160, 80, 190, 0.6)';
  g.lineWidth = 1;
  g.stroke(new Path2D(s.arcs));
  g.restore();
  if (runningSum) {
    g.strokeStyle = '#e07000';
    g.stroke(new Path2D(s.sumPath));
  }
  g.strokeStyle = '#1f3f8f';
  g.lineWidth = 1.5;
  g.stroke(new Path2D(s.letterPath));
  g.fillStyle = '#1f3f8f';
  for (const d of s.dots) g.fillRect(d.x - 2, d.y - 2, 4, 4);
  g.fillStyle = '#333';
  g.textBaseline = 'alphabetic';
  g.font = '12px sans-serif';
  g.fillText(s.header, LEFT, 15);
  if (model.length > 0) {
    g.fillText('1', s.plot.left, height - 6);
    const end = String(model.length);
    g.fillText(end, s.plot.right - g.measureText(end).width, height - 6);
  }
  g.fillStyle = '#c06000';
  g.fillText(s.footer, (width - g.measureText(s.footer).width) / 2, height - 6);
  return view;
}

export function pictureSvg(view: PictureView): string {
  const s = shape(view);
  const esc = (x: string) => x.replace(/&/g, '&amp;').replace(/</g, '&lt;');
  const rects = s.windows.map((w) => `<rect x="${w.x.toFixed(1)}" y="${s.plot.top}" width="${Math.max(1, w.w).toFixed(1)}" height="${s.plot.bottom - s.plot.top}" fill="rgba(90,180,90,0.35)"/>`).join('');
  const axis = s.axis.map((a) => `<text x="6" y="${(a.y + 4).toFixed(1)}" font-size="11">${esc(a.label)}</text>`).join('');
  const dots = s.dots.map((d) => `<rect x="${(d.x - 2).toFixed(1)}" y="${(d.y - 2).toFixed(1)}" width="4" height="4" fill="#1f3f8f"/>`).join('');
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" width="${view.width}" height="${view.height}" viewBox="0 0 ${view.width} ${view.height}" font-family="sans-serif">` +
    `<rect width="100%" height="100%" fill="#fff"/>${rects}${axis}` +
    `<clipPath id="plot"><rect x="${s.plot.left}" y="${s.plot.top}" width="${s.plot.right - s.plot.left}" height="${s.plot.bottom - s.plot.top}"/></clipPath>` +
    `<path d="${s.arcs}" fill="none" stroke="rgba(160,80,190,0.6)" clip-path="url(#plot)"/>` +
    (view.runningSum ? `<path d="${s.sumPath}" fill="none" stroke="#e07000"/>` : '') +
    `<path d="${s.letterPath}" fill="none" stroke="#1f3f8f" stroke-width="1.5"/>${dots}` +
    `<text x="${LEFT}" y="15" font-size="12">${esc(s.header)}</text>` +
    (s.footer ? `<text x="${view.width / 2}" y="${view.height - 6}" font-size="12" fill="#c06000" text-anchor="middle">${esc(s.footer)}</text>` : '') +
    `</svg>\n`
  );
}

// The letter under x, 1-based, clamped to the word; 0 for the empty word or outside the plot.
export function positionAt(view: PictureView, x: number): number {
  const length = view.model.length;
  if (length === 0 || x < LEFT || x > view.width - RIGHT) return 0;
  const share = (x - LEFT) / (view.width - LEFT - RIGHT);
  return Math.min(length, Math.max(1, Math.floor(share * length) + 1));
}

// Where letter p is drawn, for the keyboard's marker.
export function letterX(view: PictureView, p: number): number {
  return LEFT + ((p - 0.5) / Math.max(1, view.model.length)) * (view.width - LEFT - RIGHT);
}

// What the panel asks of the page.
export interface PictureHost {
  // The active operand, its settings and the alphabet's letters from its first value up.
  operand(): { text: string; settings: WordSettings; letters: string };
  // Selects the operand's letter at slotPosition (from 1), as the window's click does.
  select(slotPosition: number): void;
  // Runs work the page waits for (its errors shown, its end awaited by idle()).
  act(work: Promise<unknown>): void;
}

const byId = <T extends HTMLElement = HTMLElement>(id: string) => document.getElementById(id) as T;

// Hover and click as in the window: the letter under the mouse is named beside it and in the
// line below, and a click selects it in the operand. From the keyboard the picture is a slider
// over the letters: the arrows, Page Up/Down, Home and End move a marked letter, which is named
// the same way, and Enter or Space selects it.
export class PicturePanel {
  private view: PictureView | null = null;
  private marked = 0; // the keyboard's letter, 0 before the first key
  private wanted: { p: number; by: 'hover' | 'keys' } = { p: 0, by: 'hover' };
  private asking = false;
  private readonly canvas = byId<HTMLCanvasElement>('picture');
  private readonly tip = byId('picture-tip');
  private readonly info = byId('picture-info');
  private readonly runningSum = byId<HTMLInputElement>('running-sum');

  constructor(
    private readonly engine: EngineClient,
    private readonly host: PictureHost,
  ) {
    const canvas = this.canvas;
    const at = (e: MouseEvent) => (this.view ? positionAt(this.view, e.offsetX) : 0);
    canvas.addEventListener('mousemove', (e) => {
      const p = at(e);
      this.tip.hidden = p === 0;
      this.tip.style.left = `${canvas.offsetLeft + e.offsetX + 14}px`;
      this.tip.style.top = `${canvas.offsetTop + e.offsetY + 16}px`;
      this.name(p, 'hover');
    });
    canvas.addEventListener('mouseleave', () => {
      this.tip.hidden = true;
      this.name(0, 'hover');
    });
    canvas.addEventListener('click', (e) => host.act(this.selectLetter(at(e))));
    canvas.addEventListener('keydown', (e) => this.key(e));
    this.runningSum.addEventListener('change', () => host.act(this.update()));
  }

  applyTexts(): void {
    byId('picture-title').textContent = t('Slika riječi');
    this.canvas.setAttribute('aria-label', t('Slika riječi'));
    byId('picture-keys').textContent = t('Strelice, Page Up, Page Down, Home i End biraju slovo slike; Enter ga označi u operandu.');
  }

  // The picture of the active operand, built anew by the engine.
  async update(): Promise<void> {
    const { text, settings, letters } = this.host.operand();
    const width = Math.max(100, this.canvas.clientWidth || 400);
    try {
      const model = await this.engine.call('picture', text, settings, width);
      this.view = drawPicture(this.canvas, model, this.runningSum.checked, letters);
      this.marked = Math.min(this.marked, model.length);
      this.redraw();
      this.name(this.marked, 'keys');
    } catch {
      this.view = null;
      this.info.textContent = t('slika se nije dala sastaviti');
    }
  }

  svg(): string | null {
    return this.view ? pictureSvg(this.view) : null;
  }

  png(): Promise<Blob | null> {
    return new Promise((resolve) => this.canvas.toBlob(resolve, 'image/png'));
  }

  private key(e: KeyboardEvent): void {
    const n = this.view?.model.length ?? 0;
    if (n === 0) return;
    const page = Math.max(1, Math.ceil(n / 20));
    const moves: Record<string, number> = { ArrowRight: 1, ArrowUp: 1, ArrowLeft: -1, ArrowDown: -1, PageUp: page, PageDown: -page };
    let p = this.marked;
    if (e.key in moves) p = Math.min(n, Math.max(1, p + moves[e.key]));
    else if (e.key === 'Home') p = 1;
    else if (e.key === 'End') p = n;
    else if (e.key === 'Enter' || e.key === ' ') {
      e.preventDefault();
      this.host.act(this.selectLetter(this.marked));
      return;
    } else return;
    e.preventDefault();
    this.marked = p;
    this.redraw();
    this.name(p, 'keys');
  }

  // The keyboard's letter as a bar across the picture.
  private redraw(): void {
    const view = this.view;
    if (!view) return;
    this.view = drawPicture(this.canvas, view.model, view.runningSum, view.letters);
    const g = this.canvas.getContext('2d');
    if (g && this.marked > 0) {
      g.fillStyle = 'rgba(224, 123, 0, 0.8)';
      g.fillRect(letterX(this.view, this.marked) - 1, 0, 2, this.canvas.clientHeight);
    }
  }

  // Names letter p (0: none, and the picture's description instead) in the line below; the
  // mouse's also beside the pointer, the keyboard's as the slider's value. The engine answers
  // for the newest position only, so a fast mouse never queues calls behind it.
  private name(p: number, by: 'hover' | 'keys'): void {
    this.wanted = { p, by };
    if (this.asking) return;
    this.asking = true;
    this.host.act(
      (async () => {
        try {
          for (;;) {
            const wanted = this.wanted;
            let line = this.description();
            if (wanted.p > 0) {
              const { text, settings } = this.host.operand();
              const l = await this.engine.call('pictureLetter', text, settings, wanted.p);
              if (l.slotPosition > 0) line = t('Pozicija %1: slovo %2, vrijednost %3', wanted.p, l.letter, l.value);
            }
            if (wanted !== this.wanted) continue;
            this.info.textContent = line;
            if (wanted.by === 'hover') this.tip.textContent = line;
            else this.markSlider(line);
            return;
          }
        } finally {
          this.asking = false;
        }
      })(),
    );
  }

  // What the window says of its picture when the mouse is not over it.
  private description(): string {
    const view = this.view;
    if (!view) return '';
    const m = view.model;
    if (m.length === 0) return t('Prazna riječ.');
    const letter = (v: number) => view.letters[v - m.alphabetLow] ?? '';
    let text = t('Riječ duljine %1; vrijednosti slova od %2 (%3) do %4 (%5); uklonjivih prozora: %6', m.length, letter(m.lowest), m.lowest, letter(m.highest), m.highest, m.windowCount);
    if (m.firstWindow > 0) text += t(', prvi na poziciji %1', m.firstWindow);
    return text + t('; parova jednakih slova na neparnom razmaku: %1.', m.pairCount);
  }

  private markSlider(line: string): void {
    const n = this.view?.model.length ?? 0;
    this.canvas.setAttribute('aria-valuemin', String(Math.min(1, n)));
    this.canvas.setAttribute('aria-valuemax', String(n));
    this.canvas.setAttribute('aria-valuenow', String(this.marked));
    this.canvas.setAttribute('aria-valuetext', line);
  }

  // As the window's click: the letter of the operand that the picture's letter p stands for.
  private async selectLetter(p: number): Promise<void> {
    if (p === 0) return;
    const { text, settings } = this.host.operand();
    const l = await this.engine.call('pictureLetter', text, settings, p);
    if (l.slotPosition > 0) this.host.select(l.slotPosition);
  }
}
