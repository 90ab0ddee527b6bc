// The page end to end in headless Chromium: real key presses, real storage, a real service
// worker. Results are checked against the native trelc where it can compute them, so that the
// page's wiring (which operand, which code, which notation) is checked by an independent build.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { launch, openPage, repoDir, serve, webDir } from './harness.mjs';

const trelc = resolve(process.env.TREL_TRELC ?? join(repoDir, 'build', 'bin', 'trelc'));
const haveTrelc = existsSync(trelc);

function native(args, input) {
  return execFileSync(trelc, ['--encoding', 'utf-8', ...args], { input }).toString('utf8').replace(/\n$/, '');
}

let server;
before(async () => {
  server = await serve();
});
after(async () => {
  await server?.close();
});

// A browser of its own and the page open in it.
async function freshPage(options) {
  const browser = await launch(options);
  return { browser, page: await openPage(browser.context, server.url) };
}

async function idle(page) {
  await page.evaluate(() => window.trelPage.idle());
}

async function setOperand(page, n, text) {
  await page.fill(`#combo${n}`, text);
  await idle(page);
}

// Adds a function through the page's own boxes and button.
async function addFunction(page, name, definition) {
  await page.fill('#new-name', name);
  await page.fill('#new-definition', definition);
  await page.click('#add');
  await idle(page);
}

// Until the service worker has cached the site and serves this page.
async function untilControlled(page) {
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r, { once: true }));
    }
  });
}

const operand = (page, n) => page.inputValue(`#combo${n}`);
const history = (page, n) => page.$$eval(`#history${n} li`, (lis) => lis.map((li) => li.textContent));

// Opens the menu bar with F10, goes `right` menus on, opens it and runs its item `down` places
// below the first: the way a keyboard user reaches every command.
async function menuByKeys(page, right, down, { submenuDown = null } = {}) {
  await page.keyboard.press('F10');
  for (let i = 0; i < right; i++) await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowDown');
  for (let i = 0; i < down; i++) await page.keyboard.press('ArrowDown');
  if (submenuDown !== null) {
    await page.keyboard.press('ArrowRight');
    for (let i = 0; i < submenuDown; i++) await page.keyboard.press('ArrowDown');
  }
  await page.keyboard.press('Enter');
  await idle(page);
}

async function menuLabels(page, right) {
  await page.keyboard.press('F10');
  for (let i = 0; i < right; i++) await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowDown');
  const labels = await page.$$eval('.menu li[role^="menuitem"] .label', (els) => els.map((e) => e.textContent));
  await page.keyboard.press('Escape');
  await page.keyboard.press('Escape');
  return labels;
}

describe('a session through every menu by keyboard', () => {
  let browser;
  let page;
  before(async () => {
    browser = await launch({ locale: 'hr-HR' });
    page = await openPage(browser.context, server.url);
  });
  after(async () => browser.close());

  test('every unary operation from its menu item gives trelc’s result, with its history line', { skip: !haveTrelc && 'trelc not built' }, async () => {
    const labels = await menuLabels(page, 2);
    const unary = native(['--list'])
      .split('\n')
      .map((l) => l.split('\t'))
      .filter((f) => f[1] === '1');
    assert.equal(labels.length, unary.length, 'one menu item per unary operation');
    const word = 'abcaDbeczzA';
    for (let k = 0; k < unary.length; k++) {
      const [name, , label] = unary[k];
      await setOperand(page, 1, word);
      await page.focus('#combo1');
      await menuByKeys(page, 2, k);
      const expected = native(['--aa', '1', '--skrati', '1', `${name}(1)`, word]);
      assert.equal(await operand(page, 1), expected, `${name} on ${word}`);
      const [line] = await history(page, 1);
      assert.ok(line.startsWith(`${label}(`) && line.endsWith(`=${expected}`), `history line of ${name}: ${line}`);
    }
  });

  test('every binary operation takes operands 1 and 2 and writes operand 3', { skip: !haveTrelc && 'trelc not built' }, async () => {
    const binary = native(['--list'])
      .split('\n')
      .map((l) => l.split('\t'))
      .filter((f) => f[1] === '2');
    assert.ok(binary.length >= 13);
    await setOperand(page, 1, 'abcBa');
    await setOperand(page, 2, 'cabd');
    for (let k = 0; k < binary.length; k++) {
      const [name] = binary[k];
      await page.focus('#combo2');
      await menuByKeys(page, 3, k);
      assert.equal(await operand(page, 3), native(['--aa', '1', '--skrati', '1', `${name}(1,2)`, 'abcBa', 'cabd']), name);
      assert.equal(await operand(page, 1), 'abcBa');
      assert.equal(await operand(page, 2), 'cabd');
    }
  });

  test('the options of the Edit menu change what the commands do', async () => {
    const editItems = await menuLabels(page, 1);
    const at = (label) => {
      const i = editItems.indexOf(label);
      assert.ok(i >= 0, `${label} in ${editItems}`);
      return i;
    };
    await setOperand(page, 1, 'abba');
    await page.focus('#combo1');
    const before = (await history(page, 1)).length;
    // History writing off: the result comes, no line is written.
    await menuByKeys(page, 1, at('Pisanje povijesti'));
    await page.keyboard.press('Control+E');
    await idle(page);
    assert.equal((await history(page, 1)).length, before);
    await menuByKeys(page, 1, at('Pisanje povijesti'));
    // Automatic shortening off: "abcba" reversed keeps its five letters ("aba" with it on).
    await menuByKeys(page, 1, at('Automatsko skraćivanje'));
    await setOperand(page, 1, 'abcba');
    await page.keyboard.press('Control+E');
    await idle(page);
    assert.equal(await operand(page, 1), 'abcba');
    await menuByKeys(page, 1, at('Automatsko skraćivanje'));
    // aa=A off writes every operand in full notation.
    await setOperand(page, 1, 'aBc');
    await menuByKeys(page, 1, at('aa=A'));
    assert.equal(await operand(page, 1), 'abbc');
    await menuByKeys(page, 1, at('aa=A'));
    assert.equal(await operand(page, 1), 'aBc');
    // V evaluation writes a history line only.
    await menuByKeys(page, 1, at('V  evaluacija'));
    assert.match((await history(page, 1))[0], /^V\(abbc\)=/);
    assert.equal(await operand(page, 1), 'aBc');
  });

  test('histories: a pick restores its result, copy and delete by menu', async () => {
    await setOperand(page, 1, 'abc');
    await page.focus('#combo1');
    await page.keyboard.press('Control+E');
    await idle(page);
    await setOperand(page, 1, 'xyz');
    await page.focus('#combo1');
    await page.keyboard.press('Alt+ArrowDown');
    await page.keyboard.press('Enter');
    await idle(page);
    assert.equal(await operand(page, 1), 'cba');
    const editItems = await menuLabels(page, 1);
    await menuByKeys(page, 1, editItems.indexOf('Copy povijest'), { submenuDown: 0 });
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    assert.ok(copied.endsWith('\r\n') && copied.split('\r\n')[0] === 'cba', JSON.stringify(copied.slice(0, 80)));
    await menuByKeys(page, 1, editItems.indexOf('Izbriši povijest'), { submenuDown: 3 });
    for (const n of [1, 2, 3]) assert.deepEqual(await history(page, n), []);
  });

  test('dragging an operand onto another swaps the two words', async () => {
    await setOperand(page, 1, 'abc');
    await setOperand(page, 3, 'xyz');
    await page.dragAndDrop('#drag1', '#panel3');
    await idle(page);
    assert.equal(await operand(page, 1), 'xyz');
    assert.equal(await operand(page, 3), 'abc');
  });

  test('characters outside the alphabet are dropped and counted', async () => {
    await page.selectOption('#omega', 'e');
    await idle(page);
    await setOperand(page, 1, 'abcxyzd!');
    assert.equal(await operand(page, 1), 'abcd');
    assert.match(await page.textContent('#notice'), /Izostavljeno 4 znaka izvan abecede/);
    await page.selectOption('#omega', 'z');
    await idle(page);
  });

  test('the language switch changes every text at once and is remembered', async () => {
    const items = await menuLabels(page, 0);
    await menuByKeys(page, 0, items.indexOf('Jezik / Language'), { submenuDown: 1 });
    assert.equal(await page.textContent('#menu-unary'), 'Unary operations');
    assert.equal(await page.getAttribute('#combo1', 'aria-label'), 'Operand 1');
    assert.equal(await page.getAttribute('html', 'lang'), 'en');
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]');
    assert.equal(await page.textContent('#menu-binary'), 'Binary operations');
    const en = await menuLabels(page, 0);
    await menuByKeys(page, 0, en.indexOf('Jezik / Language'), { submenuDown: 0 });
    assert.equal(await page.textContent('#menu-binary'), 'Binarne operacije');
  });

  test('“Što je novo?” shows the window’s change notes', async () => {
    const items = await menuLabels(page, 0);
    await page.keyboard.press('F10');
    await page.keyboard.press('ArrowDown');
    for (let i = 0; i < items.indexOf('Što je novo?'); i++) await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#message[open]');
    assert.match(await page.textContent('#message-text'), /^2026-12-14 {2}jezgra: riječi, abeceda, kompaktni zapis,\n/);
    await page.keyboard.press('Escape');
    await page.waitForSelector('#message:not([open])', { state: 'attached' });
  });

  test('no script error on the way', () => {
    assert.deepEqual(page.errors, []);
  });
});

describe('user functions', () => {
  let browser;
  let page;
  before(async () => {
    browser = await launch();
    page = await openPage(browser.context, server.url);
  });
  after(async () => browser.close());

  async function add(name, definition, answer) {
    await page.fill('#new-name', name);
    await page.fill('#new-definition', definition);
    await page.focus('#add');
    await page.keyboard.press('Enter');
    if (answer) {
      await page.waitForSelector('#message[open]');
      const text = await page.textContent('#message-text');
      await page.click(`#message-buttons button[data-answer="${answer}"]`);
      await page.waitForSelector('#message:not([open])', { state: 'attached' });
      await idle(page);
      return text;
    }
    await idle(page);
    return null;
  }
  const names = () => page.$$eval('#function-list li', (lis) => lis.map((l) => l.textContent));

  test('added, evaluated into the active operand with the log, deleted', { skip: !haveTrelc && 'trelc not built' }, async () => {
    await add('obrat', 'e(.(1,2))');
    assert.deepEqual(await names(), ['obrat']);
    await page.fill('#arg1', 'abc');
    await page.fill('#arg2', 'dBe');
    await page.focus('#combo2');
    await page.focus('#function-list');
    await page.keyboard.press('ArrowDown');
    assert.equal(await page.inputValue('#def-text'), 'e(.(1,2))');
    await page.keyboard.press('Enter');
    await idle(page);
    const expected = native(['e(.(1,2))', 'abc', 'dBe']);
    assert.equal(await operand(page, 2), expected);
    assert.equal((await history(page, 2))[0], `obrat(abc, dBe)=${expected}`);
    const log = await page.$$eval('#log div', (d) => d.map((x) => x.textContent));
    assert.ok(log.length >= 2, log.join('|'));
    await page.focus('#function-list');
    await page.keyboard.press('Delete');
    await page.waitForSelector('#message[open]');
    await page.keyboard.press('Enter');
    await idle(page);
    assert.deepEqual(await names(), []);
  });

  test('the window’s warnings: refused when the user says no, added when yes', async () => {
    const unclosed = await add('a', 'e(.(1,2)', 'no');
    assert.match(unclosed, /Zagrada „\(“ na mjestu 2 nije zatvorena\. Ipak dodati funkciju\?/);
    assert.deepEqual(await names(), []);
    const unknown = await add('b', 'xyz(1)', 'yes');
    assert.match(unknown, /„xyz“ na mjestu 1 nije ime nijedne operacije/);
    assert.deepEqual(await names(), ['b']);
  });

  test('evaluating with no function selected says so', async () => {
    await page.evaluate(() => document.getElementById('function-list').blur());
    await page.click('#evaluate');
    await page.waitForSelector('#message[open]');
    assert.equal(await page.textContent('#message-text'), 'Nije odabrana nijedna funkcija!');
    await page.keyboard.press('Escape');
  });
});

describe('long work', () => {
  let browser;
  let page;
  before(async () => {
    browser = await launch();
    page = await openPage(browser.context, server.url);
  });
  after(async () => browser.close());

  const randomWord = (n, seed) => {
    let x = seed;
    let w = '';
    for (let i = 0; i < n; i++) {
      x = (x * 1103515245 + 12345) & 0x7fffffff;
      w += String.fromCharCode(97 + (x % 26));
    }
    return w;
  };

  test('Escape stops a long multiplication: the indicator showed it, nothing changed', async () => {
    const a = randomWord(30000, 1);
    const b = randomWord(30000, 2);
    await setOperand(page, 1, a);
    await setOperand(page, 2, b);
    await setOperand(page, 3, 'abc');
    const measures = await page.$$eval('.measure', (m) => m.map((x) => x.value));
    await page.focus('#combo1');
    await page.keyboard.press('Control+Alt+S');
    await page.waitForSelector('#status:not([hidden])', { timeout: 5000 });
    assert.match(await page.textContent('#command-label'), /^Binarna operacija \*s: .* · \d+,\d s$/);
    await page.keyboard.press('Escape');
    await idle(page);
    assert.equal(await page.isHidden('#status'), true);
    assert.equal(await operand(page, 3), 'abc');
    assert.deepEqual(await history(page, 3), []);
    assert.deepEqual(await page.$$eval('.measure', (m) => m.map((x) => x.value)), measures);
    const log = await page.$$eval('#log div', (d) => d.map((x) => x.textContent));
    assert.equal(log.at(-1), 'Izračun je prekinut (Binarna operacija *s); ništa nije promijenjeno.');
    // The next command runs on a fresh worker.
    await setOperand(page, 1, 'abc');
    await page.focus('#combo1');
    await page.keyboard.press('Control+E');
    await idle(page);
    assert.equal(await operand(page, 1), 'cba');
  });

  test('a paste inside a word: what is outside the alphabet dropped and counted, the caret after the pasted letters', async () => {
    await setOperand(page, 1, 'abcd');
    await page.evaluate(() => navigator.clipboard.writeText('xč€y'));
    await page.focus('#combo1');
    await page.keyboard.press('Home');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('Control+V');
    await idle(page);
    assert.equal(await operand(page, 1), 'abxycd');
    assert.match(await page.textContent('#notice'), /Izostavljeno 2 znaka izvan abecede/);
    assert.deepEqual(await page.$eval('#combo1', (el) => [el.selectionStart, el.selectionEnd]), [4, 4]);
  });

  test('a pasted word of ten million letters shows its ends around the count', async () => {
    const n = 10_000_000;
    await page.evaluate((n) => navigator.clipboard.writeText('ab'.repeat(n / 2 - 2) + 'x!cdcd'), n);
    await page.fill('#combo1', '');
    await page.focus('#combo1');
    await page.keyboard.press('Control+V');
    await idle(page);
    const word = 'ab'.repeat(n / 2 - 2) + 'xcdcd';
    assert.equal(await operand(page, 1), `${word.slice(0, 24)}…[9 999 953 slova]…${word.slice(-24)}`);
    assert.equal(await page.inputValue('#m1-5'), String(n + 1));
    // Typing at the end goes to the word, not to the field's text.
    await page.keyboard.press('End');
    await page.keyboard.type('e');
    await idle(page);
    assert.ok((await operand(page, 1)).endsWith('xcdcde'));
    assert.equal(await page.inputValue('#m1-5'), String(n + 2));
    // The viewer shows the whole word in numbered lines, the last one with the typed letter.
    await page.keyboard.press('Alt+Shift+R');
    await page.waitForSelector('#viewer[open]');
    // Opened at the caret, as the window's viewer is: the typed letter, marked.
    assert.equal(await page.textContent('#viewer mark'), 'e');
    assert.match(await page.$eval('#viewer mark', (m) => m.parentElement.textContent), /^\s*10000001 {2}de$/);
    await page.$eval('#viewer-lines', (el) => (el.scrollTop = 0));
    await page.waitForFunction(() => /^\s+1 {2}(ab){50}$/.test(document.querySelector('.viewer-row')?.textContent ?? ''));
    await page.keyboard.press('Escape');
    await page.waitForSelector('#viewer:not([open])', { state: 'attached' });
    // Copy mjere with Shift gives the names above the values.
    const edit = await menuLabels(page, 1);
    await page.keyboard.press('F10');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowDown');
    for (let i = 0; i < edit.indexOf('Copy mjere'); i++) await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Shift+Enter');
    await idle(page);
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    assert.equal(copied.split('\r\n')[0], 'λs\tλp\tλ\tΔ\tΞ\tN');
    assert.equal(copied.split('\r\n')[1].split('\t')[5], String(n + 2));
    // The picture's last letter is the typed one; a letter the field does not show is marked in
    // the viewer instead.
    await page.focus('#combo1');
    await page.keyboard.press('Alt+Shift+L');
    await idle(page);
    await page.focus('#picture');
    await page.keyboard.press('End');
    await idle(page);
    assert.equal(await page.getAttribute('#picture', 'aria-valuetext'), `Pozicija ${n + 2}: slovo e, vrijednost 101`);
    await page.keyboard.press('Home');
    await page.keyboard.press('PageUp');
    await idle(page);
    const p = 1 + Math.ceil((n + 2) / 20);
    assert.equal(await page.getAttribute('#picture', 'aria-valuetext'), `Pozicija ${p}: slovo b, vrijednost 98`);
    await page.keyboard.press('Enter');
    await page.waitForSelector('#viewer[open]');
    assert.equal(await page.textContent('#viewer mark'), 'b');
    assert.match(await page.$eval('#viewer mark', (m) => m.parentElement.textContent), new RegExp(`^\\s+${p - (p % 100) + 1} {2}(ab){50}$`));
    await page.keyboard.press('Escape');
  });
});

describe('the word picture', () => {
  let browser;
  let page;
  before(async () => ({ browser, page } = await freshPage()));
  after(async () => browser.close());

  // Compact letters stand for two, and the picture counts letters in full notation: positions 3
  // and 4 are both the operand's "C".
  const word = 'abCdzA';
  const full = word.replace(/[A-Z]/g, (c) => c.toLowerCase().repeat(2));
  // The window's line for letter p: its byte's value is its code here, all letters being ASCII.
  const named = (p) => `Pozicija ${p}: slovo ${full[p - 1]}, vrijednost ${full.charCodeAt(p - 1)}`;
  const selection = () => page.$eval('#combo1', (el) => [el.selectionStart, el.selectionEnd, document.activeElement === el]);

  test('the mouse names every letter in order, as the window does, and a click selects it in the operand', { skip: !haveTrelc && 'trelc not built' }, async () => {
    assert.equal(full.length, Number(/ExpandedLength=(\d+)/.exec(native(['--measures', word]))[1]), 'the positions are trelc’s N');
    await setOperand(page, 1, word);
    await page.focus('#combo1');
    await page.keyboard.press('Alt+Shift+L');
    await idle(page);
    const box = await page.locator('#picture').boundingBox();
    const seen = [];
    const xOf = new Map();
    for (let x = 1; x < box.width; x += 3) {
      await page.mouse.move(box.x + x, box.y + box.height / 2);
      await idle(page);
      const line = await page.textContent('#picture-info');
      const m = /^Pozicija (\d+):/.exec(line);
      if (!m) {
        assert.match(line, /^Riječ duljine 8; vrijednosti slova od a \(97\) do z \(122\)/, 'off the plot: the description');
        continue;
      }
      const p = Number(m[1]);
      assert.equal(line, named(p));
      assert.equal(await page.textContent('#picture-tip'), line);
      if (!xOf.has(p)) xOf.set(p, x);
      if (seen.at(-1) !== p) seen.push(p);
    }
    assert.deepEqual(seen, [...full].map((_, i) => i + 1), 'each letter once, left to right');
    await page.mouse.move(box.x + box.width / 2, box.y - 20);
    await idle(page);
    assert.equal(await page.isHidden('#picture-tip'), true);
    // Either half of "C" selects the "C".
    for (const p of [3, 4]) {
      await page.mouse.click(box.x + xOf.get(p) + 1, box.y + box.height / 2);
      await idle(page);
      assert.deepEqual(await selection(), [2, 3, true]);
    }
  });

  test('without a mouse: the keys move a marked letter, named as the slider’s value; Enter selects it', async () => {
    await page.focus('#picture');
    const state = () => page.$eval('#picture', (c) => [Number(c.getAttribute('aria-valuenow')), c.getAttribute('aria-valuetext'), document.getElementById('picture-info').textContent]);
    const cases = [
      ['Home', 1],
      ['ArrowRight', 2],
      ['ArrowUp', 3],
      ['ArrowRight', 4],
      ['ArrowLeft', 3],
      ['End', 8],
      ['ArrowRight', 8],
      ['PageDown', 7],
      ['Home', 1],
      ['ArrowDown', 1],
    ];
    for (const [key, p] of cases) {
      await page.keyboard.press(key);
      await idle(page);
      assert.deepEqual(await state(), [p, named(p), named(p)], `after ${key}`);
    }
    await page.keyboard.press('End');
    await page.keyboard.press('Enter');
    await idle(page);
    assert.deepEqual(await selection(), [5, 6, true], 'the last letter is the second of "A"');
    assert.deepEqual(page.errors, []);
  });
});

describe('the window’s areas', () => {
  test('F6 and Shift+F6 go round the areas in the window’s order, back to the active operand', async () => {
    const { browser, page } = await freshPage();
    try {
      // From the focus each row names, the key leads to the control it names.
      const go = async (rows, when) => {
        for (const [from, key, to] of rows) {
          await page.focus(`#${from}`);
          await page.keyboard.press(key);
          assert.equal(await page.evaluate(() => document.activeElement?.id ?? ''), to, `${key} from ${from}${when}`);
        }
      };
      const closed = [
        ['combo2', 'F6', 'function-list'],
        ['function-list', 'F6', 'log'],
        ['log', 'F6', 'alfa'],
        ['alfa', 'F6', 'combo2'],
        ['omega', 'Shift+F6', 'log'],
        ['log', 'Shift+F6', 'function-list'],
        ['arg3', 'Shift+F6', 'combo2'],
        ['combo2', 'Shift+F6', 'alfa'],
        ['add', 'F6', 'log'],
      ];
      await page.focus('#combo2');
      await go(closed, '');
      // With the word picture open it is the fifth area; from outside every area (the menu bar),
      // either key leads to the operands.
      await page.focus('#combo2');
      await page.keyboard.press('Alt+Shift+L');
      await idle(page);
      const open = [
        ['alfa', 'F6', 'picture'],
        ['picture', 'F6', 'combo2'],
        ['running-sum', 'Shift+F6', 'alfa'],
        ['combo2', 'Shift+F6', 'picture'],
        ['menu-unary', 'Shift+F6', 'combo2'],
      ];
      await go(open, ', the picture open');
    } finally {
      await browser.close();
    }
  });
});

describe('a browser that will not read the clipboard in a paste', () => {
  test('the user is told, nothing changes, and the next paste takes the event’s text', async () => {
    const browser = await launch();
    try {
      const page = await browser.context.newPage();
      await page.addInitScript(() => {
        navigator.clipboard.read = () => Promise.reject(new DOMException('Read permission denied.', 'NotAllowedError'));
      });
      await page.goto(server.url);
      await page.waitForSelector('body[data-ready="true"]');
      await setOperand(page, 1, 'ab');
      await page.evaluate(() => navigator.clipboard.writeText('cd!e'));
      await page.focus('#combo1');
      await page.keyboard.press('End');
      await page.keyboard.press('Control+V');
      await idle(page);
      assert.match(await page.textContent('#notice'), /Preglednik nije dao pročitati međuspremnik; zalijepite još jednom\./);
      assert.equal(await operand(page, 1), 'ab');
      await page.keyboard.press('Control+V');
      await idle(page);
      assert.equal(await operand(page, 1), 'abcde');
    } finally {
      await browser.close();
    }
  });
});

describe('storage', () => {
  test('a reload brings the session back', async () => {
    const browser = await launch();
    try {
      let page = await openPage(browser.context, server.url);
      await setOperand(page, 1, 'abc');
      await page.focus('#combo1');
      await page.keyboard.press('Control+E');
      await setOperand(page, 2, 'xyz');
      await page.fill('#arg3', 'argument');
      await page.focus('#combo2');
      await idle(page);
      await page.reload();
      await page.waitForSelector('body[data-ready="true"]');
      assert.equal(await operand(page, 1), 'cba');
      assert.equal(await operand(page, 2), 'xyz');
      assert.equal(await page.inputValue('#arg3'), 'argument');
      assert.deepEqual(await history(page, 1), ['E(abc)=cba']);
      assert.equal(await page.getAttribute('#panel2', 'aria-current'), 'true');
    } finally {
      await browser.close();
    }
  });

  test('two tabs on one library: both changes kept, each tab shows the other’s', async () => {
    const browser = await launch();
    try {
      const a = await openPage(browser.context, server.url);
      const b = await openPage(browser.context, server.url);
      await addFunction(a, 'prva', 'e(1)');
      await addFunction(b, 'druga', 'd(1)');
      const names = (p) => p.$$eval('#function-list li', (lis) => lis.map((l) => l.textContent));
      await a.waitForFunction(() => document.querySelectorAll('#function-list li').length === 2);
      await b.waitForFunction(() => document.querySelectorAll('#function-list li').length === 2);
      assert.deepEqual(await names(a), ['prva', 'druga']);
      assert.deepEqual(await names(b), ['prva', 'druga']);
      // A delete in one tab and an add in the other, at once.
      await a.click('#function-list li:first-child');
      await Promise.all([
        (async () => {
          await a.click('#delete-function');
          await a.click('#message-buttons button[data-answer="ok"]');
        })(),
        addFunction(b, 'treca', 'f(1)'),
      ]);
      await a.waitForFunction(() => [...document.querySelectorAll('#function-list li')].map((l) => l.textContent).join() === 'druga,treca');
      await b.waitForFunction(() => [...document.querySelectorAll('#function-list li')].map((l) => l.textContent).join() === 'druga,treca');
    } finally {
      await browser.close();
    }
  });

  test('storage that refuses says so and keeps the change in the page', async () => {
    const browser = await launch();
    try {
      const page = await openPage(browser.context, server.url);
      // The browser's quota, as a full disk gives it.
      await page.evaluate(() => {
        const put = IDBObjectStore.prototype.put;
        IDBObjectStore.prototype.put = function () {
          throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
        };
        window.restorePut = () => (IDBObjectStore.prototype.put = put);
      });
      await addFunction(page, 'ostaje', 'e(1)');
      assert.match(await page.textContent('#notice'), /Spremište preglednika je puno ili odbija spremanje \(QuotaExceededError/);
      assert.deepEqual(await page.$$eval('#function-list li', (l) => l.map((x) => x.textContent)), ['ostaje']);
      // Once the browser takes changes again, the kept one is stored with the next.
      await page.evaluate(() => window.restorePut());
      await addFunction(page, 'sljedeca', 'd(1)');
      await page.reload();
      await page.waitForSelector('body[data-ready="true"]');
      assert.deepEqual(await page.$$eval('#function-list li', (l) => l.map((x) => x.textContent)), ['ostaje', 'sljedeca']);
    } finally {
      await browser.close();
    }
  });
});

describe('versions', () => {
  test('a new version is taken whole, only when the user asks', async () => {
    const second = mkdtempSync(join(tmpdir(), 'trel-site-'));
    execFileSync(process.execPath, [join(webDir, 'app', 'build.mjs')], { env: { ...process.env, TREL_WEB_DIST: second, TREL_WEB_STAMP: 'second' } });
    const versionOf = (dir) => readFileSync(join(dir, 'version.txt'), 'utf8').trim();
    const browser = await launch();
    const own = await serve();
    try {
      const page = await openPage(browser.context, own.url);
      await untilControlled(page);
      own.setRoot(second);
      await page.reload();
      await page.waitForSelector('body[data-ready="true"]');
      // Still the first version, every file of it, while the second waits.
      await page.waitForSelector('#take-new-version', { timeout: 20_000 });
      assert.equal(await page.$('meta[name="trel-build"]'), null);
      assert.notEqual(await page.evaluate(() => fetch('version.txt').then((r) => r.text())), versionOf(second) + '\n');
      await page.click('#take-new-version');
      await page.waitForSelector('meta[name="trel-build"][content="second"]', { state: 'attached', timeout: 20_000 });
      await page.waitForSelector('body[data-ready="true"]');
      assert.equal((await page.evaluate(() => fetch('version.txt').then((r) => r.text()))).trim(), versionOf(second));
      // The old version's files are gone: nothing of it can be served again.
      assert.deepEqual(await page.evaluate(() => caches.keys()), [`trel-${versionOf(second)}`]);
      await setOperand(page, 1, 'abc');
      await page.focus('#combo1');
      await page.keyboard.press('Control+E');
      await idle(page);
      assert.equal(await operand(page, 1), 'cba');
    } finally {
      await browser.close();
      await own.close();
    }
  });
});

describe('offline', () => {
  test('after the first visit the page reloads and computes without the server', async () => {
    const browser = await launch();
    try {
      const page = await openPage(browser.context, server.url);
      await untilControlled(page);
      await browser.context.setOffline(true);
      await page.reload();
      await page.waitForSelector('body[data-ready="true"]');
      await setOperand(page, 1, 'abcd');
      await page.focus('#combo1');
      await page.keyboard.press('Control+E');
      await idle(page);
      assert.equal(await operand(page, 1), 'dcba');
      await browser.context.setOffline(false);
    } finally {
      await browser.close();
    }
  });
});

describe('accessibility and screenshots', () => {
  for (const [lang, locale] of [
    ['hr', 'hr-HR'],
    ['en', 'en-GB'],
  ]) {
    test(`axe finds no violations, and the ${lang} screenshot`, async () => {
      const browser = await launch({ locale });
      try {
        const page = await openPage(browser.context, server.url);
        await setOperand(page, 1, 'abcde');
        await setOperand(page, 2, 'zb');
        await page.focus('#combo1');
        await page.keyboard.press('Control+E');
        await idle(page);
        await addFunction(page, 'obrat', 'e(.(1,2))');
        await page.click('#function-list li:first-child');
        await page.fill('#arg1', 'abc');
        await page.fill('#arg2', 'de');
        // The word picture open, by its second key (the browser keeps Ctrl+L).
        await page.focus('#combo1');
        await page.keyboard.press('Alt+Shift+L');
        await idle(page);
        assert.equal(await page.isVisible('#picture-panel'), true);
        await page.addScriptTag({ path: join(webDir, 'node_modules', 'axe-core', 'axe.min.js') });
        const result = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
        assert.deepEqual(
          result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`),
          [],
        );
        // And with a menu open: the menus are part of the page too.
        await page.keyboard.press('F10');
        await page.keyboard.press('ArrowDown');
        const open = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
        assert.deepEqual(open.violations.map((v) => v.id), []);
        await page.keyboard.press('Escape');
        await page.focus('#combo1');
        await page.hover('#picture', { position: { x: 120, y: 60 } });
        await page.waitForFunction(() => /^(Pozicija|Position) 1:/.test(document.getElementById('picture-info').textContent));
        await page.screenshot({ path: join(repoDir, 'docs', `web-${lang}.png`) });
      } finally {
        await browser.close();
      }
    });
  }
});

describe('the desktop’s files', () => {
  test('names.txt and funcs.txt go both ways through trelc --library', { skip: !haveTrelc && 'trelc not built' }, async () => {
    const dir = mkdtempSync(join(tmpdir(), 'trel-library-'));
    // Code page 1250 with Croatian letters, CR LF, as the window writes them.
    const cp = (s) => Buffer.from([...s].map((c) => ({ 'č': 0xe8, 'š': 0x9a, 'ž': 0x9e, 'Č': 0xc8 })[c] ?? c.charCodeAt(0)));
    writeFileSync(join(dir, 'names.txt'), Buffer.concat([cp('obrat\r\n'), cp('čudo\r\n')]));
    writeFileSync(join(dir, 'funcs.txt'), Buffer.concat([cp('e(.(1,2))\r\n'), cp('skr(d(1))\r\n')]));
    const browser = await launch();
    try {
      const page = await openPage(browser.context, server.url);
      const chooser = page.waitForEvent('filechooser');
      const items = await menuLabels(page, 0);
      await page.keyboard.press('F10');
      await page.keyboard.press('ArrowDown');
      for (let i = 0; i < items.indexOf('Uvezi funkcije (names.txt i funcs.txt)…'); i++) await page.keyboard.press('ArrowDown');
      await page.keyboard.press('Enter');
      await (await chooser).setFiles([join(dir, 'names.txt'), join(dir, 'funcs.txt')]);
      await page.waitForFunction(() => document.querySelectorAll('#function-list li').length === 2);
      assert.deepEqual(await page.$$eval('#function-list li', (l) => l.map((x) => x.textContent)), ['obrat', 'čudo']);
      // Evaluated in the page as trelc evaluates the same file.
      await page.fill('#arg1', 'abcz');
      await page.click('#function-list li:nth-child(2)');
      await page.focus('#combo1');
      await page.click('#evaluate');
      await idle(page);
      assert.equal(await operand(page, 1), native(['--library', dir, '--function', 'čudo', 'abcz']));
      // Added here and exported: trelc reads the page's files.
      await addFunction(page, 'žuto', 'f(1)');
      const out = mkdtempSync(join(tmpdir(), 'trel-export-'));
      const downloads = [];
      page.on('download', (d) => downloads.push(d));
      const exportAt = items.indexOf('Izvezi funkcije (names.txt i funcs.txt)');
      await menuByKeys(page, 0, exportAt);
      for (let i = 0; i < 50 && downloads.length < 2; i++) await page.waitForTimeout(50);
      for (const d of downloads) await d.saveAs(join(out, d.suggestedFilename()));
      assert.deepEqual(readFileSync(join(out, 'names.txt')), Buffer.concat([cp('obrat\r\nčudo\r\nžuto\r\n')]));
      assert.deepEqual(readFileSync(join(out, 'funcs.txt')), cp('e(.(1,2))\r\nskr(d(1))\r\nf(1)\r\n'));
      const listed = native(['--library', out, '--list']);
      assert.ok(listed.split('\n').includes('žuto\tf(1)'), listed);
      assert.equal(native(['--library', out, '--function', 'žuto', 'abc']), native(['f(1)', 'abc']));
    } finally {
      await browser.close();
    }
  });

  test('quor.ini: the window’s settings come in, and go out into the same file', async () => {
    const dir = mkdtempSync(join(tmpdir(), 'trel-ini-'));
    const ini = '[mine]\r\nx=1\r\n[default]\r\nword_doc=moj.doc\r\nalfa=b\r\nomega=f\r\naa=0\r\nhistory=1\r\nskrati=0\r\nrunnr=7\r\njezik=en\r\n';
    writeFileSync(join(dir, 'quor.ini'), ini);
    const browser = await launch();
    try {
      const page = await openPage(browser.context, server.url);
      await setOperand(page, 1, 'aBc');
      const items = await menuLabels(page, 0);
      const chooser = page.waitForEvent('filechooser');
      await page.keyboard.press('F10');
      await page.keyboard.press('ArrowDown');
      for (let i = 0; i < items.indexOf('Uvezi postavke (quor.ini)…'); i++) await page.keyboard.press('ArrowDown');
      await page.keyboard.press('Enter');
      await (await chooser).setFiles(join(dir, 'quor.ini'));
      await idle(page);
      // The alphabet b..f, full notation, English: as the window starts with this file.
      assert.equal(await page.textContent('#skup'), 'bcdef');
      assert.equal(await operand(page, 1), 'bbc');
      assert.equal(await page.textContent('#menu-unary'), 'Unary operations');
      const en = await menuLabels(page, 0);
      const download = page.waitForEvent('download');
      await menuByKeys(page, 0, en.indexOf('Export settings (quor.ini)'));
      const out = join(dir, 'out.ini');
      await (await download).saveAs(out);
      const written = readFileSync(out, 'latin1');
      // What the page does not use stays as it was; its own keys are written.
      assert.ok(written.startsWith('[mine]\r\nx=1\r\n[default]\r\n'), written);
      for (const line of ['word_doc=moj.doc', 'alfa=b', 'omega=f', 'aa=0', 'skrati=0', 'jezik=en']) {
        assert.ok(written.split('\r\n').includes(line), `${line} in ${written}`);
      }
    } finally {
      await browser.close();
    }
  });
});
