// Keeps the page's files for offline play: all of them are cached when the worker installs,
// and served from the cache first. Each build names its own cache (@BUILD@ is the build's
// hash), so a new build replaces the old files as a whole, never mixing the two.
const CACHE = 'veyrin-@BUILD@';
const FILES = ['./', 'index.html', 'veyrin.js', 'veyrin.wasm', 'veyrin-assets.js', 'veyrin-assets.data',
               'manifest.webmanifest',
               'icons/veyrin-32.png', 'icons/veyrin-192.png', 'icons/veyrin-512.png', 'icons/veyrin-maskable-192.png',
               'icons/veyrin-maskable-512.png', 'icons/veyrin-apple-touch-180.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('veyrin-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request))));
});
