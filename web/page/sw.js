// Keeps the page's files for offline play as the page fetches them: each GET in the worker's
// scope is answered from the cache, and on a miss fetched and kept, so nothing is downloaded
// twice. Every file but index.html is named by its content (scripts/web.sh), so a
// kept file never goes stale; the page itself is asked of the network first and kept for
// offline visits. At its start the worker drops what an older build kept. (Build @BUILD@.)
const CACHE = 'veyrin-files';
const FILES = [@FILES@];
const PAGE = 'index.html';
const PAGE_WAIT_MS = 4000;
// The privacy policy and the terms, which Settings opens in a tab of their own: left to the
// network, so that their visit is neither answered with the game's page nor kept as it.
const OWN_PAGES = ['privacy.html', 'terms.html'];
// What the page does not fetch through the worker but wants offline: the page's own first load
// comes before the worker, the manifest and its icons are read by the browser when it likes. A
// page kept already stays: the page's own visits keep it fresh.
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
    for (const name of AT_INSTALL) if (!(await cache.match(name))) await cache.add(name).catch(() => {});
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
  if (OWN_PAGES.includes(nameOf(request.url))) return;
  const name = request.mode === 'navigate' ? PAGE : nameOf(request.url);
  if (name === PAGE || name === '') {
    const fresh = fetch(request);
    // Copied as it arrives, before the page reads it.
    event.waitUntil(fresh.then((response) => {
      const copy = response.ok ? response.clone() : null;
      return copy && caches.open(CACHE).then((cache) => cache.put(PAGE, copy));
    }).catch(() => {}));
    // A connection that answers nothing for long is taken as none, where a copy is kept.
    const slow = new Promise((ok) => setTimeout(ok, PAGE_WAIT_MS)).then(() => caches.match(PAGE, { cacheName: CACHE }));
    event.respondWith(Promise.race([fresh, slow.then((kept) => kept || fresh)])
      .catch(() => caches.match(PAGE, { cacheName: CACHE }).then((kept) => kept || Response.error())));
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
