// The page's figures in headless Chromium from a server on this machine (not a test: it
// prints what it measured). Each figure is taken `runs` times in fresh profiles; the median and
// the worst are printed.
//   node web/bench/page.mjs [runs] [site ...]
// With sites given (folders built as web/dist is, e.g. a copy of an older build), each run goes
// through them in turns, so that a change of the machine's load falls on all of them alike.
// - first render: navigation start to the first contentful paint, and to the page being ready
//   (engine loaded, menus built, measures shown)
// - transferred: every byte the first visit fetched, the service worker's caching included, as
//   sent and as gzip would send it
// - paste: Ctrl+V of a 10^7-letter word to its ends and measures shown, and the longest task
//   of the main thread from the paste until then and for two seconds after
import { gzipSync } from 'node:zlib';
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { distDir, launch, serve } from '../tests/harness.mjs';

const runs = Number(process.argv[2] ?? 5);
const sites = process.argv.length > 3 ? process.argv.slice(3).map((d) => resolve(d)) : [distDir];
// With clipboard-read granted the page may read the clipboard whenever it likes (Edit → Paste);
// without it, only within a paste event, as any page may. Both are measured unless
// TREL_BENCH_CLIPBOARD_READ says which: 1 granted, 0 not.
const grants = process.env.TREL_BENCH_CLIPBOARD_READ === undefined ? [true, false] : [process.env.TREL_BENCH_CLIPBOARD_READ !== '0'];
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const server = await serve();
const figures = new Map();
const figure = (site, name) => {
  const key = `${site}\u0000${name}`;
  if (!figures.has(key)) figures.set(key, []);
  return figures.get(key);
};
try {
  for (let r = 0; r < runs; r++) {
    for (const site of sites) {
      for (const readable of grants) {
        server.setRoot(site);
        await measure(site, readable);
      }
    }
  }
} finally {
  await server.close();
}

async function measure(site, readable) {
  const from = server.stats.requests.length;
  const browser = await launch({ permissions: readable ? ['clipboard-read', 'clipboard-write'] : ['clipboard-write'] });
  try {
    const page = await browser.context.newPage();
    await page.goto(server.url);
    await page.waitForSelector('body[data-ready="true"]', { timeout: 30_000 });
    const t = await page.evaluate(() => ({
      fcp: performance.getEntriesByName('first-contentful-paint')[0]?.startTime ?? NaN,
      ready: performance.now(),
    }));
    // The service worker's own fetches count too: wait until it controls the page.
    await page.evaluate(async () => {
      const reg = await navigator.serviceWorker.ready;
      return reg.active?.state;
    });
    await page.waitForTimeout(300);
    if (readable) {
      figure(site, 'fcp').push(t.fcp);
      figure(site, 'ready').push(t.ready);
      let raw = 0;
      let gz = 0;
      for (const f of server.stats.requests.slice(from)) {
        const body = readFileSync(join(site, f.endsWith('/') ? f + 'index.html' : f));
        raw += body.length;
        gz += gzipSync(body, { level: 6 }).length;
      }
      figure(site, 'sent').push(raw / 1024);
      figure(site, 'gzipped').push(gz / 1024);
    }

    const n = 10_000_000;
    await page.evaluate((n) => navigator.clipboard.writeText('ab'.repeat(n / 2)), n);
    await page.focus('#combo1');
    await page.evaluate(() => {
      window.longTasks = [];
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) window.longTasks.push({ start: e.startTime, duration: e.duration });
      }).observe({ type: 'longtask' });
      window.pasteStart = performance.now();
    });
    await page.keyboard.press('Control+V');
    await page.waitForFunction(() => document.getElementById('combo1').value.includes('slova]') && document.getElementById('m1-5').value === '10000000', null, { timeout: 60_000, polling: 'raf' });
    const shownAt = await page.evaluate(() => performance.now() - window.pasteStart);
    await page.waitForTimeout(2000);
    // From the key press on: a task that began just before the paste event counts too.
    const tasks = await page.evaluate(() => window.longTasks.filter((t) => t.start + t.duration >= window.pasteStart));
    const mode = readable ? 'granted' : 'event';
    figure(site, `paste-${mode}`).push(shownAt);
    figure(site, `longest-${mode}`).push(tasks.length ? Math.max(...tasks.map((t) => t.duration)) : 0);
  } finally {
    await browser.close();
  }
}

console.log(`runs: ${runs}, each site in turn, fresh profiles; medians, the worst in brackets`);
const cell = (xs, unit = 'ms') => (xs?.length ? `${median(xs).toFixed(0)} ${unit} (${Math.max(...xs).toFixed(0)})` : '-');
const rows = [
  ['first contentful paint', 'fcp'],
  ['page ready (engine loaded, measures shown)', 'ready'],
  ['first visit transferred, as sent', 'sent', 'KiB'],
  ['first visit transferred, gzip', 'gzipped', 'KiB'],
  ['10^7-letter paste to its ends and measures shown, clipboard-read not granted', 'paste-event'],
  ['longest main-thread task from the paste on (0: none over 50 ms)', 'longest-event'],
  ['10^7-letter paste to its ends and measures shown, clipboard-read granted', 'paste-granted'],
  ['longest main-thread task from the paste on (0: none over 50 ms)', 'longest-granted'],
];
for (const site of sites) console.log(`site ${sites.indexOf(site) + 1}: ${site}`);
for (const [label, name, unit] of rows) {
  console.log(`${label}: ${sites.map((site, i) => `[${i + 1}] ${cell(figures.get(`${site}\u0000${name}`), unit)}`).join('  ')}`);
}
