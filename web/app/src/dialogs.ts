// The browser's counterparts of the window's message boxes, file dialogs and clipboard.
import { t } from './i18n';

export type Button = 'ok' | 'cancel' | 'yes' | 'no';

const captions: Record<Button, string> = { ok: 'U redu', cancel: 'Odustani', yes: 'Da', no: 'Ne' };

// A modal message box: the answer, or 'cancel' ('no' for Yes/No) when Escape closes it.
export function messageBox(text: string, title: string, buttons: Button[] = ['ok']): Promise<Button> {
  const dialog = document.getElementById('message') as HTMLDialogElement;
  const titleEl = document.getElementById('message-title')!;
  const textEl = document.getElementById('message-text')!;
  const row = document.getElementById('message-buttons')!;
  const returnTo = document.activeElement as HTMLElement | null;
  titleEl.textContent = title;
  textEl.textContent = text;
  dialog.setAttribute('aria-labelledby', 'message-title');
  dialog.setAttribute('aria-describedby', 'message-text');
  row.replaceChildren();
  return new Promise((resolve) => {
    let answer: Button = buttons.includes('no') ? 'no' : buttons.includes('cancel') ? 'cancel' : buttons[0];
    for (const b of buttons) {
      const el = document.createElement('button');
      el.type = 'button';
      el.textContent = t(captions[b]);
      el.dataset.answer = b;
      el.addEventListener('click', () => {
        answer = b;
        dialog.close();
      });
      row.append(el);
    }
    dialog.addEventListener(
      'close',
      () => {
        returnTo?.focus();
        resolve(answer);
      },
      { once: true },
    );
    dialog.showModal();
    (row.firstElementChild as HTMLElement | null)?.focus();
  });
}

// Offers bytes as a download: the browser's "save as".
export function download(name: string, data: BlobPart | Uint8Array, type = 'application/octet-stream'): void {
  const url = URL.createObjectURL(new Blob([data as BlobPart], { type }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
}

// The browser's "open": the chosen files' names and bytes.
export function chooseFiles(accept: string, multiple: boolean): Promise<{ name: string; bytes: Uint8Array }[]> {
  const input = document.getElementById('file-input') as HTMLInputElement;
  input.accept = accept;
  input.multiple = multiple;
  input.value = '';
  return new Promise((resolve) => {
    input.onchange = async () => {
      const files = [...(input.files ?? [])];
      resolve(await Promise.all(files.map(async (f) => ({ name: f.name, bytes: new Uint8Array(await f.arrayBuffer()) }))));
    };
    input.oncancel = () => resolve([]);
    input.click();
  });
}

export async function writeClipboard(text: string): Promise<void> {
  await navigator.clipboard.writeText(text);
}

// The clipboard's text as a Blob, null when it holds none. A Blob is the browser's handle on the
// bytes: the page passes it to a worker, which reads it there, so ten million letters never
// become a string on the page's thread on their way in.
export async function readClipboardText(): Promise<Blob | null> {
  for (const item of await navigator.clipboard.read()) {
    if (item.types.includes('text/plain')) return item.getType('text/plain');
  }
  return null;
}
