// The service worker: the build's files are cached on the first visit, so that later
// visits start without a network and transfer almost nothing. The list and version are
// written in by web/shell/install; a new build gets a new cache and the old one goes.
const VERSION = '__VERSION__';
const FILES = __FILES__;
const CACHE = 'stencil-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('stencil-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The build's own files from the cache (the page's address, with or without a query,
// is its index.html); everything else, the services above all, from the network.
self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== location.origin) return;
  const scope = new URL(self.registration.scope);
  let path = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  if (path === '') path = 'index.html';
  if (path === null || !FILES.includes(path)) return;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(path).then((hit) => hit || fetch(event.request))));
});
