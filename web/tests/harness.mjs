// What the browser tests share: a static server for web/dist on a free port of this machine,
// and Debian's Chromium through playwright-core, each run with a fresh profile.
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, extname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
export const webDir = resolve(here, '..');
export const repoDir = resolve(webDir, '..');
export const distDir = resolve(process.env.TREL_WEB_DIST ?? join(webDir, 'dist'));

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.mjs': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.txt': 'text/plain',
};

// Serves `root` on 127.0.0.1; `sent` counts the bytes of every response, for the figures.
export async function serve(root = distDir) {
  const stats = { requests: [], bytes: 0 };
  const site = { root };
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    let file = normalize(join(site.root, path));
    if (!file.startsWith(site.root)) {
      res.writeHead(403).end();
      return;
    }
    try {
      if (statSync(file).isDirectory()) file = join(file, 'index.html');
      const body = readFileSync(file);
      res.writeHead(200, { 'content-type': types[extname(file)] ?? 'application/octet-stream', 'cache-control': 'no-cache' });
      res.end(body);
      stats.requests.push(path);
      stats.bytes += body.length;
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    stats,
    server,
    // Serves another build from now on, as a deployment of a new version does.
    setRoot: (dir) => (site.root = resolve(dir)),
    close: () => new Promise((r) => server.close(r)),
  };
}

export const chromiumPath = process.env.TREL_CHROMIUM ?? '/usr/bin/chromium';
export const chromiumFlags = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

// A browser with a profile of its own, removed at the end.
export async function launch({ locale = 'hr-HR', profile, permissions = ['clipboard-read', 'clipboard-write'] } = {}) {
  const dir = profile ?? mkdtempSync(join(tmpdir(), 'trel-web-'));
  const context = await chromium.launchPersistentContext(dir, {
    executablePath: chromiumPath,
    headless: true,
    args: [...chromiumFlags, `--lang=${locale}`],
    locale,
    viewport: { width: 1280, height: 860 },
  });
  await context.grantPermissions(permissions);
  return {
    context,
    profile: dir,
    async close(keepProfile = false) {
      await context.close();
      if (!keepProfile) rmSync(dir, { recursive: true, force: true });
    },
  };
}

export async function openPage(context, url) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(url);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 20_000 });
  page.errors = errors;
  return page;
}
