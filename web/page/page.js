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

  var page = (window.clearwayPage = { state: 'loading', messages: [], storage: null, error: null });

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
  function gameArguments() {
    var args = [];
    new URLSearchParams(window.location.search).forEach(function (value, key) {
      if (key === 'nostorage') {
        return;
      }
      args.push('--' + key);
      if (value !== '') {
        args.push(value);
      }
    });
    return args;
  }

  function download(onProgress) {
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
        return fetch(name).then(function (response) {
          if (!response.ok) {
            throw new Error(name + ': the server answered ' + response.status);
          }
          totals[name] = Number(response.headers.get('X-Clearway-Size') || response.headers.get('Content-Length')) || 0;
          if (!response.body || !response.body.getReader) {
            return response.arrayBuffer();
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
                return bytes.buffer;
              }
              chunks.push(step.value);
              size += step.value.length;
              loaded[name] = size;
              report();
              return pump();
            });
          }
          return pump();
        });
      })
    );
  }

  function start() {
    message.classList.add('hidden');
    loading.classList.remove('hidden');
    loadingText.textContent = 'Loading…';
    fill.style.width = '0';
    page.state = 'loading';
    download(function (got, all) {
      var share = all > 0 ? Math.min(1, got / all) : 0;
      fill.style.width = Math.round(share * 100) + '%';
      loadingText.textContent = all > 0 ? 'Loading… ' + Math.round(share * 100) + '%' : 'Loading…';
    })
      .then(function (buffers) {
        fill.style.width = '100%';
        run(buffers[0], buffers[1]);
      })
      .catch(function (error) {
        page.state = 'download-failed';
        showMessage('The game could not be downloaded (' + error.message + '). Check the connection and try again.', true);
      });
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

  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (error) {
        console.warn('clearway: offline play unavailable: ' + error);
      });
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
