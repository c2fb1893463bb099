// Keeps the page's files for offline play as the page fetches them: each GET in the worker's
// scope is answered from the cache, and on a miss fetched and kept, so nothing is downloaded
// twice. Every file but index.html is named by its content (scripts/web.sh), so a
// kept file never goes stale; the page itself is asked of the network first and kept for
// offline visits. At its start the worker drops what an older build kept. (Build @BUILD@.)
const CACHE = 'veyrin-files';
const FILES = [@FILES@];
const PAGE = 'index.html';
// What the page does not fetch through the worker but wants offline: the page's own first load
// comes before the worker, the manifest and its icons are read by the browser when it likes.
const AT_INSTALL = [PAGE, @AT_INSTALL@];

const scope = () => new URL(self.registration.scope);
// The file a request names, relative to the worker's scope ('' for the scope itself).
const nameOf = (url) => {
  const u = new URL(url);
  return u.origin === scope().origin && u.pathname.startsWith(scope().pathname)
    ? u.pathname.slice(scope().pathname.length) : null;
};

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    for (const name of AT_INSTALL)
      if (name === PAGE || !(await cache.match(name))) await cache.add(name).catch(() => {});
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys())
      if (key.startsWith('veyrin-') && key !== CACHE) await caches.delete(key);
    const cache = await caches.open(CACHE);
    for (const request of await cache.keys())
      if (!FILES.includes(nameOf(request.url))) await cache.delete(request);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const name = request.mode === 'navigate' ? PAGE : nameOf(request.url);
  if (name === PAGE || name === '') {
    event.respondWith((async () => {
      const cache = await caches.open(CACHE);
      try {
        const response = await fetch(request);
        if (response.ok) event.waitUntil(cache.put(PAGE, response.clone()));
        return response;
      } catch (e) {
        const kept = await cache.match(PAGE);
        if (kept) return kept;
        throw e;
      }
    })());
    return;
  }
  if (name === null || name === 'sw.js') return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(name);
    if (kept) return kept;
    const response = await fetch(request);
    if (response.ok) event.waitUntil(cache.put(name, response.clone()));
    return response;
  })());
});
