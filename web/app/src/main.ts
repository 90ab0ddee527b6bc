// The calculator's page: the window's three operands with their histories and measures, the
// alphabet, the user functions and the log, the menus and their keys. It only shows and
// listens; every computation and every check is the engine's, in a worker.
import { BusyError, EngineClient, EngineError, StoppedError } from './engine-client';
import { chooseFiles, download, messageBox, readClipboardText, writeClipboard } from './dialogs';
import { browserLanguage, language, seconds, setLanguage, t, type Language } from './i18n';
import { MenuBar, type Menu, type MenuItem } from './menus';
import { OperandField, setLineSplit, shownLine } from './operand';
import type { IniSettings, Operation, WordSettings } from './protocol';
import { newFunctionId, Storage, type StoredFunction, type StoredSession, type StoredSettings } from './storage';
import { PicturePanel } from './picture';
import { openViewer } from './viewer';
import notes from './gen/notes.json';

const SLOT_COUNT = 3;
const MEASURE_SYMBOLS = ['λs', 'λp', 'λ', 'Δ', 'Ξ', 'N'];
// The meanings, as the window's glyph texts give them, in panel order.
const MEASURE_MEANINGS = [
  'polovica razlike λ − Δ, (λ − Δ) / 2',
  'polovica zbroja λ + Δ, (λ + Δ) / 2',
  'naizmjenični zbroj: razmaci susjednih slova zbrojeni naizmjence s predznacima −, +, −, + …',
  'raspon krajeva: vrijednost zadnjeg slova minus vrijednost prvog',
  'klasa krajeva: dva znaka od A, B i C prema tome u kojoj su polovici abecede prvo i zadnje slovo riječi; prazna riječ ima --',
  'duljina riječi u punom zapisu (veliko slovo broji se dvaput); crvena kad je neparna',
];
const INDICATOR_DELAY_MS = 250;
const OPERAND_TYPE = 'application/x-trel-operand';
const NOTE_MS = 4000;
const SESSION_DELAY_MS = 400;

const defaults: StoredSettings = {
  alfa: 'a',
  omega: 'z',
  aa: true,
  skrati: true,
  history: true,
  sesija: true,
  slika: false,
  jezik: null,
};

interface Slot {
  field: OperandField;
  history: string[];
  measures: HTMLInputElement[];
  panel: HTMLElement;
  list: HTMLUListElement;
  toggle: HTMLButtonElement;
  filteredFor: string; // the word and settings the field was last filtered under
  measuredFor: string;
}

// What a word's filtering and measures depend on besides the word.
const filterKey = (ws: WordSettings) => `${ws.alfa}${ws.omega}${ws.aa}`;

const $ = <T extends HTMLElement = HTMLElement>(id: string) => document.getElementById(id) as T;

class Page {
  private readonly engine = new EngineClient(new URL('./worker.js', document.baseURI).href);
  private readonly storage = new Storage();
  private settings: StoredSettings = { ...defaults };
  private readonly slots: Slot[] = [];
  private active = 0;
  private functions: StoredFunction[] = [];
  private selected = -1;
  private readonly args: HTMLInputElement[] = [];
  private log: string[] = ['debug window'];
  private unary: Operation[] = [];
  private binary: Operation[] = [];
  private menuBar!: MenuBar;
  private refreshing: Promise<void> = Promise.resolve();
  private sessionTimer = 0;
  private noteTimer = 0;
  private busyTimer = 0;
  private readonly picture = new PicturePanel(this.engine, {
    operand: () => ({ text: this.activeField().text, settings: this.wordSettings(), letters: $('skup').textContent ?? '' }),
    select: (slotPosition) => {
      if (!this.activeField().select(slotPosition - 1, 1)) this.openViewer(slotPosition - 1);
    },
    act: (p) => this.act(p),
  });

  async start(): Promise<void> {
    this.storage.onFailure = (reason) => this.note(t('Spremište preglednika je puno ili odbija spremanje (%1); promjena ostaje na ovoj stranici dok je ne zatvorite.', reason), 10_000);
    this.storage.onOtherTabChanged = () => this.act(this.reloadFunctions());
    try {
      await this.storage.open();
    } catch (e) {
      this.storage.onFailure?.(String((e as Error)?.message ?? e));
    }
    const stored = this.storage.available ? await this.storage.value<StoredSettings>('settings').catch(() => undefined) : undefined;
    this.settings = { ...defaults, ...(stored ?? {}) };
    setLanguage((this.settings.jezik as Language | null) ?? browserLanguage());

    this.buildSlots();
    this.buildFunctions();
    this.buildStatus();
    this.buildAreas();
    try {
      await this.engine.whenReady();
    } catch (e) {
      this.note(t('Stranica ne radi: modul računa nije se učitao (%1).', (e as Error).message), 0);
      return;
    }
    const ops = await this.engine.call('operations');
    const split = await this.engine.call('lineSplit', 1_000_000);
    setLineSplit(split.head, split.tail);
    this.unary = ops.unary;
    this.binary = ops.binary;
    this.menuBar = new MenuBar($('menubar'), this.menus());
    await this.buildAlphabet();
    this.functions = await this.storage.functions().catch(() => []);
    this.fillFunctionList();
    if (this.settings.sesija) await this.restoreSession();
    this.applyTexts();
    this.activate(this.active);
    if (this.settings.slika) this.showPicture(true);
    await this.refresh();
    this.watchServiceWorker();
    $('app').setAttribute('aria-busy', 'false');
    document.body.dataset.ready = 'true';
  }

  // ---------------------------------------------------------------------------------------
  // Building the page

  private buildSlots(): void {
    const host = $('slots');
    for (let n = 1; n <= SLOT_COUNT; n++) {
      const block = document.createElement('div');
      block.className = 'slot';
      const above = this.measureRow(n, 0);
      const panel = document.createElement('div');
      panel.className = 'panel';
      panel.id = `panel${n}`;
      panel.setAttribute('role', 'group');
      const input = document.createElement('input');
      input.id = `combo${n}`;
      input.className = 'operand';
      input.autocomplete = 'off';
      input.spellcheck = false;
      input.setAttribute('role', 'combobox');
      input.setAttribute('aria-expanded', 'false');
      input.setAttribute('aria-controls', `history${n}`);
      input.setAttribute('aria-autocomplete', 'none');
      const toggle = document.createElement('button');
      toggle.type = 'button';
      toggle.className = 'history-toggle';
      toggle.tabIndex = -1;
      toggle.textContent = '▾';
      const list = document.createElement('ul');
      list.id = `history${n}`;
      list.className = 'history';
      list.setAttribute('role', 'listbox');
      list.hidden = true;
      const handle = document.createElement('span');
      handle.className = 'drag-handle';
      handle.id = `drag${n}`;
      handle.draggable = true;
      handle.textContent = '⠿';
      panel.append(input, toggle, handle, list);
      const below = this.measureRow(n, 3);
      block.append(above.row, panel, below.row);
      host.append(block);
      const field = new OperandField(input);
      const slot: Slot = { field, history: [], measures: [...above.boxes, ...below.boxes], panel, list, toggle, filteredFor: '', measuredFor: '' };
      this.slots.push(slot);
      const index = n - 1;
      field.onEdited = () => {
        this.scheduleSession();
        this.act(this.refresh());
      };
      field.onPaste = (clipboard, from, to) => this.act(this.pasteInto(index, clipboard, from, to));
      input.addEventListener('focus', () => this.activate(index));
      // Drag and drop as in the window: the handle drags the operand; dropped on another slot
      // the two words change places, with Ctrl the word is copied there.
      handle.addEventListener('dragstart', (e) => {
        input.focus();
        this.activate(index);
        e.dataTransfer?.setData(OPERAND_TYPE, String(n));
        if (e.dataTransfer) e.dataTransfer.effectAllowed = 'copyMove';
      });
      panel.addEventListener('dragover', (e) => {
        if (!e.dataTransfer?.types.includes(OPERAND_TYPE)) return;
        e.preventDefault();
        e.dataTransfer.dropEffect = e.ctrlKey ? 'copy' : 'move';
      });
      panel.addEventListener('drop', (e) => {
        if (!e.dataTransfer?.types.includes(OPERAND_TYPE)) return;
        e.preventDefault();
        this.act(this.dropOnSlot(index, e.ctrlKey));
      });
      panel.addEventListener('mousedown', (e) => {
        if (e.target === panel) {
          e.preventDefault();
          input.focus();
        }
      });
      toggle.addEventListener('click', () => {
        input.focus();
        this.toggleHistory(index);
      });
      input.addEventListener('keydown', (e) => this.operandKey(e, index));
      input.addEventListener('blur', () => setTimeout(() => {
        if (!list.contains(document.activeElement) && document.activeElement !== input) this.closeHistory(index);
      }, 0));
    }
  }

  private measureRow(n: number, first: number): { row: HTMLElement; boxes: HTMLInputElement[] } {
    const row = document.createElement('div');
    row.className = 'measures';
    const boxes: HTMLInputElement[] = [];
    for (let k = first; k < first + 3; k++) {
      const id = `m${n}-${k}`;
      const label = document.createElement('label');
      label.htmlFor = id;
      label.className = 'glyph';
      label.textContent = MEASURE_SYMBOLS[k];
      const box = document.createElement('input');
      box.id = id;
      box.readOnly = true;
      box.tabIndex = -1;
      box.className = 'measure';
      box.dataset.measure = String(k);
      row.append(label, box);
      boxes.push(box);
    }
    return { row, boxes };
  }

  private buildFunctions(): void {
    const column = $('arguments');
    for (let i = 1; i <= 6; i++) {
      const input = document.createElement('input');
      input.id = `arg${i}`;
      input.autocomplete = 'off';
      input.spellcheck = false;
      input.addEventListener('input', () => this.scheduleSession());
      column.append(input);
      this.args.push(input);
    }
    const list = $('function-list');
    list.addEventListener('click', (e) => {
      const li = (e.target as HTMLElement).closest('li');
      if (li) this.selectFunction(Number(li.dataset.index));
    });
    list.addEventListener('keydown', (e) => {
      const n = this.functions.length;
      if (!n) return;
      let next = this.selected;
      if (e.key === 'ArrowDown') next = Math.min(n - 1, this.selected + 1);
      else if (e.key === 'ArrowUp') next = Math.max(0, this.selected - 1);
      else if (e.key === 'Home') next = 0;
      else if (e.key === 'End') next = n - 1;
      else if (e.key === 'Enter') {
        e.preventDefault();
        this.act(this.evaluate());
        return;
      } else if (e.key === 'Delete') {
        e.preventDefault();
        this.act(this.deleteFunction());
        return;
      } else return;
      e.preventDefault();
      this.selectFunction(next);
    });
    $('evaluate').addEventListener('click', () => this.act(this.evaluate()));
    $('delete-function').addEventListener('click', () => this.act(this.deleteFunction()));
    $('add').addEventListener('click', () => this.act(this.addFunction()));
    for (const id of ['new-name', 'new-definition']) {
      $(id).addEventListener('keydown', (e) => {
        if (e.key === 'Enter') {
          e.preventDefault();
          this.act(this.addFunction());
        }
      });
    }
    $('log').addEventListener('dblclick', () => {
      this.log = [];
      this.showLog();
      this.scheduleSession();
    });
  }

  // F6 and Shift+F6 move between the window's areas, in its order: the operands, the user
  // functions, the log, the alphabet, and the word picture while it is open. Back to the
  // operands means back to the active one; from outside every area the first step leads there.
  // Tab stays the browser's, through every control of the page.
  private buildAreas(): void {
    document.addEventListener('keydown', (e) => {
      if (e.key !== 'F6' || e.ctrlKey || e.altKey || e.metaKey || document.querySelector('dialog[open]')) return;
      e.preventDefault();
      this.moveToNextArea(!e.shiftKey);
    });
  }

  private focusAreas(): HTMLElement[][] {
    const areas: HTMLElement[][] = [
      this.slots.map((s) => s.field.input),
      [...$('functions').querySelectorAll<HTMLElement>('input, button, [tabindex="0"]')],
      [$('log')],
      [$('alfa'), $('omega')],
    ];
    if (this.settings.slika) areas.push([$('picture'), $('running-sum')]);
    return areas;
  }

  private moveToNextArea(forward: boolean): void {
    const areas = this.focusAreas();
    const focus = document.activeElement;
    const current = areas.findIndex((area) => area.some((c) => c === focus || c.contains(focus)));
    const reachable = (c: HTMLElement) => !(c as HTMLInputElement).disabled && c.checkVisibility();
    for (let step = 1; step <= areas.length; step++) {
      const at = current < 0 ? step - 1 : (current + (forward ? step : areas.length - step)) % areas.length;
      const active = this.slots[this.active].field.input;
      const target = at === 0 && reachable(active) ? active : areas[at].find(reachable);
      if (target) {
        target.focus();
        return;
      }
    }
  }

  private buildStatus(): void {
    $('stop').addEventListener('click', () => this.stop());
    document.addEventListener('keydown', (e) => {
      if (e.key === 'Escape' && this.engine.busy && !document.querySelector('dialog[open]')) {
        e.preventDefault();
        this.stop();
      }
    });
    this.engine.onBusyChange = () => this.busyChanged();
  }

  private async buildAlphabet(): Promise<void> {
    const letters = [...'0123456789abcdefghijklmnopqrstuvwxyz'];
    for (const id of ['alfa', 'omega']) {
      const select = $<HTMLSelectElement>(id);
      for (const l of letters) select.add(new Option(l, l));
    }
    $<HTMLSelectElement>('alfa').addEventListener('change', () => this.act(this.chooseBound('alfa')));
    $<HTMLSelectElement>('omega').addEventListener('change', () => this.act(this.chooseBound('omega')));
    await this.showAlphabet();
  }

  private async chooseBound(which: 'alfa' | 'omega'): Promise<void> {
    const select = $<HTMLSelectElement>(which);
    const choice = await this.engine.call(which === 'alfa' ? 'chooseAlfa' : 'chooseOmega', select.value, this.settings.alfa, this.settings.omega);
    if (!choice.accepted) {
      select.value = this.settings[which];
      return;
    }
    this.settings[which] = select.value;
    if (choice.otherBound) this.settings[which === 'alfa' ? 'omega' : 'alfa'] = choice.otherBound;
    this.saveSettings();
    await this.showAlphabet();
    await this.refresh();
  }

  private async showAlphabet(): Promise<void> {
    $<HTMLSelectElement>('alfa').value = this.settings.alfa;
    $<HTMLSelectElement>('omega').value = this.settings.omega;
    $('skup').textContent = await this.engine.call('alphabetLetters', this.settings.alfa, this.settings.omega);
  }

  // Every text of the page in the current language.
  private applyTexts(): void {
    document.title = 'Trel kalkulator';
    $('alphabet-legend').textContent = t(' Abeceda ').trim();
    $('alphabet').setAttribute('aria-label', t('Abeceda'));
    $('from-label').textContent = t('&od').replace('&', '');
    $('to-label').textContent = t('do');
    $<HTMLSelectElement>('alfa').setAttribute('aria-label', t('Prvo slovo abecede'));
    $<HTMLSelectElement>('alfa').title = t('Abeceda počinje ovim slovom ili znamenkom');
    $<HTMLSelectElement>('omega').setAttribute('aria-label', t('Zadnje slovo abecede'));
    $<HTMLSelectElement>('omega').title = t('Abeceda završava ovim slovom ili znamenkom');
    $('skup').setAttribute('aria-label', t('Slova abecede'));
    $('skup').title = t('Sva slova trenutne abecede');
    $('functions-legend').textContent = t('  korisničke funkcije ').trim();
    $('functions').setAttribute('aria-label', t('Korisničke funkcije'));
    $('functions-label').textContent = t('&Funkcije:').replace('&', '');
    $('function-list').setAttribute('aria-label', t('Korisničke funkcije'));
    $('function-list').title = t('Odabrana funkcija pokazuje svoju definiciju i računa se gumbom Izračunaj');
    $('def-text').setAttribute('aria-label', t('Definicija odabrane funkcije'));
    $('delete-function').setAttribute('aria-label', t('Izbriši funkciju'));
    $('delete-function').title = t('Briše odabranu funkciju nakon potvrde');
    $('evaluate').textContent = t('Izračunaj');
    $('evaluate').title = t('Računa odabranu funkciju nad argumentima; rezultat ide u aktivni operand');
    $('arguments-label').textContent = t('&Argumenti:').replace('&', '');
    this.args.forEach((a, i) => {
      a.setAttribute('aria-label', t('Argument %1', i + 1));
      a.title = t('Riječ koja u definiciji stoji kao %1', i + 1);
    });
    $('add-legend').textContent = t(' dodaj novu funkciju ').trim();
    $('add-function').setAttribute('aria-label', t('Dodaj novu funkciju'));
    $('name-label').textContent = t('&Ime funkcije:').replace('&', '');
    $('definition-label').textContent = t('&Definicija funkcije:').replace('&', '');
    $('add').textContent = t('dodaj funkciju');
    $('add').title = t('Dodaje funkciju s upisanim imenom i definicijom na kraj popisa');
    $('log').setAttribute('aria-label', t('Zapis izračuna'));
    $('log').title = t('Koraci izračuna korisničkih funkcija; dvoklik ga briše');
    $('stop').textContent = t('Prekini');
    $('stop').title = t('Prekini izračun (Esc)');
    $('status').setAttribute('aria-label', t('Traka stanja'));
    $('command-label').setAttribute('aria-label', t('Tekući izračun'));
    $('progress').setAttribute('aria-label', t('Napredak izračuna'));
    this.picture.applyTexts();
    $('running-sum-label').textContent = t('Naizmjenični zbroj (λ)');
    $('viewer-close').textContent = t('Zatvori');
    this.slots.forEach((s, i) => {
      const n = i + 1;
      s.field.input.setAttribute('aria-label', t('Operand %1', n));
      s.field.input.setAttribute('aria-description', t('Riječ operanda %1; popis ispod nje su raniji rezultati', n));
      s.panel.setAttribute('aria-label', t('Okvir operanda %1', n));
      s.list.setAttribute('aria-label', t('Povijest operanda %1', n));
      s.toggle.setAttribute('aria-label', t('Otvori popis povijesti') + ' ' + n);
      const handle = s.panel.querySelector<HTMLElement>('.drag-handle');
      if (handle) {
        handle.title = t('Povuci mišem na drugi operand: zamjena riječi, s Ctrl kopija');
        handle.setAttribute('aria-label', t('Povuci i ispusti operand %1', n));
        handle.setAttribute('role', 'img');
      }
      s.measures.forEach((box, k) => {
        box.setAttribute('aria-label', `${MEASURE_SYMBOLS[k]} ${t('operanda %1', n)}`);
        box.title = `${MEASURE_SYMBOLS[k]}: ${t(MEASURE_MEANINGS[k])}`;
      });
      s.field.reshow();
      this.showHistory(i);
    });
    this.menuBar?.render();
    this.showLog();
  }

  // ---------------------------------------------------------------------------------------
  // The menus, built from the engine's operation table and the window's commands

  private menus(): Menu[] {
    const slotItems = (prefix: string, f: (i: number) => void): MenuItem[] =>
      [0, 1, 2].map((i) => ({ id: `${prefix}${i + 1}`, text: () => `Operand ${i + 1}`, action: () => f(i) }));
    const opItems = (ops: Operation[], run: (code: number) => void): MenuItem[] =>
      ops.map((op) => ({
        id: op.menuItem,
        text: () => t(op.caption).replace(/&/g, '&&').replace(/&&/g, '\u0000').replace(/\u0000/g, '&&'),
        shortcut: op.shortcut || undefined,
        separatorBefore: op.separatorBefore,
        action: () => run(op.code),
      }));
    return [
      {
        id: 'program',
        text: () => t('&Program'),
        items: () => [
          { id: 'tojenovo1', text: () => t('Što je novo?'), action: () => this.act(messageBox((notes as string[]).map((n) => t(n)).join('\n'), 'Trel kalkulator')) },
          { id: 'Pomo1', text: () => t('Pomoć'), action: () => this.openHelp() },
          { id: 'help-web', text: () => t('Pomoć za preglednik'), action: () => window.open(language() === 'en' ? 'help-en.html' : 'help.html', '_blank', 'noopener') },
          {
            id: 'Jezik1',
            text: () => 'Jezik / Language',
            submenu: () => [
              { id: 'Hrvatski1', text: () => 'Hrvatski', checked: () => language() === 'hr', action: () => this.setLanguage('hr') },
              { id: 'English1', text: () => 'English', checked: () => language() === 'en', action: () => this.setLanguage('en') },
            ],
          },
          { id: 'Pamtisesiju1', text: () => t('Pamti sesiju'), checked: () => this.settings.sesija, action: () => this.toggleSetting('sesija'), description: () => t('Pri sljedećem pokretanju u ovoj mapi vrati operande, povijesti, argumente i zapisnik') },
          { id: 'import-library', text: () => t('Uvezi funkcije (names.txt i funcs.txt)…'), separatorBefore: true, action: () => this.act(this.importLibrary()) },
          { id: 'export-library', text: () => t('Izvezi funkcije (names.txt i funcs.txt)'), action: () => this.act(this.exportLibrary()) },
          { id: 'import-ini', text: () => t('Uvezi postavke (quor.ini)…'), action: () => this.act(this.importIni()) },
          { id: 'export-ini', text: () => t('Izvezi postavke (quor.ini)'), action: () => this.act(this.exportIni()) },
        ],
      },
      {
        id: 'edit',
        text: () => t('&Edit'),
        items: () => [
          { id: 'Cut1', text: () => 'Cut', action: () => this.act(this.cut()) },
          { id: 'Copy1', text: () => 'Copy', action: () => this.act(this.copy()) },
          { id: 'Paste', text: () => 'Paste', action: () => this.act(this.paste()) },
          { id: 'Copypovijest1', text: () => t('Copy povijest'), submenu: () => slotItems('Copyhistory', (i) => this.act(this.copyHistory(i))) },
          { id: 'Copymjere1', text: () => t('Copy mjere'), action: (how) => this.act(this.copyMeasures(how.shift)), description: () => t('Kopiraj šest mjera aktivnog operanda u jedan redak; sa Shiftom i njihova imena') },
          {
            id: 'Izbriipovijest1',
            text: () => t('Izbriši povijest'),
            submenu: () => [
              ...slotItems('Deletehistory', (i) => this.deleteHistory(i)),
              { id: 'Sve2', text: () => t('Sve'), separatorBefore: true, action: () => [0, 1, 2].forEach((i) => this.deleteHistory(i)) },
            ],
          },
          { id: 'VEvaluacija1', text: () => t('V  evaluacija'), action: () => this.act(this.vEvaluation()) },
          { id: 'Pregledrijei1', text: () => t('Pregled riječi'), shortcut: 'Ctrl+R', action: () => this.openViewer(), description: () => t('Pokaži cijelu riječ aktivnog operanda u recima') },
          { id: 'Slikarijei1', text: () => t('Slika riječi'), shortcut: 'Ctrl+L', checked: () => this.settings.slika, action: () => this.showPicture(!this.settings.slika), description: () => t('Pokaži ili skrij sliku aktivnog operanda') },
          { id: 'Spremisliku1', text: () => t('Spremi sliku riječi…'), action: () => this.act(this.savePicture()), description: () => t('Spremi sliku aktivnog operanda kao PNG ili SVG') },
          { id: 'Spremizapis1', text: () => t('Spremi zapis…'), action: () => this.saveLog(), description: () => t('Spremi zapis izračuna u tekstnu datoteku') },
          { id: 'Spremipovijest1', text: () => t('Spremi povijest'), submenu: () => slotItems('Savehistory', (i) => this.saveHistory(i)) },
          { id: 'Automatskoskraivanje1', text: () => t('Automatsko skraćivanje'), separatorBefore: true, checked: () => this.settings.skrati, action: () => this.toggleSetting('skrati') },
          { id: 'Pisanjepovijesti1', text: () => t('Pisanje povijesti'), checked: () => this.settings.history, action: () => this.toggleSetting('history') },
          { id: 'aAA1', text: () => 'aa=A', checked: () => this.settings.aa, action: () => this.act(this.toggleNotation()) },
        ],
      },
      { id: 'unary', text: () => t('&Unarne operacije'), items: () => opItems(this.unary, (c) => this.act(this.runUnary(c))) },
      { id: 'binary', text: () => t('&Binarne operacije'), items: () => opItems(this.binary, (c) => this.act(this.runBinary(c))) },
    ];
  }

  // ---------------------------------------------------------------------------------------
  // Operands

  private wordSettings(): WordSettings {
    return { alfa: this.settings.alfa, omega: this.settings.omega, aa: this.settings.aa, skrati: this.settings.skrati };
  }

  private activate(index: number): void {
    this.active = index;
    this.slots.forEach((s, i) => s.panel.classList.toggle('active', i === index));
    this.slots.forEach((s, i) => s.panel.setAttribute('aria-current', i === index ? 'true' : 'false'));
    this.scheduleSession();
    this.act(this.updatePicture());
  }

  // Filters every operand that changed to the alphabet, then shows the measures. Refreshes run
  // one after another, so that an older one never writes over a newer word.
  refresh(): Promise<void> {
    this.refreshing = this.refreshing.then(() => this.refreshNow()).catch((e) => this.showError(e));
    return this.refreshing;
  }

  private async refreshNow(): Promise<void> {
    const ws = this.wordSettings();
    const key = filterKey(ws);
    for (const i of [1, 2, 0]) {
      const slot = this.slots[i];
      const tag = `${slot.field.version}|${key}`;
      if (slot.filteredFor === tag) continue;
      const version = slot.field.version;
      const r = await this.engine.call('filter', slot.field.text, ws);
      // The user typed on meanwhile: the next refresh filters the newer word.
      if (slot.field.version !== version) continue;
      if (r.dropped > 0) {
        slot.field.filtered(r.text, r.dropped);
        await this.noteDropped(r.dropped);
        this.scheduleSession();
      } else {
        slot.field.adopt(r.text);
      }
      slot.filteredFor = `${slot.field.version}|${key}`;
    }
    await Promise.all(this.slots.map((s) => this.measure(s, ws, key)));
    await this.updatePicture();
  }

  private async measure(slot: Slot, ws: WordSettings, key: string): Promise<void> {
    const tag = `${slot.field.version}|${key}`;
    if (slot.measuredFor === tag) return;
    const r = await this.engine.call('measures', slot.field.text, ws);
    r.values.forEach((v, k) => {
      slot.measures[k].value = v;
    });
    // N, the length in full notation, is red when odd, as in the window.
    const n = slot.measures[5];
    n.classList.toggle('odd', Number(n.value) % 2 === 1);
    slot.measuredFor = tag;
  }

  private async noteDropped(count: number): Promise<void> {
    const forms = ['Izostavljeno %1 znak izvan abecede', 'Izostavljeno %1 znaka izvan abecede', 'Izostavljeno %1 znakova izvan abecede'];
    const form = await this.engine.call('countForm', count);
    this.note(t(forms[form] ?? forms[2], count), NOTE_MS);
  }

  private operandKey(e: KeyboardEvent, index: number): void {
    const slot = this.slots[index];
    if ((e.key === 'ArrowDown' && e.altKey) || e.key === 'F4') {
      e.preventDefault();
      this.toggleHistory(index);
    } else if (e.key === 'Escape' && !slot.list.hidden) {
      e.preventDefault();
      e.stopPropagation();
      this.closeHistory(index);
    }
  }

  private showHistory(index: number): void {
    const slot = this.slots[index];
    slot.list.replaceChildren(
      ...slot.history.map((line, k) => {
        const li = document.createElement('li');
        li.setAttribute('role', 'option');
        li.id = `history${index + 1}-${k}`;
        li.tabIndex = -1;
        li.textContent = shownLine(line);
        li.addEventListener('click', () => this.act(this.pickHistory(index, k)));
        li.addEventListener('keydown', (e) => {
          const items = [...slot.list.children] as HTMLElement[];
          if (e.key === 'ArrowDown') items[Math.min(items.length - 1, k + 1)]?.focus();
          else if (e.key === 'ArrowUp') (k === 0 ? slot.field.input : items[k - 1]).focus();
          else if (e.key === 'Enter' || e.key === ' ') this.act(this.pickHistory(index, k));
          else if (e.key === 'Escape') {
            e.stopPropagation();
            this.closeHistory(index);
            slot.field.input.focus();
          } else return;
          e.preventDefault();
        });
        return li;
      }),
    );
  }

  private toggleHistory(index: number): void {
    const slot = this.slots[index];
    if (!slot.list.hidden) {
      this.closeHistory(index);
      return;
    }
    this.showHistory(index);
    slot.list.hidden = false;
    slot.field.input.setAttribute('aria-expanded', 'true');
    (slot.list.firstElementChild as HTMLElement | null)?.focus();
  }

  private closeHistory(index: number): void {
    const slot = this.slots[index];
    slot.list.hidden = true;
    slot.field.input.setAttribute('aria-expanded', 'false');
  }

  // A picked line gives its result back to the operand and stands in the list as that result.
  private async pickHistory(index: number, k: number): Promise<void> {
    const slot = this.slots[index];
    const result = await this.engine.call('pickHistory', slot.history[k], this.wordSettings());
    slot.history[k] = result;
    this.closeHistory(index);
    slot.field.input.focus();
    slot.field.setText(result);
    this.showHistory(index);
    this.scheduleSession();
    await this.refresh();
  }

  private async dropOnSlot(target: number, copy: boolean): Promise<void> {
    const source = this.active;
    if (source === target) return;
    const from = this.slots[source].field;
    const to = this.slots[target].field;
    const kept = to.text;
    to.setText(from.text);
    if (!copy) from.setText(kept);
    this.scheduleSession();
    await this.refresh();
  }

  private insertHistory(index: number, line: string): void {
    this.slots[index].history.unshift(line);
    this.showHistory(index);
  }

  private deleteHistory(index: number): void {
    this.slots[index].history = [];
    this.showHistory(index);
    this.scheduleSession();
  }

  // ---------------------------------------------------------------------------------------
  // Commands: everything is computed before anything changes, so an error or a stop leaves the
  // operands and their histories as they were. The result goes where the command started.

  private async command<T>(name: string, work: () => Promise<T>, apply: (r: T) => Promise<void> | void): Promise<void> {
    let r: T;
    try {
      r = await work();
    } catch (e) {
      if (e instanceof StoppedError) {
        this.appendLog(t('Izračun je prekinut (%1); ništa nije promijenjeno.', name));
      } else if (e instanceof BusyError) {
        this.note(t('Još se računa %1. Pričekajte ili prekinite izračun (Esc).', e.running), NOTE_MS);
      } else {
        if (e instanceof EngineError && e.log.length) e.log.forEach((l) => this.appendLog(l));
        await this.showError(e);
      }
      return;
    }
    await apply(r);
  }

  private async writeResult(target: number, text: string, historyLine: string, history: boolean, compactAtStart: boolean): Promise<void> {
    const shown = compactAtStart === this.settings.aa ? text : await this.engine.call('notation', text, this.settings.aa);
    this.slots[target].field.setText(shown);
    if (history) this.insertHistory(target, historyLine);
    this.scheduleSession();
    await this.refresh();
  }

  private async runUnary(code: number): Promise<void> {
    await this.refreshing;
    const target = this.active;
    const s = this.wordSettings();
    const history = this.settings.history;
    const op = this.unary.find((o) => o.code === code);
    const name = t('Unarna operacija ') + (op ? t(op.caption).replace(/\s+/g, ' ') : '');
    await this.command(name, () => this.engine.run(name, 'unary', this.slots[target].field.text, code, s), (r) =>
      this.writeResult(target, r.text, r.historyLine, history, s.aa),
    );
  }

  private async runBinary(code: number): Promise<void> {
    await this.refreshing;
    const s = this.wordSettings();
    const history = this.settings.history;
    const op = this.binary.find((o) => o.code === code);
    const name = t('Binarna operacija ') + (op ? op.caption : '');
    await this.command(name, () => this.engine.run(name, 'binary', this.slots[0].field.text, this.slots[1].field.text, code, s), (r) =>
      this.writeResult(2, r.text, r.historyLine, history, s.aa),
    );
  }

  private async vEvaluation(): Promise<void> {
    await this.refreshing;
    const target = this.active;
    const name = t('V evaluacija');
    await this.command(name, () => this.engine.run(name, 'vLine', this.slots[target].field.text, this.wordSettings()), (line) => {
      if (line !== null) {
        this.insertHistory(target, line);
        this.scheduleSession();
      }
    });
  }

  private stop(): void {
    if (this.engine.stop()) {
      $('command-label').textContent = `${this.engine.busy?.name ?? ''}: ${t('prekidam…')}`;
    }
  }

  private busyChanged(): void {
    clearInterval(this.busyTimer);
    const status = $('status');
    if (!this.engine.busy) {
      status.hidden = true;
      return;
    }
    // A command that ends sooner shows no indicator at all: it would only flicker.
    this.busyTimer = window.setInterval(() => {
      const busy = this.engine.busy;
      if (!busy) return;
      const elapsed = performance.now() - busy.started;
      if (elapsed < INDICATOR_DELAY_MS) return;
      status.hidden = false;
      const stages: Record<string, string> = { shortening: 'skraćivanje', multiplication: 'množenje', evaluation: 'evaluacija' };
      const what = busy.progress ? t(stages[busy.progress.stage] ?? 'računam') : t('računam');
      $('command-label').textContent = `${busy.name}: ${what} · ${seconds(elapsed)}`;
      const bar = $<HTMLProgressElement>('progress');
      if (busy.progress && busy.progress.total > 0) bar.value = Math.floor((busy.progress.done / busy.progress.total) * 1000);
      else bar.removeAttribute('value');
    }, 100);
  }

  // ---------------------------------------------------------------------------------------
  // Edit commands: they act on the active operand, wherever the focus is.

  private activeField(): OperandField {
    return this.slots[this.active].field;
  }

  private async cut(): Promise<void> {
    const f = this.activeField();
    if (f.selection()[0] === f.selection()[1]) f.selectAll();
    const text = f.selectedText();
    if (text === '') return;
    await writeClipboard(text);
    f.insert('');
  }

  private async copy(): Promise<void> {
    const f = this.activeField();
    if (f.selection()[0] === f.selection()[1]) f.selectAll();
    const text = f.selectedText();
    if (text !== '') await writeClipboard(text);
  }

  private async paste(): Promise<void> {
    await this.pasteInto(this.active, readClipboardText(), ...this.activeField().selection());
  }

  // The clipboard's text over [from, to) of an operand. The worker reads it, puts the word
  // together and filters it in one call, so that the page takes the long word only once, as
  // one flat string of one byte a letter.
  private async pasteInto(index: number, reading: Promise<Blob | null | undefined>, from: number, to: number): Promise<void> {
    const slot = this.slots[index];
    const clipboard = await reading;
    if (clipboard === undefined) {
      // The next paste takes the event's text, which the browser cannot refuse.
      this.note(t('Preglednik nije dao pročitati međuspremnik; zalijepite još jednom.'), NOTE_MS);
      return;
    }
    if (clipboard === null) return;
    for (;;) {
      const version = slot.field.version;
      const ws = this.wordSettings();
      const word = slot.field.text;
      const r = await this.engine.call('paste', clipboard, word.slice(0, from), word.slice(to), ws);
      if (slot.field.version !== version) {
        // Typed at meanwhile: the paste goes where the selection is now.
        [from, to] = slot.field.selection();
        continue;
      }
      slot.field.pasted(r.text, r.caret);
      slot.filteredFor = `${slot.field.version}|${filterKey(ws)}`;
      if (r.dropped > 0) await this.noteDropped(r.dropped);
      break;
    }
    this.scheduleSession();
    await this.refresh();
  }

  private async copyHistory(i: number): Promise<void> {
    await writeClipboard(this.slots[i].history.map((l) => l + '\r\n').join(''));
  }

  private async copyMeasures(withNames: boolean): Promise<void> {
    const values = this.slots[this.active].measures.map((m) => m.value).join('\t');
    await writeClipboard(withNames ? MEASURE_SYMBOLS.join('\t') + '\r\n' + values : values);
  }

  private saveHistory(i: number): void {
    download(`${t('povijest-%1', i + 1)}.txt`, this.slots[i].history.map((l) => l + '\r\n').join(''), 'text/plain;charset=utf-8');
  }

  private saveLog(): void {
    download(`${t('zapis')}.txt`, this.log.map((l) => l + '\r\n').join(''), 'text/plain;charset=utf-8');
  }

  private openViewer(position = this.activeField().caret()): void {
    openViewer(this.activeField().text, this.active + 1, position);
  }

  private openHelp(): void {
    window.open(language() === 'en' ? 'trelhelp-en.html' : 'trelhelp.html', '_blank', 'noopener');
  }

  // ---------------------------------------------------------------------------------------
  // Options

  private toggleSetting(key: 'skrati' | 'history' | 'sesija'): void {
    this.settings[key] = !this.settings[key];
    this.saveSettings();
    if (key === 'sesija') this.scheduleSession();
  }

  private async toggleNotation(): Promise<void> {
    await this.refreshing;
    const compact = !this.settings.aa;
    const texts = await Promise.all(this.slots.map((s) => this.engine.call('notation', s.field.text, compact)));
    this.settings.aa = compact;
    this.slots.forEach((s, i) => s.field.setText(texts[i]));
    this.saveSettings();
    this.scheduleSession();
    await this.refresh();
  }

  private setLanguage(lang: Language): void {
    setLanguage(lang);
    this.settings.jezik = lang;
    this.saveSettings();
    this.applyTexts();
    this.act(this.updatePicture());
  }

  private saveSettings(): void {
    void this.storage.setValue('settings', { ...this.settings });
  }

  // ---------------------------------------------------------------------------------------
  // User functions

  private fillFunctionList(): void {
    const list = $('function-list');
    list.replaceChildren(
      ...this.functions.map((f, i) => {
        const li = document.createElement('li');
        li.setAttribute('role', 'option');
        li.id = `function-${i}`;
        li.dataset.index = String(i);
        li.textContent = f.name;
        li.setAttribute('aria-selected', String(i === this.selected));
        return li;
      }),
    );
    if (this.selected >= 0) list.setAttribute('aria-activedescendant', `function-${this.selected}`);
    else list.removeAttribute('aria-activedescendant');
    $<HTMLInputElement>('def-text').value = this.selected >= 0 ? this.functions[this.selected].definition : '';
  }

  private selectFunction(i: number): void {
    this.selected = i;
    this.fillFunctionList();
    document.getElementById(`function-${i}`)?.scrollIntoView({ block: 'nearest' });
  }

  // Another tab changed the library: its records are read again, the selection kept by id.
  private async reloadFunctions(): Promise<void> {
    const keep = this.functions[this.selected]?.id;
    const fresh = await this.storage.functions();
    // What this tab could not store yet stays in its list.
    const unsaved = this.functions.filter((f) => (f as StoredFunction & { unsaved?: boolean }).unsaved);
    this.functions = [...fresh, ...unsaved.filter((u) => !fresh.some((f) => f.id === u.id))];
    this.selected = keep ? this.functions.findIndex((f) => f.id === keep) : -1;
    this.fillFunctionList();
  }

  private async addFunction(): Promise<void> {
    const name = $<HTMLInputElement>('new-name').value;
    const definition = $<HTMLInputElement>('new-definition').value;
    if (!(await this.acceptFunctionText(name, definition))) return;
    const f: StoredFunction = { id: newFunctionId(), order: Date.now() + Math.random(), name, definition };
    this.functions.push(f);
    this.fillFunctionList();
    $<HTMLInputElement>('new-name').value = '';
    $<HTMLInputElement>('new-definition').value = '';
    if (!(await this.storage.addFunctions([f]))) (f as StoredFunction & { unsaved?: boolean }).unsaved = true;
  }

  // The window's refusals and its warning, worded in the page's language.
  private async acceptFunctionText(name: string, definition: string): Promise<boolean> {
    const refusal = await this.engine.call('checkFunction', name, definition);
    if (refusal) {
      const what = refusal.field === 0 ? t('Ime funkcije') : t('Definicija funkcije');
      let text: string;
      if (refusal.kind === 'control') text = t('%1 sadrži %2 na mjestu %3; takav znak datoteke funkcija ne mogu sačuvati.', what, characterName(refusal.character), refusal.position);
      else if (refusal.kind === 'notInCp1250') text = t('%1 sadrži znak %2 na mjestu %3, kojeg nema u kodnoj stranici 1250 u kojoj se funkcije spremaju.', what, characterName(refusal.character), refusal.position);
      else text = t('%1 ima %2 znakova; najviše je %3.', what, refusal.length, refusal.max);
      await messageBox(text + ' ' + t('Funkcija nije dodana.'), t('Greška'));
      return false;
    }
    const doubt = await this.engine.call('checkDefinition', definition);
    if (!doubt) return true;
    let text: string;
    if (doubt.kind === 'unclosedParenthesis') text = t('Zagrada „(“ na mjestu %1 nije zatvorena.', doubt.position);
    else if (doubt.kind === 'unopenedParenthesis') text = t('Zagrada „)“ na mjestu %1 nema svoju „(“.', doubt.position);
    else text = t('„%1“ na mjestu %2 nije ime nijedne operacije.', doubt.name, doubt.position);
    return (await messageBox(text + ' ' + t('Ipak dodati funkciju?'), t('Upozorenje'), ['yes', 'no'])) === 'yes';
  }

  private async deleteFunction(): Promise<void> {
    const f = this.functions[this.selected];
    if (!f) return;
    if ((await messageBox(t('Izbrisati funkciju?'), t('Zaista?'), ['ok', 'cancel'])) !== 'ok') return;
    this.functions = this.functions.filter((g) => g.id !== f.id);
    this.selected = -1;
    this.fillFunctionList();
    await this.storage.deleteFunction(f.id);
  }

  private async evaluate(): Promise<void> {
    const f = this.functions[this.selected];
    if (!f) {
      await messageBox(t('Nije odabrana nijedna funkcija!'), t('Greška'));
      return;
    }
    await this.refreshing;
    const target = this.active;
    const history = this.settings.history;
    const name = t('Funkcija ') + f.name;
    const args = this.args.map((a) => a.value);
    const s = this.wordSettings();
    await this.command(name, () => this.engine.run(name, 'evaluate', f.name, f.definition, args, s), async (r) => {
      r.log.forEach((l) => this.appendLog(l));
      await this.writeResult(target, r.text, r.historyLine, history, s.aa);
    });
  }

  // ---------------------------------------------------------------------------------------
  // The log

  private appendLog(line: string): void {
    this.log.push(line);
    const div = document.createElement('div');
    div.textContent = shownLine(line);
    $('log').append(div);
    $('log').scrollTop = $('log').scrollHeight;
    this.scheduleSession();
  }

  private showLog(): void {
    $('log').replaceChildren(
      ...this.log.map((l) => {
        const div = document.createElement('div');
        div.textContent = shownLine(l);
        return div;
      }),
    );
  }

  // ---------------------------------------------------------------------------------------
  // The desktop's files

  private async importLibrary(): Promise<void> {
    const files = await chooseFiles('.txt,text/plain', true);
    if (!files.length) return;
    const names = files.find((f) => f.name.toLowerCase() === 'names.txt');
    const funcs = files.find((f) => f.name.toLowerCase() === 'funcs.txt');
    if (!names || !funcs) {
      await messageBox(t('Odaberite oba dokumenta, names.txt i funcs.txt.'), 'Trel kalkulator');
      return;
    }
    const r = await this.engine.call('importLibrary', names.bytes, funcs.bytes);
    for (const m of r.messages) await messageBox(m, 'Trel kalkulator');
    // The imported functions join the library after those it holds: nothing is replaced.
    const base = Date.now();
    const added: StoredFunction[] = r.names.map((name, i) => ({ id: newFunctionId(), order: base + i / (r.names.length + 1), name, definition: r.definitions[i] }));
    this.functions.push(...added);
    this.fillFunctionList();
    if (!(await this.storage.addFunctions(added))) added.forEach((f) => ((f as StoredFunction & { unsaved?: boolean }).unsaved = true));
    this.note(t('Uvezeno funkcija: %1.', added.length), NOTE_MS);
  }

  private async exportLibrary(): Promise<void> {
    const r = await this.engine.call('exportLibrary', this.functions.map((f) => f.name), this.functions.map((f) => f.definition));
    download('names.txt', r.names, 'text/plain;charset=windows-1250');
    download('funcs.txt', r.funcs, 'text/plain;charset=windows-1250');
  }

  private iniSettings(): IniSettings {
    const s = this.settings;
    return { alfa: s.alfa, omega: s.omega, aa: s.aa, history: s.history, skrati: s.skrati, slika: s.slika, sesija: s.sesija, jezik: language() };
  }

  private async importIni(): Promise<void> {
    const [file] = await chooseFiles('.ini', false);
    if (!file) return;
    const r = await this.engine.call('readIni', file.bytes);
    // Kept whole, so that an export writes the settings into it and keeps what else it holds.
    void this.storage.setValue('quor.ini', file.bytes);
    const wasCompact = this.settings.aa;
    this.settings = { ...this.settings, alfa: r.alfa, omega: r.omega, aa: r.aa, history: r.history, skrati: r.skrati, slika: r.slika, sesija: r.sesija, jezik: r.jezik === 'en' ? 'en' : 'hr' };
    if (wasCompact !== this.settings.aa) {
      const texts = await Promise.all(this.slots.map((s) => this.engine.call('notation', s.field.text, this.settings.aa)));
      this.slots.forEach((s, i) => s.field.setText(texts[i]));
    }
    this.saveSettings();
    this.setLanguage(this.settings.jezik ?? 'hr');
    this.showPicture(this.settings.slika);
    await this.showAlphabet();
    await this.refresh();
  }

  private async exportIni(): Promise<void> {
    const old = await this.storage.value<Uint8Array>('quor.ini').catch(() => undefined);
    const bytes = await this.engine.call('writeIni', this.iniSettings(), old ?? null);
    download('quor.ini', bytes, 'text/plain;charset=windows-1250');
  }

  // ---------------------------------------------------------------------------------------
  // The word picture

  private showPicture(on: boolean): void {
    this.settings.slika = on;
    $('picture-panel').hidden = !on;
    this.saveSettings();
    this.act(this.updatePicture());
  }

  private async updatePicture(): Promise<void> {
    if (this.settings.slika && this.slots.length) await this.picture.update();
  }

  private async savePicture(): Promise<void> {
    if (!this.settings.slika) this.showPicture(true);
    await this.updatePicture();
    const svg = this.picture.svg();
    if (svg === null) return;
    const png = await this.picture.png();
    if (png) download(`${t('slika-rijeci')}.png`, png, 'image/png');
    download(`${t('slika-rijeci')}.svg`, svg, 'image/svg+xml');
  }

  // ---------------------------------------------------------------------------------------
  // The session

  private scheduleSession(): void {
    if (!this.slots.length) return;
    clearTimeout(this.sessionTimer);
    this.sessionTimer = window.setTimeout(() => void this.saveSession(), SESSION_DELAY_MS);
  }

  private async saveSession(): Promise<void> {
    if (!this.settings.sesija) {
      await this.storeSession(null);
      return;
    }
    const session: StoredSession = {
      operands: this.slots.map((s) => ({ text: s.field.text, history: s.history })),
      active: this.active,
      args: this.args.map((a) => a.value),
      log: this.log,
    };
    await this.storeSession(session);
  }

  // In the worker: the page's thread only hands the session over.
  private async storeSession(session: StoredSession | null): Promise<void> {
    try {
      const texts = session ? session.operands.map((o) => o.text) : ['', '', ''];
      const rest = session ? { ...session, operands: session.operands.map((o) => ({ ...o, text: '' })) } : null;
      await this.engine.call('storeSession', texts[0], texts[1], texts[2], rest);
    } catch (e) {
      this.storage.onFailure?.((e as Error).message);
    }
  }

  private async restoreSession(): Promise<void> {
    const s = await this.storage.value<StoredSession | null>('session').catch(() => null);
    if (!s) return;
    s.operands.forEach((o, i) => {
      if (!this.slots[i]) return;
      this.slots[i].field.setText(o.text);
      this.slots[i].history = [...o.history];
    });
    s.args.forEach((a, i) => {
      if (this.args[i]) this.args[i].value = a;
    });
    this.log = [...s.log];
    this.active = Math.min(Math.max(0, s.active), SLOT_COUNT - 1);
    this.slots[this.active].field.input.focus();
  }

  // What the user started and has not ended yet: a dialog's answer, a file, a command.
  private readonly actions = new Set<Promise<unknown>>();

  private act(p: Promise<unknown>): void {
    this.actions.add(p);
    p.catch((e) => this.showError(e)).finally(() => this.actions.delete(p));
  }

  // For tests and tools: resolves when no command runs and every refresh and save has ended.
  async idle(): Promise<void> {
    for (;;) {
      while (this.engine.busy || this.actions.size > 0) await new Promise((r) => setTimeout(r, 20));
      const current = this.refreshing;
      await current;
      if (current === this.refreshing && !this.engine.busy && this.actions.size === 0) break;
    }
    clearTimeout(this.sessionTimer);
    await this.saveSession();
  }

  // ---------------------------------------------------------------------------------------
  // Messages

  private note(text: string, ms: number): void {
    const el = $('notice');
    el.textContent = text;
    el.hidden = false;
    clearTimeout(this.noteTimer);
    if (ms > 0) this.noteTimer = window.setTimeout(() => (el.hidden = true), ms);
  }

  private async showError(e: unknown): Promise<void> {
    const message = e instanceof Error ? e.message : String(e);
    await messageBox(message, t('Greška'));
  }

  // A new version waits until the user takes it: then it takes over and the page loads anew,
  // all of it from the new version.
  private watchServiceWorker(): void {
    if (!('serviceWorker' in navigator)) return;
    const offer = (waiting: ServiceWorker) => {
      const el = $('notice');
      el.replaceChildren(t('Nova inačica stranice je spremna.') + ' ');
      const b = document.createElement('button');
      b.type = 'button';
      b.id = 'take-new-version';
      b.textContent = t('Učitaj novu inačicu');
      b.addEventListener('click', () => {
        takingOver = true;
        waiting.postMessage('take-over');
      });
      el.append(b);
      el.hidden = false;
    };
    // Only a version the user took reloads the page; the first visit's worker taking control
    // changes nothing the page runs.
    let takingOver = false;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (!takingOver) return;
      takingOver = false;
      location.reload();
    });
    void navigator.serviceWorker.register('sw.js', { type: 'module' }).then((reg) => {
      if (reg.waiting && navigator.serviceWorker.controller) offer(reg.waiting);
      reg.addEventListener('updatefound', () => {
        const w = reg.installing;
        w?.addEventListener('statechange', () => {
          if (w.state === 'installed' && navigator.serviceWorker.controller) offer(w);
        });
      });
    });
  }
}

// How the user reads an offending character: controls by their names, others as themselves.
function characterName(c: number): string {
  if (c === 0x09) return t('TAB');
  if (c === 0x0a) return t('prijelom retka (LF)');
  if (c === 0x0d) return t('prijelom retka (CR)');
  const code = 'U+' + c.toString(16).toUpperCase().padStart(4, '0');
  if (c < 0x20 || (c >= 0x7f && c <= 0x9f) || c === 0x2028 || c === 0x2029) return t('kontrolni znak %1', code);
  return t('„%1“ (%2)', String.fromCodePoint(c), code);
}

// For the tests and the curious: the page's state, read only.
const page = new Page();
(window as unknown as { trelPage: Page }).trelPage = page;
void page.start();
