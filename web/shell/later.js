// The resources that the first screens and levels don't need (the extra colours' full
// patterns and spray-can images, see web/assets/prepare) are not in stencil.data: they
// are fetched from later/ after the game's first frame, a few at a time, and written into
// /assets, where the game reads them as any other resource. One the game opens before it
// has arrived is fetched next; the game goes on without it meanwhile, as with any missing
// file, and finds it when it asks again. Fetched files are kept in the page's cache
// storage, so that later visits, also offline, take them from there. A fetch that fails
// (no network) is tried again later and never stops the game.
// The list (path -> content version) is written in by web/shell/install.
(function () {
  var LATER = __LATER__;
  var CACHE = 'stencil-later';
  var ROOT = '/assets/';
  var PARALLEL = 3, START_DELAY_MS = 1000, RETRY_MS = [2000, 5000, 15000, 60000];
  var queue = Object.keys(LATER), inFlight = 0, started = false, failures = 0, retryTimer = null;
  var state = Module.later = { pending: queue.length, fetched: 0, fromCache: 0, failed: 0 };

  function address(path) { return 'later/' + path + '?v=' + LATER[path]; }

  // The bytes from the cache storage, else from the network (then kept in the cache).
  function bytesOf(path) {
    var url = address(path);
    function network(cache) {
      return fetch(url).then(function (response) {
        if (!response.ok) throw new Error('HTTP ' + response.status);
        var kept = cache ? cache.put(url, response.clone()).catch(function () {}) : null;
        return response.arrayBuffer().then(function (bytes) {
          state.fetched++;
          return Promise.resolve(kept).then(function () { return bytes; });
        });
      });
    }
    if (!self.caches) return network(null);
    return caches.open(CACHE).then(function (cache) {
      return cache.match(url).then(function (hit) {
        if (!hit) return network(cache);
        state.fromCache++;
        return hit.arrayBuffer();
      });
    }, function () { return network(null); });
  }

  function place(path, bytes) {
    var file = ROOT + path;
    FS.mkdirTree(file.replace(/\/[^/]*$/, ''));
    FS.writeFile(file, new Uint8Array(bytes));
  }

  function pump() {
    while (inFlight < PARALLEL && queue.length) {
      var path = queue.shift();
      inFlight++;
      bytesOf(path).then(function (p) {
        return function (bytes) { place(p, bytes); state.pending--; };
      }(path), function (p) {
        return function (error) {
          state.failed++;
          if (failures++ === 0) console.warn('stencil: ' + p + ' could not be fetched (' + error + '); trying again later');
          queue.push(p);
        };
      }(path)).then(function () {
        inFlight--;
        if (state.failed > 0 && inFlight === 0 && queue.length) retryLater();
        else pump();
      });
      if (state.failed > 0) break;  // after a failure: one at a time until one succeeds
    }
  }
  function retryLater() {
    if (retryTimer) return;
    var wait = RETRY_MS[Math.min(failures - 1, RETRY_MS.length - 1)];
    retryTimer = setTimeout(function () { retryTimer = null; state.failed = 0; pump(); }, wait);
  }
  function start() {
    if (started) return;
    started = true;
    pump();
  }
  self.addEventListener('online', function () {
    if (retryTimer) { clearTimeout(retryTimer); retryTimer = null; }
    state.failed = 0;
    if (started) pump();
  });

  // A file the game opens that is still to come goes to the front of the queue.
  function wanted(path) {
    if (typeof path !== 'string' || path.indexOf(ROOT) !== 0) return;
    var rel = path.slice(ROOT.length), at = queue.indexOf(rel);
    if (at < 0) return;
    queue.splice(at, 1);
    queue.unshift(rel);
    started = true;
    pump();
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    var open = FS.open;
    FS.open = function (path) {
      try {
        return open.apply(this, arguments);
      } catch (e) {
        wanted(path);
        throw e;
      }
    };
  });
  // After the first frame: the download of what the game starts with is over by then.
  Module.postRun = Module.postRun || [];
  Module.postRun.push(function () {
    requestAnimationFrame(function () { setTimeout(start, START_DELAY_MS); });
  });
})();
