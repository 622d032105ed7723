// The game's service worker. After one visit the page starts with the network off: the
// build's files are kept in a cache named for this build's version (a hash of their
// content, written in by the build). A new build is a new worker with a new version: the
// next visit online fetches its files, checked with the host rather than taken from the
// browser's cache, and the old build's cache goes once the new one is complete. The saves
// live in IndexedDB, which nothing here touches.
const VERSION = '@FF_WEB_VERSION@';
const FILES = [@FF_WEB_FILES@];
const CACHE = 'flipfeast-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await cache.addAll(FILES.map((file) => new Request(file, { cache: 'no-cache' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('flipfeast-') && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page, with whatever query it was opened with (a campaign link), is index.html.
    const hit = request.mode === 'navigate' ? await cache.match('index.html') : await cache.match(request);
    return hit || fetch(request);
  })());
});
