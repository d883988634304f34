// The page around the compiled game: checks for WebGL 2, downloads the game with a progress bar
// (and a retry when that fails), unlocks sound on the first tap, keeps the game installable and
// playable offline through the service worker, and shows the game's own messages.
(function () {
  'use strict';

  var FILES = ['clearway.wasm', 'clearway.data'];
  var loading = document.getElementById('loading');
  var fill = document.getElementById('loading-fill');
  var loadingText = document.getElementById('loading-text');
  var message = document.getElementById('message');
  var messageText = document.getElementById('message-text');
  var retry = document.getElementById('retry');
  var notice = document.getElementById('notice');
  var canvas = document.getElementById('canvas');

  var page = (window.clearwayPage = { state: 'loading', messages: [], storage: null, error: null, refetched: [] });

  function showMessage(text, canRetry) {
    page.error = text;
    loading.classList.add('hidden');
    messageText.textContent = text;
    retry.classList.toggle('hidden', !canRetry);
    message.classList.remove('hidden');
  }

  // A notice over the game, gone after a while so that it does not hide the score for good.
  function showNotice(text) {
    page.messages.push(text);
    notice.textContent = text;
    notice.classList.remove('hidden');
    setTimeout(function () {
      notice.classList.add('hidden');
    }, 8000);
  }

  // WebGL 2 is checked first: without it there is nothing to show, and saying so beats a blank page.
  function hasWebGl2() {
    try {
      var probe = document.createElement('canvas');
      return !!(window.WebGL2RenderingContext && probe.getContext('webgl2'));
    } catch (e) {
      return false;
    }
  }

  // Sound may only start after the player has touched the page: every audio context the game
  // makes is remembered and resumed on the first tap, click or key.
  var audioContexts = [];
  var NativeAudioContext = window.AudioContext || window.webkitAudioContext;
  if (NativeAudioContext) {
    var Tracked = function (options) {
      var context = new NativeAudioContext(options);
      audioContexts.push(context);
      return context;
    };
    Tracked.prototype = NativeAudioContext.prototype;
    window.AudioContext = Tracked;
    window.webkitAudioContext = Tracked;
  }
  page.audioContexts = audioContexts;
  function unlockAudio() {
    audioContexts.forEach(function (context) {
      if (context.state === 'suspended') {
        context.resume();
      }
    });
  }
  ['touchend', 'mousedown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, unlockAudio, { capture: true, passive: true });
  });

  // The address's query becomes the game's options: ?scene=3&events=/tmp/e.jsonl → --scene 3 --events ...
  // Only the options that make sense in a page are passed on; any other is reported on the console
  // (a link with a typo, or a tracking parameter, still starts the game). The value says whether
  // the option takes one.
  var PAGE_OPTIONS = {
    scene: true,
    frames: true,
    'frame-time': true,
    pref: true,
    events: true,
    replay: true,
    headless: false,
    'fly-over': false,
    'developer-keys': false,
    'reset-progress': false,
    'render-scale': true,
    nostorage: false,
  };
  page.ignoredOptions = [];
  function gameArguments() {
    var args = [];
    new URLSearchParams(window.location.search).forEach(function (value, key) {
      if (!Object.prototype.hasOwnProperty.call(PAGE_OPTIONS, key)) {
        page.ignoredOptions.push(key);
        console.warn('clearway: ignoring the unknown page option "' + key + '" (known: ' +
          Object.keys(PAGE_OPTIONS).join(', ') + ')');
        return;
      }
      if (key === 'nostorage' || key === 'render-scale') {
        return; // the page's own
      }
      if (key === 'reset-progress') {
        // A link must not wipe a player's progress behind their back.
        var sure = window.confirm('This link asks to clear your saved progress (stars, scores, vehicles). ' +
          'A copy is kept. Clear it?');
        if (!sure) {
          console.warn('clearway: ?reset-progress declined: the progress is kept');
          return;
        }
      }
      if (PAGE_OPTIONS[key] && value === '') {
        console.warn('clearway: ignoring the page option "' + key + '": it needs a value (?' + key + '=...)');
        page.ignoredOptions.push(key);
        return;
      }
      args.push('--' + key);
      if (PAGE_OPTIONS[key]) {
        args.push(value);
      }
    });
    return args;
  }

  // The build's manifest (files.json, written at build time): each file's size and SHA-256.
  function fetchManifest() {
    return fetch('files.json', { cache: 'no-cache' })
      .then(function (response) {
        if (!response.ok) {
          throw new Error('files.json: the server answered ' + response.status);
        }
        return response.json();
      });
  }

  function hex(digest) {
    return Array.prototype.map
      .call(new Uint8Array(digest), function (b) {
        return ('0' + b.toString(16)).slice(-2);
      })
      .join('');
  }

  // Whether `buffer` is the file the build made: the size always, the hash where the browser can
  // compute it (only secure pages have crypto.subtle).
  function intact(manifest, name, buffer) {
    var entry = manifest.files[name];
    if (!entry) {
      return Promise.resolve(true);
    }
    if (buffer.byteLength !== entry.size) {
      return Promise.resolve(false);
    }
    if (!window.crypto || !crypto.subtle) {
      return Promise.resolve(true);
    }
    return crypto.subtle.digest('SHA-256', buffer).then(function (digest) {
      return hex(digest) === entry.sha256;
    });
  }

  function fetchFile(name, mode, onBytes) {
    return fetch(name, { cache: mode }).then(function (response) {
      if (!response.ok) {
        throw new Error(name + ': the server answered ' + response.status);
      }
      var total = Number(response.headers.get('X-Clearway-Size') || response.headers.get('Content-Length')) || 0;
      var type = response.headers.get('Content-Type');
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer().then(function (buffer) {
          onBytes(buffer.byteLength, total);
          return { buffer: buffer, type: type };
        });
      }
      var reader = response.body.getReader();
      var chunks = [];
      var size = 0;
      function pump() {
        return reader.read().then(function (step) {
          if (step.done) {
            var bytes = new Uint8Array(size);
            var at = 0;
            chunks.forEach(function (chunk) {
              bytes.set(chunk, at);
              at += chunk.length;
            });
            return { buffer: bytes.buffer, type: type };
          }
          chunks.push(step.value);
          size += step.value.length;
          onBytes(size, total);
          return pump();
        });
      }
      return pump();
    });
  }

  // Downloads the game's files, each checked against the manifest; a damaged one is fetched once
  // more past every cache, and still damaged it is an error the player can retry.
  // The fetches start at once, alongside the manifest's: on a phone's link each round trip is
  // 100-200 ms, and the first visit's critical path is the large files, not the small manifest.
  function download(manifestReady, onProgress) {
    var manifest = { files: {} };
    manifestReady.then(function (m) {
      manifest = m;
    }, function () {});
    var totals = {};
    var loaded = {};
    function report() {
      var all = 0;
      var got = 0;
      var known = true;
      FILES.forEach(function (name) {
        if (!totals[name]) {
          known = false;
        }
        all += totals[name] || 0;
        got += loaded[name] || 0;
      });
      onProgress(got, known ? all : 0);
    }
    return Promise.all(
      FILES.map(function (name) {
        var onBytes = function (got, total) {
          loaded[name] = got;
          totals[name] = total || (manifest.files[name] || {}).size || 0;
          report();
        };
        return Promise.all([fetchFile(name, 'default', onBytes), manifestReady]).then(function (got) {
          var file = got[0];
          return intact(manifest, name, file.buffer).then(function (ok) {
            if (ok) {
              return file;
            }
            page.refetched.push(name);
            console.warn('clearway: ' + name + ' arrived damaged; fetching it again');
            return fetchFile(name, 'reload', onBytes).then(function (again) {
              return intact(manifest, name, again.buffer).then(function (good) {
                if (!good) {
                  var expected = (manifest.files[name] || {}).size;
                  throw new Error(name + ' arrived damaged (' + again.buffer.byteLength + ' bytes, ' + expected + ' expected)');
                }
                return again;
              });
            });
          });
        });
      })
    );
  }

  // What the first visit downloaded goes into the offline cache as it is, so that the service
  // worker, registered after this, finds it there instead of downloading it a second time.
  function keepForOffline(manifest, files) {
    if (!window.caches || !manifest.build) {
      return Promise.resolve();
    }
    // Copied now: the game takes the buffers over once it runs.
    var copies = files.map(function (file) {
      return new Response(file.buffer.slice(0), { headers: { 'Content-Type': file.type || 'application/octet-stream' } });
    });
    // The page itself is in the browser's cache under the address it was opened at (with its
    // query), which the worker cannot know: it is stored here as index.html, if it is the build's.
    var self = fetch(window.location.href, { cache: 'force-cache' })
      .then(function (response) {
        return response.ok ? response.arrayBuffer() : null;
      })
      .then(function (buffer) {
        return buffer
          ? intact(manifest, 'index.html', buffer).then(function (ok) {
              return ok ? new Response(buffer, { headers: { 'Content-Type': 'text/html; charset=utf-8' } }) : null;
            })
          : null;
      })
      .catch(function () {
        return null;
      });
    return caches
      .open('clearway-' + manifest.build)
      .then(function (cache) {
        return Promise.all(
          FILES.map(function (name, i) {
            return cache.put(name, copies[i]);
          }).concat([
            self.then(function (page) {
              return page ? cache.put('index.html', page) : null;
            }),
          ])
        );
      })
      .catch(function (error) {
        console.warn('clearway: could not keep the game for offline play: ' + error);
      });
  }

  function start() {
    message.classList.add('hidden');
    loading.classList.remove('hidden');
    loadingText.textContent = 'Loading…';
    fill.style.width = '0';
    page.state = 'loading';
    var manifest = null;
    var manifestReady = fetchManifest().then(function (m) {
      manifest = m;
      return m;
    });
    preloadScript();
    download(manifestReady, function (got, all) {
      var share = all > 0 ? Math.min(1, got / all) : 0;
      fill.style.width = Math.round(share * 100) + '%';
      loadingText.textContent = all > 0 ? 'Loading… ' + Math.round(share * 100) + '%' : 'Loading…';
    })
      .then(function (files) {
        fill.style.width = '100%';
        page.build = manifest.build;
        keepForOffline(manifest, files).then(registerWorker);
        run(files[0].buffer, files[1].buffer);
      })
      .catch(function (error) {
        page.state = 'download-failed';
        showMessage('The game could not be downloaded (' + error.message + '). Check the connection and try again.', true);
      });
  }

  // The game's script is asked for with the large files, not after them: the <script> that runs
  // it later takes the preloaded response (one request, not a round trip more at the end).
  var preloaded = false;
  function preloadScript() {
    if (preloaded) {
      return;
    }
    preloaded = true;
    var link = document.createElement('link');
    link.rel = 'preload';
    link.as = 'script';
    link.href = 'clearway.js';
    document.head.appendChild(link);
  }

  function run(wasm, data) {
    page.state = 'starting';
    window.Module = {
      canvas: canvas,
      arguments: gameArguments(),
      wasmBinary: wasm,
      getPreloadedPackage: function () {
        return data;
      },
      clearwayNoStorage: new URLSearchParams(window.location.search).has('nostorage'),
      clearwayRenderScale: new URLSearchParams(window.location.search).get('render-scale'),
      clearwayFiles: window.clearwayFiles || {},
      print: function (text) {
        console.log(text);
      },
      printErr: function (text) {
        console.warn(text);
      },
      clearwayStorageReady: function (available, reason) {
        page.storage = { available: available, reason: reason };
        if (!available) {
          showNotice('This browser is not keeping data for this page (private mode?): you can play, but progress will not be kept.');
        }
      },
      // The browser took the GPU away (or gave it back): the game is paused meanwhile.
      clearwayContext: function (lost) {
        page.contextLost = lost;
        if (lost) {
          page.contextLosses = (page.contextLosses || 0) + 1;
          notice.textContent = 'The graphics were interrupted. The game is paused until the browser restores them…';
          page.messages.push(notice.textContent);
          notice.classList.remove('hidden');
        } else {
          notice.classList.add('hidden');
        }
      },
      clearwayReady: function () {
        page.state = 'running';
        loading.classList.add('hidden');
        canvas.focus();
      },
      clearwayQuit: function () {
        page.state = 'quit';
        showMessage('Clearway has stopped. Your progress is kept.', true);
        retry.textContent = 'Play again';
      },
      clearwayDone: function () {
        page.state = 'done';
        loading.classList.add('hidden');
      },
      clearwayFail: function (text) {
        page.state = 'failed';
        showMessage(text, false);
      },
      onAbort: function (what) {
        page.state = 'failed';
        showMessage('The game stopped: ' + what, true);
      },
    };
    var script = document.createElement('script');
    script.src = 'clearway.js';
    script.onerror = function () {
      page.state = 'download-failed';
      showMessage('The game could not be downloaded (clearway.js). Check the connection and try again.', true);
    };
    document.body.appendChild(script);
  }

  retry.addEventListener('click', function () {
    if (page.state === 'download-failed' && !window.Module) {
      start();
    } else {
      window.location.reload();
    }
  });

  function registerWorker() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) {
      return;
    }
    navigator.serviceWorker.register('sw.js').catch(function (error) {
      console.warn('clearway: offline play unavailable: ' + error);
    });
  }

  if (!hasWebGl2()) {
    page.state = 'no-webgl2';
    showMessage(
      'Clearway needs WebGL 2, which this browser does not offer or has switched off. ' +
        'Try an up-to-date Chrome, Firefox, Safari or Edge, and check that hardware acceleration is on.',
      false
    );
    return;
  }
  start();
})();
