// Draws the engine's summary of a word: one column per pixel band, the letter values as a
// path, and the running alternating sum beside it. The model is the engine's; this only draws.
import type { PictureModel } from './protocol';
import { t } from './i18n';

export interface PictureView {
  model: PictureModel;
  width: number;
  height: number;
  runningSum: boolean;
}

const PAD = 24;

function scale(view: PictureView) {
  const { model, width, height } = view;
  const lo = Math.min(model.alphabetLow, model.lowest);
  const hi = Math.max(model.alphabetHigh, model.highest);
  const plotH = height - 2 * PAD;
  const y = (v: number) => PAD + (hi === lo ? plotH / 2 : ((hi - v) / (hi - lo)) * plotH);
  const sLo = model.sumLowest;
  const sHi = model.sumHighest;
  const ys = (v: number) => PAD + (sHi === sLo ? plotH / 2 : ((sHi - v) / (sHi - sLo)) * plotH);
  const n = Math.max(1, model.columns.length);
  const x = (c: number) => PAD + ((c + 0.5) / n) * (width - 2 * PAD);
  return { y, ys, x };
}

// Segments of the letter path and of the running sum, in drawing order.
function paths(view: PictureView): { letters: string; sums: string; windows: [number, number, number][] } {
  const { y, ys, x } = scale(view);
  let letters = '';
  let sums = '';
  const windows: [number, number, number][] = [];
  view.model.columns.forEach((c, i) => {
    letters += `${i === 0 ? 'M' : 'L'}${x(i).toFixed(1)},${y(c.first).toFixed(1)}`;
    if (c.low !== c.high) letters += `M${x(i).toFixed(1)},${y(c.low).toFixed(1)}L${x(i).toFixed(1)},${y(c.high).toFixed(1)}`;
    letters += `M${x(i).toFixed(1)},${y(c.last).toFixed(1)}`;
    sums += `${i === 0 ? 'M' : 'L'}${x(i).toFixed(1)},${ys(c.sumLow).toFixed(1)}`;
    if (c.sumLow !== c.sumHigh) sums += `L${x(i).toFixed(1)},${ys(c.sumHigh).toFixed(1)}`;
    if (c.windowLetters > 0) windows.push([x(i), c.windowLetters, c.letters]);
  });
  return { letters, sums, windows };
}

export function drawPicture(canvas: HTMLCanvasElement, model: PictureModel, runningSum: boolean): PictureView {
  const ratio = window.devicePixelRatio || 1;
  const width = canvas.clientWidth || 400;
  const height = canvas.clientHeight || 180;
  canvas.width = Math.round(width * ratio);
  canvas.height = Math.round(height * ratio);
  const view: PictureView = { model, width, height, runningSum };
  const g = canvas.getContext('2d');
  if (!g) return view;
  g.setTransform(ratio, 0, 0, ratio, 0, 0);
  g.fillStyle = '#fff';
  g.fillRect(0, 0, width, height);
  const p = paths(view);
  g.fillStyle = 'rgba(220, 120, 0, 0.25)';
  for (const [x] of p.windows) g.fillRect(x - 1, PAD, 2, height - 2 * PAD);
  if (runningSum) {
    g.strokeStyle = '#b03030';
    g.lineWidth = 1;
    g.stroke(new Path2D(p.sums));
  }
  g.strokeStyle = '#1f4f8f';
  g.lineWidth = 1.5;
  g.stroke(new Path2D(p.letters));
  g.fillStyle = '#333';
  g.font = '12px sans-serif';
  g.fillText(model.length === 0 ? t('prazna riječ') : t('duljina %1  ·  uklonjivih prozora: %2', model.length, model.windowCount), PAD, 14);
  return view;
}

export function pictureSvg(view: PictureView): string {
  const p = paths(view);
  const rects = p.windows.map(([x]) => `<rect x="${(x - 1).toFixed(1)}" y="${PAD}" width="2" height="${view.height - 2 * PAD}" fill="rgba(220,120,0,0.25)"/>`).join('');
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" width="${view.width}" height="${view.height}" viewBox="0 0 ${view.width} ${view.height}">` +
    `<rect width="100%" height="100%" fill="#fff"/>${rects}` +
    (view.runningSum ? `<path d="${p.sums}" fill="none" stroke="#b03030" stroke-width="1"/>` : '') +
    `<path d="${p.letters}" fill="none" stroke="#1f4f8f" stroke-width="1.5"/>` +
    `</svg>\n`
  );
}

// The letter under x, 1-based, clamped to the word; 0 for the empty word or outside the plot.
export function positionAt(view: PictureView, x: number): number {
  const length = view.model.length;
  if (length === 0 || x < PAD || x > view.width - PAD) return 0;
  const share = (x - PAD) / (view.width - 2 * PAD);
  return Math.min(length, Math.max(1, Math.floor(share * length) + 1));
}

// Where letter p is drawn, for the keyboard's marker.
export function letterX(view: PictureView, p: number): number {
  return PAD + ((p - 0.5) / Math.max(1, view.model.length)) * (view.width - 2 * PAD);
}
