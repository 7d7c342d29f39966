// Runs before the game (--pre-js). The persistent data folder /data is an IndexedDB-backed
// file system: read back before main starts, and copied back after every write, rename or
// deletion in it (coalesced: one copy in flight, one more queued), so a reload or a new
// visit continues where the player left. Also writes the build settings that point the
// services at this page's origin (its services/ folder, which scripts/web --serve serves).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var DATA = '/data';
  FS.mkdir(DATA);
  FS.mount(IDBFS, {}, DATA);

  var base = location.origin + location.pathname.replace(/[^/]*$/, '') + 'services';
  FS.writeFile('/settings.json', JSON.stringify({
    config_server_base_url: base,
    content_server_base_url: base,
    test_server_base_url: base,
    mediation: { cross_promo_creative_url: base + '/promo/spray_blue.png' }
  }));

  var syncing = false, again = false;
  function sync() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn('stencil: saving the data folder failed: ' + err);
      else Module.savedCount = (Module.savedCount || 0) + 1;
      if (again) { again = false; sync(); }
    });
  }
  var queued = false;
  function changed(path) {
    if (!path || path.indexOf(DATA + '/') !== 0 || queued) return;
    // After the frame's writes: one copy for all of them.
    queued = true;
    setTimeout(function () { queued = false; sync(); }, 0);
  }
  function wrap(name, pathOf) {
    var original = FS[name];
    FS[name] = function () {
      var result = original.apply(this, arguments);
      changed(pathOf.apply(null, arguments));
      return result;
    };
  }
  wrap('write', function (stream) { return stream && stream.path; });
  wrap('rename', function (from, to) { return to; });
  wrap('unlink', function (path) { return path; });
  wrap('truncate', function (path) { return typeof path === 'string' ? path : null; });
  wrap('ftruncate', function (fd) { var s = FS.getStream(fd); return s && s.path; });
  Module.syncData = sync;

  addRunDependency('stencil-data');
  FS.syncfs(true, function (err) {
    if (err) console.warn('stencil: reading the data folder failed: ' + err);
    removeRunDependency('stencil-data');
  });
});
