// The service worker: the build's files are cached on the first visit, so that later
// visits start without a network and transfer almost nothing. The list and version are
// written in by web/shell/install; a new build gets a new cache and the old one goes.
const VERSION = '__VERSION__';
const FILES = __FILES__;
const CACHE = 'stencil-' + VERSION;
// The resources fetched after the start (web/shell/later.js keeps them in a cache of
// their own, by content version): those no longer in this build's list go.
const LATER = __LATER__;
const LATER_CACHE = 'stencil-later';

// The first visit's page waits for this worker before it loads the game (index.html),
// so the large files come once, through the fetch handler below, which keeps them; this
// worker fetching them itself as well would send them twice. An update, installed while
// an older build serves the page, takes all of them at once, so that the new build is
// complete, also offline, before it replaces the old one.
const LARGE = ['stencil.wasm', 'stencil.data'];
self.addEventListener('install', (event) => {
  const update = !!self.registration.active;
  const now = update ? FILES : FILES.filter((f) => !LARGE.includes(f));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(now)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  const current = new Set(Object.keys(LATER).map((path) => new URL('later/' + path + '?v=' + LATER[path], self.registration.scope).href));
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('stencil-') && k !== CACHE && k !== LATER_CACHE).map((k) => caches.delete(k))))
    .then(() => caches.open(LATER_CACHE))
    .then((cache) => cache.keys().then((requests) => Promise.all(requests.filter((r) => !current.has(r.url)).map((r) => cache.delete(r)))))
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
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(path).then((hit) => hit || fetch(event.request).then((response) => {
    if (response.ok) cache.put(path, response.clone()).catch(() => {});
    return response;
  }))));
});
