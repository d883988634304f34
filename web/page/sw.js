// Keeps the game playable offline. Every file of the build is checked against the manifest written
// in at build time (size and SHA-256) before it is stored and again before it is served, so a copy
// that arrived truncated or was damaged later is fetched again instead of breaking the installed
// game for good. A new build has a new cache name, so an update replaces every file, and the old
// cache is dropped when it takes over.
'use strict';

var BUILD = '@CLEARWAY_BUILD_ID@';
var CACHE = 'clearway-' + BUILD;
var MANIFEST = @CLEARWAY_FILES@;
var NAMES = Object.keys(MANIFEST.files);

function hex(digest) {
  return Array.prototype.map
    .call(new Uint8Array(digest), function (b) {
      return ('0' + b.toString(16)).slice(-2);
    })
    .join('');
}

function intact(name, buffer) {
  var entry = MANIFEST.files[name];
  if (!entry || buffer.byteLength !== entry.size) {
    return Promise.resolve(false);
  }
  return crypto.subtle.digest('SHA-256', buffer).then(function (digest) {
    return hex(digest) === entry.sha256;
  });
}

function stored(name, buffer, type) {
  return new Response(buffer, { status: 200, headers: { 'Content-Type': type || 'application/octet-stream' } });
}

// A good copy of `name`: first what the browser already holds (the page loaded it a moment ago,
// so the first visit downloads nothing twice), then from the server, bypassing every cache.
function fetchIntact(name) {
  var modes = ['force-cache', 'reload'];
  var attempt = function (i) {
    if (i >= modes.length) {
      return Promise.reject(new Error(name + ' arrived damaged'));
    }
    return fetch(name, { cache: modes[i] })
      .then(function (response) {
        if (!response.ok) {
          throw new Error(name + ': the server answered ' + response.status);
        }
        var type = response.headers.get('Content-Type');
        return response.arrayBuffer().then(function (buffer) {
          return intact(name, buffer).then(function (ok) {
            return ok ? stored(name, buffer, type) : attempt(i + 1);
          });
        });
      })
      .catch(function (error) {
        if (i + 1 < modes.length) {
          return attempt(i + 1);
        }
        throw error;
      });
  };
  return attempt(0);
}

// The cached copy if it is intact, else a new one, which replaces it.
function intactFromCache(cache, name) {
  return cache.match(name).then(function (hit) {
    if (!hit) {
      return null;
    }
    var type = hit.headers.get('Content-Type');
    return hit.arrayBuffer().then(function (buffer) {
      return intact(name, buffer).then(function (ok) {
        return ok ? stored(name, buffer, type) : null;
      });
    });
  });
}

function ensure(cache, name) {
  return intactFromCache(cache, name).then(function (good) {
    if (good) {
      return good;
    }
    return fetchIntact(name).then(function (fresh) {
      return cache.put(name, fresh.clone()).then(function () {
        return fresh;
      });
    });
  });
}

self.addEventListener('install', function (event) {
  event.waitUntil(
    caches
      .open(CACHE)
      .then(function (cache) {
        // The page stores what it downloaded itself before it registers this worker: those are
        // checked and kept, and only what is missing or damaged is fetched.
        return Promise.all(
          NAMES.map(function (name) {
            return ensure(cache, name);
          })
        ).then(function () {
          return cache.put('files.json', new Response(JSON.stringify(MANIFEST), { headers: { 'Content-Type': 'application/json' } }));
        });
      })
      .then(function () {
        return self.skipWaiting();
      })
  );
});

self.addEventListener('activate', function (event) {
  event.waitUntil(
    caches
      .keys()
      .then(function (names) {
        return Promise.all(
          names
            .filter(function (name) {
              return name.indexOf('clearway-') === 0 && name !== CACHE;
            })
            .map(function (name) {
              return caches.delete(name);
            })
        );
      })
      .then(function () {
        return self.clients.claim();
      })
  );
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  var url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) {
    return;
  }
  var scope = new URL(self.registration.scope).pathname;
  var name = request.mode === 'navigate' ? 'index.html' : url.pathname.slice(scope.length);
  if (name === '') {
    name = 'index.html';
  }
  if (name === 'files.json') {
    event.respondWith(
      caches.open(CACHE).then(function (cache) {
        return cache.match(name).then(function (hit) {
          return hit || fetch(request);
        });
      })
    );
    return;
  }
  if (!MANIFEST.files[name]) {
    return; // not part of the game: the network answers
  }
  event.respondWith(
    caches.open(CACHE).then(function (cache) {
      return ensure(cache, name);
    })
  );
});
