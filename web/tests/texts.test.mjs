// Every text the page shows in Croatian has its English: from the window's translation file or
// from the page's own few. A text missing from both would stay Croatian on the English page.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { readTranslations } from '../app/build.mjs';
import { repoDir, webDir } from './harness.mjs';

const src = join(webDir, 'app', 'src');
const english = readTranslations(join(repoDir, 'window', 'translations', 'trel_en.ts'));
const i18n = readFileSync(join(src, 'i18n.ts'), 'utf8');
const pageTexts = new Set([...i18n.matchAll(/^ {2}'((?:[^'\\]|\\.)*)':/gm)].map((m) => m[1]));

// t('…') calls, and the texts kept in arrays for t() (the measures' meanings, the count forms).
function shownTexts(code) {
  const texts = [...code.matchAll(/\bt\(\s*'((?:[^'\\]|\\.)*)'/g)].map((m) => m[1]);
  for (const block of code.matchAll(/const (?:MEASURE_MEANINGS|forms|stages)[^=]*= [[{]([\s\S]*?)[\]}];/g)) {
    texts.push(...[...block[1].matchAll(/'((?:[^'\\]|\\.)*)'(?!:)/g)].map((m) => m[1]));
  }
  return texts.map((t) => t.replace(/\\'/g, "'"));
}

test('every Croatian text of the page has its English', () => {
  const missing = [];
  let seen = 0;
  for (const file of readdirSync(src).filter((f) => f.endsWith('.ts'))) {
    for (const text of shownTexts(readFileSync(join(src, file), 'utf8'))) {
      seen++;
      if (!(text in english) && !pageTexts.has(text)) missing.push(`${file}: ${text}`);
    }
  }
  assert.ok(seen > 100, `only ${seen} texts found: the scan no longer sees the page's texts`);
  assert.deepEqual(missing, []);
});

test('the translation file is read with its entities and skips unfinished entries', () => {
  assert.equal(english['&Unarne operacije'], '&Unary operations');
  assert.equal(english['Zagrada „(“ na mjestu %1 nije zatvorena.'] !== undefined, true);
  assert.ok(!Object.values(english).includes(''));
});

test('the change notes of “Što je novo?” have their English', () => {
  const notes = [...readFileSync(join(repoDir, 'window', 'about_notes.h'), 'utf8').matchAll(/QT_TRANSLATE_NOOP\("trel::TForm2",\s*"((?:[^"\\]|\\.)*)"\)/g)].map((m) => JSON.parse(`"${m[1]}"`));
  assert.ok(notes.length > 10);
  assert.deepEqual(notes.filter((n) => !(n in english)), []);
});
