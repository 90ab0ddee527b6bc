// The page's two languages. Texts are written in Croatian, as in the window, and looked up by
// that text: English comes from the window's own translation file (built into gen/en.json), and
// the few texts only the page has are translated in pageTexts below.
import windowEnglish from './gen/en.json';

export type Language = 'hr' | 'en';

// Texts the window does not have: the browser's counterparts of its dialogs and files.
const pageTexts: Record<string, string> = {
  'Stranica ne radi: modul računa nije se učitao (%1).': 'The page cannot work: the engine module did not load (%1).',
  'Spremište preglednika je puno ili odbija spremanje (%1); promjena ostaje na ovoj stranici dok je ne zatvorite.':
    'The browser storage is full or refuses to save (%1); the change stays on this page until you close it.',
  'Uvezi funkcije (names.txt i funcs.txt)…': 'Import functions (names.txt and funcs.txt)…',
  'Izvezi funkcije (names.txt i funcs.txt)': 'Export functions (names.txt and funcs.txt)',
  'Uvezi postavke (quor.ini)…': 'Import settings (quor.ini)…',
  'Izvezi postavke (quor.ini)': 'Export settings (quor.ini)',
  'Uvezeno funkcija: %1.': 'Functions imported: %1.',
  'Odaberite oba dokumenta, names.txt i funcs.txt.': 'Choose both files, names.txt and funcs.txt.',
  'Nova inačica stranice je spremna.': 'A new version of the page is ready.',
  'Učitaj novu inačicu': 'Load the new version',
  'Druga kartica promijenila je funkcije.': 'Another tab changed the functions.',
  'U redu': 'OK',
  'Odustani': 'Cancel',
  'Da': 'Yes',
  'Ne': 'No',
  'Otvori popis povijesti': 'Open the history list',
  'Pokreni': 'Run',
  'Zatvori': 'Close',
  'Mjere operanda %1': 'Measures of operand %1',
  'Aktivni operand': 'Active operand',
  'Izbornik': 'Menu',
  'Pomoć za preglednik': 'Help for the browser',
  'Tipka u pregledniku: %1': 'Key in the browser: %1',
  'Strelice, Page Up, Page Down, Home i End biraju slovo slike; Enter ga označi u operandu.':
    'The arrows, Page Up, Page Down, Home and End choose a letter of the picture; Enter selects it in the operand.',
  'slika se nije dala sastaviti': 'the picture could not be made',
  'Preglednik nije dao pročitati međuspremnik; zalijepite još jednom.': 'The browser did not let the page read the clipboard; paste once more.',
};

let current: Language = 'hr';

export function language(): Language {
  return current;
}

export function setLanguage(lang: Language): void {
  current = lang;
  document.documentElement.lang = lang;
}

// The language of a first visit: the browser's first language that the page has.
export function browserLanguage(): Language {
  for (const l of navigator.languages ?? [navigator.language]) {
    const base = l.toLowerCase().split('-')[0];
    if (base === 'hr' || base === 'bs' || base === 'sr') return 'hr';
    if (base === 'en') return 'en';
  }
  return 'en';
}

const english = windowEnglish as Record<string, string>;

export function t(croatian: string, ...args: (string | number)[]): string {
  let text = croatian;
  if (current === 'en') text = english[croatian] ?? pageTexts[croatian] ?? croatian;
  // %1..%9 as Qt's arg() fills them: each number once, in the order of the arguments.
  return text.replace(/%([1-9])/g, (m, n: string) => {
    const v = args[Number(n) - 1];
    return v === undefined ? m : String(v);
  });
}

// A menu caption with its accelerator: "&Program" gives the text and the letter.
export function caption(text: string): { label: string; key: string | null } {
  const i = text.indexOf('&');
  if (i < 0 || i + 1 >= text.length) return { label: text, key: null };
  return { label: text.slice(0, i) + text.slice(i + 1), key: text[i + 1].toLowerCase() };
}

// "9 999 992": groups of three digits, as Croatian writes large numbers.
export function grouped(n: number): string {
  return String(n).replace(/\B(?=(\d{3})+(?!\d))/g, ' ');
}

// Seconds with one decimal: the decimal comma in Croatian, the point in English.
export function seconds(ms: number): string {
  const s = (ms / 1000).toFixed(1);
  return (current === 'hr' ? s.replace('.', ',') : s) + ' s';
}
