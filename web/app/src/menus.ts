// The menu bar: the window's menus with their accelerators and shortcuts, as an ARIA menu bar
// that the keyboard reaches with F10 (or Alt and the underlined letter, where the browser lets a
// page have it) and works with the arrow keys, Enter and Escape.
import { caption, t } from './i18n';

export interface MenuItem {
  id: string;
  text: () => string; // with "&" before the accelerator
  shortcut?: string; // as the window names it: "Ctrl+E", "Shift+Ctrl+J", "Ctrl+Alt+/"
  checked?: () => boolean;
  enabled?: () => boolean;
  action?: (how: { shift: boolean }) => void; // shift: Shift held when it was chosen
  submenu?: () => MenuItem[];
  separatorBefore?: boolean;
  description?: () => string;
}

export interface Menu {
  id: string;
  text: () => string;
  items: () => MenuItem[];
}

// Keys a browser keeps for itself: a page never sees them, or cannot stop what they do. Every
// command on one of them has a second key, shown beside it.
const BROWSER_KEYS = new Set([
  'Ctrl+N',
  'Ctrl+T',
  'Ctrl+W',
  'Ctrl+R',
  'Ctrl+L',
  'Shift+Ctrl+N',
  'Shift+Ctrl+T',
  'Shift+Ctrl+W',
  'Shift+Ctrl+J',
  'Shift+Ctrl+I',
]);

export function alternativeKey(shortcut: string): string | null {
  if (!BROWSER_KEYS.has(shortcut)) return null;
  return 'Alt+Shift+' + shortcut.split('+').pop();
}

export function shownKeys(shortcut: string | undefined): string {
  if (!shortcut) return '';
  const alt = alternativeKey(shortcut);
  return alt ? `${shortcut} / ${alt}` : shortcut;
}

// The key of an event in the window's notation, so that it compares with a menu's shortcut.
export function keyName(e: KeyboardEvent): string {
  let key: string;
  if (/^Key[A-Z]$/.test(e.code)) key = e.code.slice(3);
  else if (/^Digit[0-9]$/.test(e.code)) key = e.code.slice(5);
  else if (e.code === 'Period' || e.code === 'NumpadDecimal') key = '.';
  else if (e.code === 'Slash' || e.code === 'NumpadDivide') key = '/';
  else key = e.key.length === 1 ? e.key.toUpperCase() : e.key;
  const parts: string[] = [];
  if (e.shiftKey) parts.push('Shift');
  if (e.ctrlKey || e.metaKey) parts.push('Ctrl');
  if (e.altKey) parts.push('Alt');
  parts.push(key);
  return parts.join('+');
}

function canonical(shortcut: string): string {
  const parts = shortcut.split('+');
  const key = parts.pop() ?? '';
  const mods = new Set(parts);
  return [mods.has('Shift') ? 'Shift' : '', mods.has('Ctrl') ? 'Ctrl' : '', mods.has('Alt') ? 'Alt' : '', key.length === 1 ? key.toUpperCase() : key]
    .filter(Boolean)
    .join('+');
}

export class MenuBar {
  private open: { menu: HTMLElement; owner: HTMLElement; items: MenuItem[]; parent: number | null }[] = [];
  private buttons: HTMLElement[] = [];
  private returnFocus: HTMLElement | null = null;

  constructor(
    private readonly bar: HTMLElement,
    private readonly menus: Menu[],
  ) {
    bar.setAttribute('aria-label', t('Izbornik'));
    this.render();
    document.addEventListener('keydown', (e) => this.globalKey(e), true);
    document.addEventListener('mousedown', (e) => {
      if (this.open.length && !this.bar.contains(e.target as Node)) this.closeAll(false);
    });
  }

  render(): void {
    this.closeAll(false);
    this.bar.replaceChildren();
    this.buttons = this.menus.map((m, i) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.id = `menu-${m.id}`;
      b.setAttribute('role', 'menuitem');
      b.setAttribute('aria-haspopup', 'menu');
      b.setAttribute('aria-expanded', 'false');
      b.tabIndex = i === 0 ? 0 : -1;
      this.setCaption(b, m.text());
      b.addEventListener('click', () => this.toggle(i));
      b.addEventListener('keydown', (e) => this.barKey(e, i));
      this.bar.append(b);
      return b;
    });
  }

  private setCaption(el: HTMLElement, text: string): void {
    const { label, key } = caption(text);
    el.replaceChildren();
    if (key) {
      const i = text.indexOf('&');
      el.append(label.slice(0, i));
      const u = document.createElement('u');
      u.textContent = label[i];
      el.append(u, label.slice(i + 1));
      el.dataset.key = key;
    } else {
      el.textContent = label;
    }
  }

  // Every shortcut of every menu item, wherever the focus is: the menus own the keys they name.
  private globalKey(e: KeyboardEvent): void {
    if (e.key === 'F10' && !e.shiftKey && !e.ctrlKey && !e.altKey) {
      e.preventDefault();
      if (this.open.length) this.closeAll(true);
      else {
        this.returnFocus = document.activeElement as HTMLElement;
        this.buttons[0]?.focus();
      }
      return;
    }
    if (document.querySelector('dialog[open]')) return;
    const pressed = keyName(e);
    if (e.altKey && !e.ctrlKey) {
      const letter = e.code.startsWith('Key') ? e.code.slice(3).toLowerCase() : '';
      const i = this.buttons.findIndex((b) => b.dataset.key === letter);
      if (i >= 0 && (pressed === `Alt+${letter.toUpperCase()}` || pressed === `Shift+Alt+${letter.toUpperCase()}`)) {
        e.preventDefault();
        this.returnFocus = this.open.length ? this.returnFocus : (document.activeElement as HTMLElement);
        this.openMenu(i, true);
        return;
      }
    }
    if (!e.ctrlKey && !e.altKey && !e.metaKey) return;
    const item = this.findByKey(pressed);
    if (!item) return;
    e.preventDefault();
    e.stopPropagation();
    this.closeAll(false);
    if (item.enabled?.() !== false) item.action?.({ shift: false });
  }

  private findByKey(pressed: string): MenuItem | null {
    const search = (items: MenuItem[]): MenuItem | null => {
      for (const item of items) {
        if (item.submenu) {
          const found = search(item.submenu());
          if (found) return found;
          continue;
        }
        if (!item.shortcut) continue;
        const alt = alternativeKey(item.shortcut);
        if (canonical(item.shortcut) === pressed || (alt && canonical(alt) === pressed)) return item;
      }
      return null;
    };
    for (const m of this.menus) {
      const found = search(m.items());
      if (found) return found;
    }
    return null;
  }

  private toggle(i: number): void {
    if (this.open.length && this.open[0].owner === this.buttons[i]) this.closeAll(true);
    else this.openMenu(i, true);
  }

  private barKey(e: KeyboardEvent, i: number): void {
    const n = this.buttons.length;
    switch (e.key) {
      case 'ArrowRight':
        e.preventDefault();
        this.move(i, (i + 1) % n);
        break;
      case 'ArrowLeft':
        e.preventDefault();
        this.move(i, (i + n - 1) % n);
        break;
      case 'ArrowDown':
      case 'Enter':
      case ' ':
        e.preventDefault();
        this.openMenu(i, true);
        break;
      case 'Escape':
        e.preventDefault();
        this.closeAll(true);
        break;
      default: {
        const k = e.key.toLowerCase();
        const j = this.buttons.findIndex((b) => b.dataset.key === k);
        if (j >= 0 && !e.ctrlKey && !e.altKey) {
          e.preventDefault();
          this.openMenu(j, true);
        }
      }
    }
  }

  private move(from: number, to: number): void {
    const wasOpen = this.open.length > 0;
    this.buttons[from].tabIndex = -1;
    this.buttons[to].tabIndex = 0;
    if (wasOpen) this.openMenu(to, true);
    else this.buttons[to].focus();
  }

  private openMenu(i: number, focusFirst: boolean): void {
    this.closeAll(false, true);
    const button = this.buttons[i];
    this.buttons.forEach((b, k) => (b.tabIndex = k === i ? 0 : -1));
    if (!this.returnFocus || this.bar.contains(this.returnFocus)) {
      const active = document.activeElement as HTMLElement | null;
      if (active && !this.bar.contains(active)) this.returnFocus = active;
    }
    const items = this.menus[i].items();
    const menu = this.buildMenu(items, button, 0);
    menu.style.left = `${button.offsetLeft}px`;
    menu.style.top = `${button.offsetTop + button.offsetHeight}px`;
    this.bar.append(menu);
    button.setAttribute('aria-expanded', 'true');
    this.open.push({ menu, owner: button, items, parent: i });
    if (focusFirst) this.focusItem(menu, 0);
  }

  private buildMenu(items: MenuItem[], owner: HTMLElement, level: number): HTMLElement {
    const menu = document.createElement('ul');
    menu.setAttribute('role', 'menu');
    menu.className = 'menu';
    menu.setAttribute('aria-label', owner.textContent ?? '');
    menu.dataset.level = String(level);
    items.forEach((item) => {
      if (item.separatorBefore) {
        const sep = document.createElement('li');
        sep.setAttribute('role', 'separator');
        menu.append(sep);
      }
      const li = document.createElement('li');
      li.id = `item-${item.id}`;
      li.tabIndex = -1;
      const checked = item.checked?.();
      li.setAttribute('role', checked === undefined ? 'menuitem' : 'menuitemcheckbox');
      if (checked !== undefined) li.setAttribute('aria-checked', String(checked));
      if (item.enabled?.() === false) li.setAttribute('aria-disabled', 'true');
      if (item.submenu) {
        li.setAttribute('aria-haspopup', 'menu');
        li.setAttribute('aria-expanded', 'false');
      }
      const label = document.createElement('span');
      label.className = 'label';
      this.setCaption(label, item.text());
      const keys = document.createElement('span');
      keys.className = 'keys';
      keys.textContent = item.submenu ? '▸' : shownKeys(item.shortcut);
      if (item.shortcut) li.setAttribute('aria-keyshortcuts', [item.shortcut, alternativeKey(item.shortcut)].filter(Boolean).join(' ').replace(/Ctrl/g, 'Control'));
      const mark = document.createElement('span');
      mark.className = 'check';
      mark.setAttribute('aria-hidden', 'true');
      mark.textContent = checked ? '✓' : '';
      li.append(mark, label, keys);
      if (item.description) li.title = item.description();
      li.addEventListener('click', (e) => {
        e.stopPropagation();
        this.activate(item, li, e.shiftKey);
      });
      li.addEventListener('keydown', (e) => this.menuKey(e, item, li));
      menu.append(li);
    });
    return menu;
  }

  private entries(menu: HTMLElement): HTMLElement[] {
    return [...menu.querySelectorAll<HTMLElement>(':scope > li[role^="menuitem"]')];
  }

  private focusItem(menu: HTMLElement, index: number): void {
    const all = this.entries(menu);
    all[(index + all.length) % all.length]?.focus();
  }

  private activate(item: MenuItem, li: HTMLElement, shift = false): void {
    if (item.enabled?.() === false) return;
    if (item.submenu) {
      this.openSubmenu(item, li);
      return;
    }
    this.closeAll(true);
    item.action?.({ shift });
  }

  private openSubmenu(item: MenuItem, li: HTMLElement): void {
    const level = Number(li.parentElement?.dataset.level ?? 0) + 1;
    while (this.open.length > level) this.closeTop();
    const items = item.submenu!();
    const menu = this.buildMenu(items, li, level);
    const parent = li.parentElement as HTMLElement;
    menu.style.left = `${parent.offsetLeft + parent.offsetWidth - 4}px`;
    menu.style.top = `${parent.offsetTop + li.offsetTop}px`;
    this.bar.append(menu);
    li.setAttribute('aria-expanded', 'true');
    this.open.push({ menu, owner: li, items, parent: null });
    this.focusItem(menu, 0);
  }

  private menuKey(e: KeyboardEvent, item: MenuItem, li: HTMLElement): void {
    const menu = li.parentElement as HTMLElement;
    const all = this.entries(menu);
    const at = all.indexOf(li);
    const top = this.open[0];
    const barIndex = top ? this.buttons.indexOf(top.owner) : 0;
    switch (e.key) {
      case 'ArrowDown':
        e.preventDefault();
        this.focusItem(menu, at + 1);
        return;
      case 'ArrowUp':
        e.preventDefault();
        this.focusItem(menu, at - 1);
        return;
      case 'Home':
        e.preventDefault();
        this.focusItem(menu, 0);
        return;
      case 'End':
        e.preventDefault();
        this.focusItem(menu, -1);
        return;
      case 'ArrowRight':
        e.preventDefault();
        if (item.submenu) this.openSubmenu(item, li);
        else this.move(barIndex, (barIndex + 1) % this.buttons.length);
        return;
      case 'ArrowLeft':
        e.preventDefault();
        if (this.open.length > 1) {
          const owner = this.open[this.open.length - 1].owner;
          this.closeTop();
          owner.focus();
        } else this.move(barIndex, (barIndex + this.buttons.length - 1) % this.buttons.length);
        return;
      case 'Enter':
      case ' ':
        e.preventDefault();
        this.activate(item, li, e.shiftKey);
        return;
      case 'Escape':
        e.preventDefault();
        e.stopPropagation();
        if (this.open.length > 1) {
          const owner = this.open[this.open.length - 1].owner;
          this.closeTop();
          owner.focus();
        } else {
          const owner = this.open[0]?.owner;
          this.closeAll(false);
          owner?.focus();
        }
        return;
      case 'Tab':
        e.preventDefault();
        this.closeAll(true);
        return;
      default: {
        if (e.ctrlKey || e.altKey || e.metaKey || e.key.length !== 1) return;
        const k = e.key.toLowerCase();
        const target = all.find((el) => el.querySelector<HTMLElement>('.label')?.dataset.key === k);
        if (target) {
          e.preventDefault();
          target.click();
        }
      }
    }
  }

  private closeTop(): void {
    const top = this.open.pop();
    if (!top) return;
    top.menu.remove();
    top.owner.setAttribute('aria-expanded', 'false');
  }

  // Closes every open menu; the focus goes back where it was before the menus took it.
  closeAll(restoreFocus: boolean, keepReturn = false): void {
    while (this.open.length) this.closeTop();
    if (restoreFocus && this.returnFocus && document.contains(this.returnFocus)) this.returnFocus.focus();
    if (!keepReturn) this.returnFocus = null;
  }
}
