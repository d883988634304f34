// Keeps the game playable offline: every file of the build is cached when the worker installs,
// then served from the cache first. A new build has a new cache name (written in at build time),
// so the old files are dropped when it takes over.
'use strict';

var BUILD = '@CLEARWAY_BUILD_ID@';
var CACHE = 'clearway-' + BUILD;
var FILES = [
  './',
  'index.html',
  'page.js',
  'page.css',
  'manifest.webmanifest',
  'icon-192.png',
  'icon-512.png',
  'clearway.js',
  'clearway.wasm',
  'clearway.data',
];

self.addEventListener('install', function (event) {
  event.waitUntil(
    caches
      .open(CACHE)
      .then(function (cache) {
        return cache.addAll(FILES);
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
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) {
    return;
  }
  event.respondWith(
    caches.open(CACHE).then(function (cache) {
      // The page itself is looked up without its query (?scene=3 is the same page).
      return cache.match(request, { ignoreSearch: request.mode === 'navigate' }).then(function (hit) {
        return hit || fetch(request);
      });
    })
  );
});
