// Runs inside the compiled game's JavaScript, before main: the browser's persistent storage for
// the preference folder, loaded before the game reads it and flushed when the game asks.
Module['preRun'] = Module['preRun'] || [];
// Files handed in by whoever opens the page (a test's replay): { '/replays/x.json': 'text', ... }.
Module['preRun'].push(function () {
  var files = Module['clearwayFiles'] || {};
  Object.keys(files).forEach(function (path) {
    var dir = path.substring(0, path.lastIndexOf('/'));
    if (dir) {
      FS.mkdirTree(dir);
    }
    FS.writeFile(path, files[path]);
  });
});
Module['preRun'].push(function () {
  var storage = {
    available: false,
    flushes: 0,
    completed: 0,
    failed: 0,
    busy: false,
    again: false,
    lastError: null,
    flushIfChanged: function () {
      return false;
    },
    flush: function () {
      if (!storage.available) {
        return;
      }
      if (storage.busy) {
        storage.again = true; // the write after the running one goes out when it ends
        return;
      }
      storage.busy = true;
      storage.flushes++;
      FS.syncfs(false, function (err) {
        storage.busy = false;
        if (err) {
          storage.failed++;
          storage.lastError = String(err);
          console.warn('clearway: saving to browser storage failed: ' + err);
        } else {
          storage.completed++;
        }
        if (storage.again) {
          storage.again = false;
          storage.flush();
        }
      });
    },
  };
  Module['clearwayStorage'] = storage;
  var report = function () {
    if (Module['clearwayStorageReady']) {
      Module['clearwayStorageReady'](storage.available, storage.lastError);
    }
  };

  FS.mkdir('/persist');
  if (Module['clearwayNoStorage']) {
    // ?nostorage: a run that must not touch (or be touched by) what the browser has kept.
    storage.lastError = 'the page was opened with ?nostorage';
    report();
    return;
  }
  var hasIndexedDb = false;
  try {
    hasIndexedDb = typeof indexedDB !== 'undefined' && indexedDB !== null;
  } catch (e) {
    storage.lastError = String(e);
  }
  if (!hasIndexedDb) {
    storage.lastError = storage.lastError || 'IndexedDB is not available';
    report();
    return;
  }
  FS.mount(IDBFS, {}, '/persist');
  // Every change under the folder (a file written and closed, a rename, a removal) marks it
  // changed; the game asks at the end of each frame and a changed folder is flushed then.
  var changed = false;
  var under = function (path) {
    return typeof path === 'string' && (path === '/persist' || path.indexOf('/persist/') === 0);
  };
  var watch = function (name, touches) {
    var original = FS[name];
    FS[name] = function () {
      var result = original.apply(this, arguments);
      if (touches.apply(null, arguments)) {
        changed = true;
      }
      return result;
    };
  };
  watch('close', function (stream) {
    return stream && under(stream.path) && (stream.flags & 3) !== 0; // opened for writing
  });
  watch('rename', function (from, to) {
    return under(from) || under(to);
  });
  ['unlink', 'rmdir', 'mkdir', 'symlink', 'truncate'].forEach(function (name) {
    watch(name, under);
  });
  storage.flushIfChanged = function () {
    if (!changed) {
      return false;
    }
    changed = false;
    storage.flush();
    return true;
  };
  addRunDependency('clearway-storage');
  var settled = false;
  var settle = function (err) {
    if (settled) {
      return;
    }
    settled = true;
    storage.available = !err;
    if (err) {
      storage.lastError = String(err);
    }
    report();
    removeRunDependency('clearway-storage');
  };
  // Some private modes never answer: the game starts without storage rather than not at all.
  var timer = setTimeout(function () {
    settle('browser storage did not answer');
  }, 4000);
  try {
    FS.syncfs(true, function (err) {
      clearTimeout(timer);
      settle(err);
    });
  } catch (e) {
    clearTimeout(timer);
    settle(e);
  }
  var flushOnLeave = function () {
    if (document.visibilityState === 'hidden') {
      storage.flush();
    }
  };
  document.addEventListener('visibilitychange', flushOnLeave);
  window.addEventListener('pagehide', function () {
    storage.flush();
  });
});
