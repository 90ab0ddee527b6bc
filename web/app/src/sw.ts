// The service worker: the whole site from one cache named after its version. A new version's
// files are fetched whole into a new cache before it may take over, and it takes over only when
// the page asks (after the user agreed), so a page never runs old and new files together.
/// <reference lib="webworker" />
import { engineFileName } from './engine/engine-loader.mjs';

declare const SW_VERSION: string;
declare const SW_FILES: string[];

const sw = self as unknown as ServiceWorkerGlobalScope;
const CACHE = `trel-${SW_VERSION}`;

// Of the engine's builds only the one this browser runs: the other would double what a first
// visit transfers.
function engineFiles(files: string[]): string[] {
  const own = engineFileName();
  return files.filter((f) => {
    const m = /engine\/(trel-engine[^/]*)\.(js|wasm)$/.exec(f);
    return !m || m[1] === own;
  });
}

sw.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE).then((cache) =>
      // Fresh from the server, past the browser's HTTP cache: an old file would mix versions.
      cache.addAll(engineFiles(SW_FILES).map((f) => new Request(f, { cache: 'reload' }))),
    ),
  );
});

sw.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys()) {
        if (name.startsWith('trel-') && name !== CACHE) await caches.delete(name);
      }
      await sw.clients.claim();
    })(),
  );
});

sw.addEventListener('message', (event) => {
  if (event.data === 'take-over') void sw.skipWaiting();
});

sw.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== sw.location.origin) return;
  event.respondWith(
    (async () => {
      const cache = await caches.open(CACHE);
      const hit = await cache.match(request, { ignoreSearch: true });
      if (hit) return hit;
      return fetch(request);
    })(),
  );
});
