// The page's figures in headless Chromium from a server on this machine (not a test: it
// prints what it measured). Each figure is taken `runs` times in fresh profiles; the median and
// the worst are printed.
//   node web/bench/page.mjs [runs]
// - first render: navigation start to the first contentful paint, and to the page being ready
//   (engine loaded, menus built, measures shown)
// - transferred: every byte the first visit fetched, the service worker's caching included, as
//   sent and as gzip would send it
// - paste: Ctrl+V of a 10^7-letter word to its ends and measures shown, and the longest task
//   of the main thread from the paste until then and for two seconds after
import { gzipSync } from 'node:zlib';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { distDir, launch, serve } from '../tests/harness.mjs';

const runs = Number(process.argv[2] ?? 5);
// With clipboard-read granted the paste reads the clipboard asynchronously; without it, in the
// paste event as any page may.
const readable = process.env.TREL_BENCH_CLIPBOARD_READ !== '0';
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const fmt = (xs, unit = 'ms') => `median ${median(xs).toFixed(0)} ${unit}, worst ${Math.max(...xs).toFixed(0)} ${unit}`;

const server = await serve();
const fcp = [];
const ready = [];
const sent = [];
const gzipped = [];
const paste = [];
const longest = [];
try {
  for (let r = 0; r < runs; r++) {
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
      fcp.push(t.fcp);
      ready.push(t.ready);
      // The service worker's own fetches count too: wait until it controls the page.
      await page.evaluate(async () => {
        const reg = await navigator.serviceWorker.ready;
        return reg.active?.state;
      });
      await page.waitForTimeout(300);
      const files = server.stats.requests.slice(from);
      let raw = 0;
      let gz = 0;
      for (const f of files) {
        const path = join(distDir, f.endsWith('/') ? f + 'index.html' : f);
        const body = readFileSync(path);
        raw += body.length;
        gz += gzipSync(body, { level: 6 }).length;
      }
      sent.push(raw / 1024);
      gzipped.push(gz / 1024);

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
      const tasks = await page.evaluate(() => window.longTasks.filter((t) => t.start >= window.pasteStart));
      paste.push(shownAt);
      longest.push(tasks.length ? Math.max(...tasks.map((t) => t.duration)) : 0);
    } finally {
      await browser.close();
    }
  }
} finally {
  await server.close();
}
console.log(`site: ${distDir}; runs: ${runs}; clipboard-read ${readable ? 'granted' : 'not granted'}`);
console.log(`first contentful paint: ${fmt(fcp)}`);
console.log(`page ready (engine loaded, measures shown): ${fmt(ready)}`);
console.log(`first visit transferred: ${fmt(sent, 'KiB')} as sent; ${fmt(gzipped, 'KiB')} gzip-compressed`);
console.log(`10^7-letter paste to ends and measures shown: ${fmt(paste)}`);
console.log(`longest main-thread task after the paste (0 = none over 50 ms): ${fmt(longest)}`);
