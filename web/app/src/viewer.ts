// "Pregled riječi": the whole word in numbered lines. Only the lines in sight are made, so a word
// of a hundred million letters opens at once.
import { grouped, t } from './i18n';

const LINE = 100; // letters per line
const ROW_PX = 18;

// `position` (from 0) is the letter marked and scrolled to, as the window's viewer marks the caret's.
export function openViewer(word: string, operand: number, position = 0): void {
  // A caret after the last letter marks the last letter.
  position = Math.max(0, Math.min(position, word.length - 1));
  const dialog = document.getElementById('viewer') as HTMLDialogElement;
  const lines = document.getElementById('viewer-lines') as HTMLElement;
  const info = document.getElementById('viewer-info') as HTMLElement;
  const returnTo = document.activeElement as HTMLElement | null;
  document.getElementById('viewer-title')!.textContent = t('Pregled riječi: operand %1', operand);
  info.textContent = word.length === 0 ? t('Prazna riječ.') : `N = ${grouped(word.length)}`;
  const count = Math.ceil(word.length / LINE);
  lines.replaceChildren();
  lines.setAttribute('aria-label', t('Slova riječi'));
  const spacer = document.createElement('div');
  spacer.style.height = `${count * ROW_PX}px`;
  spacer.style.position = 'relative';
  lines.append(spacer);
  const draw = () => {
    const first = Math.floor(lines.scrollTop / ROW_PX);
    const last = Math.min(count, first + Math.ceil(lines.clientHeight / ROW_PX) + 2);
    spacer.replaceChildren();
    for (let i = first; i < last; i++) {
      const row = document.createElement('div');
      row.className = 'viewer-row';
      row.style.top = `${i * ROW_PX}px`;
      const start = i * LINE;
      const text = word.slice(start, start + LINE);
      row.textContent = `${String(start + 1).padStart(10, ' ')}  `;
      if (position >= start && position < start + text.length) {
        const mark = document.createElement('mark');
        mark.textContent = text[position - start];
        row.append(text.slice(0, position - start), mark, text.slice(position - start + 1));
      } else {
        row.append(text);
      }
      spacer.append(row);
    }
  };
  lines.onscroll = draw;
  const close = document.getElementById('viewer-close') as HTMLButtonElement;
  close.onclick = () => dialog.close();
  dialog.addEventListener('close', () => returnTo?.focus(), { once: true });
  dialog.showModal();
  lines.scrollTop = Math.max(0, Math.floor(position / LINE) * ROW_PX - lines.clientHeight / 3);
  draw();
  lines.focus();
}
