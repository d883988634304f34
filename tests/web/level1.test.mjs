// Plays the web build in headless Chromium as a phone: 412×915 CSS pixels at a device pixel ratio
// of 2.6, touch only. Level 1 is played by touch (tap to start, the dashboard's red button at the
// raised bridge), the complete panel is seen in the game's event trace and in a screenshot, and
// the progress must survive a reload; on the way the WebGL context is lost and restored. A first
// visit downloads each file once. The lever (level 4) and the wheel (level 6) are driven by touch
// as their solutions do. Then the page's bad cases: no WebGL 2, no persistent storage, a failed or
// cut-off download, a damaged offline cache, an update of the site, a corrupt store, play without
// a network once installed, and the page's options.
//
// node tests/web/level1.test.mjs [--out DIR]   (exit 77: skipped, Chromium or the web build missing)

import { spawn } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

// After scripts/test has built the web version, a missing piece is a failure, not a skip.
const SKIP = process.env.CLEARWAY_WEB_REQUIRED === '1' ? 1 : 77;
const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '..', '..');
const site = join(root, 'build', 'web', 'site');
const outArg = process.argv.indexOf('--out');
const out = outArg > 0 ? resolve(process.argv[outArg + 1]) : join(root, 'build', 'web-test');

const chromium = [process.env.CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser'].find((p) => p && existsSync(p));
if (!chromium) {
  console.log('web test skipped: no Chromium (install the chromium package, or set CHROMIUM)');
  process.exit(SKIP);
}
if (!existsSync(join(site, 'clearway.wasm'))) {
  console.log('web test skipped: no web build in build/web/site (run scripts/web --build-only)');
  process.exit(SKIP);
}
let puppeteer;
try {
  puppeteer = (await import('puppeteer-core')).default;
} catch {
  console.log('web test skipped: puppeteer-core is not installed in tests/web (scripts/web installs it)');
  process.exit(SKIP);
}

const TRACE = '/tmp/events.jsonl';
const PHONE = {
  viewport: { width: 412, height: 915, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true },
  userAgent:
    'Mozilla/5.0 (Linux; Android 14; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0 Mobile Safari/537.36',
};
const GAME_SECONDS = 90_000; // generous: SwiftShader draws a phone-sized canvas on the CPU

mkdirSync(out, { recursive: true });
const failures = [];
const measured = {};
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
  return ok;
}

const servers = new Set();
process.on('exit', () => servers.forEach((s) => s.kill())); // none outlives the test, however it ends

function startServer(extra = [], { root: from = site, port = 0 } = {}) {
  const server = spawn(process.execPath, [join(root, 'web', 'serve.mjs'), '--root', from, '--port', String(port), ...extra], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  servers.add(server);
  return new Promise((resolveUrl, reject) => {
    server.on('exit', (code) => reject(new Error(`the server stopped (${code})`)));
    server.stdout.on('data', (d) => {
      const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(String(d));
      if (m)
        resolveUrl({
          url: m[0],
          port: Number(/:(\d+)\//.exec(m[0])[1]),
          requests: async () => (await fetch(`${m[0]}.sent`)).json(),
          stop: () =>
            new Promise((done) => {
              server.removeAllListeners('exit');
              server.on('exit', done);
              server.kill();
              servers.delete(server);
            }),
        });
    });
  });
}

async function launch() {
  const profile = mkdtempSync(join(tmpdir(), 'clearway-chromium-'));
  const args = [
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--autoplay-policy=user-gesture-required',
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, userDataDir: profile, args });
  return {
    browser,
    close: async () => {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

async function phonePage(browser, before) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => console.log(`  page error: ${e.message}`));
  page.consoleLines = [];
  page.on('console', (m) => {
    page.consoleLines.push(m.text());
    if (m.type() === 'error' || m.type() === 'warn' || m.type() === 'warning') console.log(`  console: ${m.text()}`);
  });
  await page.emulate(PHONE);
  if (before) await page.evaluateOnNewDocument(before);
  return page;
}

const waitState = (page, states, timeout = 30_000) =>
  page.waitForFunction((s) => window.clearwayPage && s.includes(window.clearwayPage.state), { timeout }, states);

async function trace(page) {
  return page.evaluate((path) => {
    Module._clearway_flush_trace();
    try {
      return Module.FS.readFile(path, { encoding: 'utf8' });
    } catch {
      return '';
    }
  }, TRACE);
}

async function waitForTrace(page, piece, timeout) {
  const deadline = Date.now() + timeout;
  while (Date.now() < deadline) {
    if ((await trace(page)).includes(piece)) return true;
    await new Promise((r) => setTimeout(r, 250));
  }
  return false;
}

const waitForEvent = (page, name, timeout = GAME_SECONDS) => waitForTrace(page, `"name":"${name}"`, timeout);

async function stats(page) {
  return page.evaluate(() => {
    const at = Module._clearway_stats() / 8;
    const s = Array.from(Module.HEAPF64.subarray(at, at + 14));
    return {
      renderScale: s[10],
      msaa: s[11],
      shadowMap: s[12],
      rebuilds: s[13],
      frames: s[0],
      firstFrameMs: s[1],
      frameMs: s[5] ? s[2] / s[5] : 0,
      renderMs: s[5] ? s[3] / s[5] : 0,
      intervalMs: s[5] > 1 ? s[4] / (s[5] - 1) : 0,
      counted: s[5],
    };
  });
}

// The pixels of the page's screenshot whose colour `kind` names, in the band of rows from `top` to
// `bottom` (shares of the height): how many, and their centre in CSS pixels.
const COLOURS = {
  red: 'r > 170 && b < 130 && r - b > 120 && r - g > 45', // the dashboard's push button, red, or up to pale orange at the peak of its glow while it is wanted
  buttonGreen: 'r < 90 && g > 150 && b < 130 && g - r > 90', // the panel's "next level" button, not the grass
};
async function findColour(page, kind, top, bottom) {
  const shot = await page.screenshot({ encoding: 'base64' });
  return page.evaluate(
    async (png, test, top, bottom) => {
      const match = new Function('r', 'g', 'b', `return ${test};`);
      const image = new Image();
      image.src = 'data:image/png;base64,' + png;
      await image.decode();
      const c = document.createElement('canvas');
      c.width = image.width;
      c.height = image.height;
      const g = c.getContext('2d');
      g.drawImage(image, 0, 0);
      const y0 = Math.floor(image.height * top);
      const rows = Math.floor(image.height * bottom) - y0;
      const pixels = g.getImageData(0, y0, image.width, rows).data;
      let sx = 0, sy = 0, n = 0;
      for (let i = 0; i < pixels.length; i += 4) {
        if (match(pixels[i], pixels[i + 1], pixels[i + 2])) {
          const p = i / 4;
          sx += p % image.width;
          sy += y0 + Math.floor(p / image.width);
          n++;
        }
      }
      const scale = image.width / window.innerWidth;
      return { share: n / (image.width * rows), x: n ? sx / n / scale : 0, y: n ? sy / n / scale : 0 };
    },
    shot, COLOURS[kind], top, bottom
  );
}

async function storageSettled(page) {
  await page.waitForFunction(
    () => {
      const s = Module.clearwayStorage;
      return s && !s.busy && !s.again && s.completed + s.failed >= s.flushes;
    },
    { timeout: 10_000 }
  );
  return page.evaluate(() => ({ ...Module.clearwayStorage, flush: undefined }));
}

// The start panel takes a tap only once its hint can be read (and after the level's first-start
// fly-over is tapped away): tap as a player would, again until the level starts.
async function tapToStart(page, x, y) {
  for (let i = 0; i < 12; i++) {
    await page.touchscreen.tap(x, y);
    if (await waitForEvent(page, 'OnLevelStart', 1500)) return true;
  }
  return false;
}

// Resolves after the game has run `n` more frames.
async function runFrames(page, n = 1) {
  const at = (await stats(page)).frames;
  await page.waitForFunction((f) => {
    const s = Module._clearway_stats() / 8;
    return Module.HEAPF64[s] >= f;
  }, { timeout: 30_000, polling: 'raf' }, at + n);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, Math.max(0, ms)));

// A finger's drag through `points` (CSS pixels) at the recording's own pace: point i at i / 60 s
// after the touch starts, whatever the page's frame rate. The page plays on real time, and a
// machine the wheel drives moves by frame time in every frame its wheel turns: one point per page
// frame (about 30 ms apart under SwiftShader) turned the crane for twice the recorded time and set
// the vehicle down past its mark. A page frame may see several points; only its last counts.
async function drag(page, points) {
  const client = await page.target().createCDPSession();
  const touch = (type, [x, y]) =>
    client.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
  // Sent without waiting for each answer: Chromium answers a touch only once a frame has taken
  // it, which would hold the finger to one point a frame again. The channel keeps their order.
  const sent = [touch('touchStart', points[0])];
  const start = performance.now();
  for (let i = 1; i < points.length; i++) {
    await sleep(start + (i * 1000) / 60 - performance.now());
    sent.push(touch('touchMove', points[i]));
  }
  await sleep(start + (points.length * 1000) / 60 - performance.now());
  sent.push(touch('touchEnd', points[points.length - 1]));
  await Promise.all(sent);
  await runFrames(page);
  await client.detach();
}

// A solution recording's frames, expanded: [{ pointer: [x, y] in 1080×1920 pixels with y up, buttons }].
function recordedFrames(name) {
  const replay = JSON.parse(readFileSync(join(root, 'tests', 'replays', name), 'utf8'));
  const frames = [];
  let pointer = null;
  let buttons = 0;
  for (const f of replay.frames) {
    if (f.pointer) pointer = f.pointer;
    if (f.buttons !== undefined) buttons = f.buttons;
    for (let i = 0; i < (f.repeat || 1); i++) frames.push({ pointer, buttons });
  }
  return frames;
}

// The held blocks of a recording, in order: the pointer's positions, and the frames from the end
// of the block before (how long the player waited).
function heldBlocks(name) {
  const blocks = [];
  let current = null;
  let lastEnd = 0;
  recordedFrames(name).forEach((f, i) => {
    if (f.buttons) {
      if (!current) current = { points: [], wait: i - lastEnd };
      current.points.push(f.pointer);
    } else if (current) {
      blocks.push(current);
      current = null;
      lastEnd = i;
    }
  });
  return blocks;
}

// A recorded position as CSS pixels of a 360×640 page drawn at 3 device pixels per CSS pixel.
const cssOf = ([x, y]) => [x / 3, (1920 - y) / 3];
const RECORDED_PHONE = {
  viewport: { width: 360, height: 640, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  userAgent: PHONE.userAgent,
};

const readPrefs = (page) =>
  page.evaluate(() => {
    try {
      return JSON.parse(Module.FS.readFile('/persist/Clearway/prefs.json', { encoding: 'utf8' }));
    } catch (e) {
      return { error: String(e) };
    }
  });

async function playLevelOne() {
  const server = await startServer();
  const { browser, close } = await launch();
  try {
    // The phone's vibrator, as the page sees it: every call is kept.
    const page = await phonePage(browser, () => {
      window.vibrations = [];
      navigator.vibrate = (pattern) => {
        window.vibrations.push(pattern);
        return true;
      };
    });
    const started = Date.now();
    await page.goto(`${server.url}?events=${TRACE}${process.env.CLEARWAY_WEB_QUERY || ''}`);
    await waitState(page, ['running', 'failed', 'no-webgl2', 'download-failed']);
    const state = await page.evaluate(() => window.clearwayPage);
    if (!check(state.state === 'running', `the game starts in the page (state ${state.state}${state.error ? ': ' + state.error : ''})`)) return;
    const first = await stats(page);
    measured.firstFrameMsAfterNavigation = Math.round(first.firstFrameMs);
    measured.loadToRunningMsWallClock = Date.now() - started;
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight };
    });
    check(canvas.w === Math.round(412 * first.renderScale) && canvas.h === Math.round(915 * first.renderScale) &&
        first.renderScale >= 1 && first.renderScale <= 2,
      `the canvas is drawn at the render scale, between 1× and 2× on a 2.6× phone (${canvas.w}×${canvas.h} ` +
        `for ${canvas.cssW}×${canvas.cssH} CSS pixels: ${first.renderScale}×, ${first.msaa}× MSAA, ${first.shadowMap}² shadows)`);

    // One download: once the offline copy is installed, the server has sent each file once, and
    // what a first visit costs is what the player's connection carries.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(async () => {
      const names = await caches.keys();
      if (names.length !== 1) return false;
      return (await (await caches.open(names[0])).keys()).length >= 10;
    }, { timeout: 30_000, polling: 500 });
    const requests = await server.requests();
    // A 304 is the browser asking whether its copy is still good (the icon, named twice in the
    // page): no file is sent again.
    const perFile = {};
    for (const r of requests) if (r.status === 200) perFile[r.path] = (perFile[r.path] || 0) + 1;
    const twice = Object.keys(perFile).filter((p) => perFile[p] > 1);
    const total = requests.reduce((sum, r) => sum + r.bytes, 0);
    const revalidated = requests.filter((r) => r.status === 304).length;
    measured.firstVisit = { requests: requests.length, revalidated, bytes: total, files: requests };
    check(twice.length === 0, `a first visit sends each file once (${requests.length} requests, ${revalidated} of them ` +
      `answered 304${twice.length ? '; sent twice: ' + twice.join(', ') : ''})`);
    check(total <= 3 * 1024 * 1024, `a first visit transfers ${(total / 1e6).toFixed(2)} MB (at most 3 MiB)`);
    check(state.storage && state.storage.available, 'persistent storage is open');

    check(await waitForTrace(page, '"kind":"scene","index":3', 30_000), 'level 1 loads after the splash screen');
    await new Promise((r) => setTimeout(r, 500));
    await page.screenshot({ path: join(out, 'web-start.png') });
    check(await tapToStart(page, 206, 500), 'a tap starts the level');
    const audio = await page.evaluate(() => window.clearwayPage.audioContexts.map((c) => c.state));
    check(audio.length > 0 && audio.every((s) => s === 'running'), `sound is unlocked by the first tap (${audio.join(', ')})`);

    // The GPU taken away and given back: the game waits, says so, and draws again with a renderer
    // made anew (the dashboard's button is found in a screenshot below only if it is drawn).
    const lose = (how) =>
      page.evaluate((h) => {
        const gl = document.getElementById('canvas').getContext('webgl2');
        window.clearwayLoseContext = window.clearwayLoseContext || gl.getExtension('WEBGL_lose_context');
        window.clearwayLoseContext[h]();
      }, how);
    if (!process.env.CLEARWAY_WEB_NOLOSS) {
    const beforeLoss = await stats(page);
    await lose('loseContext');
    await page.waitForFunction(() => window.clearwayPage.contextLost === true, { timeout: 10_000 });
    await new Promise((r) => setTimeout(r, 300));
    const lostAt = (await stats(page)).frames;
    await new Promise((r) => setTimeout(r, 1500));
    const lostLater = (await stats(page)).frames;
    const lostNotice = await page.evaluate(() => document.getElementById('notice').textContent);
    check(lostLater === lostAt && /paused/.test(lostNotice),
      `a lost WebGL context pauses the game with a message (${lostAt} → ${lostLater} frames; "${lostNotice}")`);
    await lose('restoreContext');
    await page.waitForFunction(() => window.clearwayPage.contextLost === false, { timeout: 10_000 });
    await runFrames(page, 5);
    const restored = await stats(page);
    check(restored.rebuilds > beforeLoss.rebuilds && restored.frames > lostLater &&
        page.consoleLines.some((l) => /WebGL context was restored/.test(l)),
      `a restored context rebuilds the renderer and the game goes on (${restored.rebuilds} rebuilds, frame ${restored.frames})`);
    }
    await page.evaluate(() => Module._clearway_reset_stats());

    if (!check(await waitForEvent(page, 'OnCarBraked'), 'the ambulance stops at the raised bridge')) return;
    await new Promise((r) => setTimeout(r, 300));
    // The dashboard is the lower part of the screen; the ambulance's red cross is above it.
    const button = await findColour(page, 'red', 0.72, 1.0);
    const greenBefore = await findColour(page, 'buttonGreen', 0.5, 0.75);
    await page.screenshot({ path: join(out, 'web-bridge.png') });
    if (!check(button.share > 0.002, `the red dashboard button is on screen at ${Math.round(button.x)},${Math.round(button.y)}`)) return;
    await page.touchscreen.tap(button.x, button.y);
    check(await waitForEvent(page, 'OnPushButtonPressed', 10_000), 'tapping the button presses it');
    const complete = await waitForEvent(page, 'OnLevelComplete');
    measured.level = await stats(page);
    if (!check(complete, 'the level is complete')) return;
    await new Promise((r) => setTimeout(r, 1500)); // the panel fades in
    const shot = join(out, 'web-complete.png');
    await page.screenshot({ path: shot });
    const greenAfter = await findColour(page, 'buttonGreen', 0.5, 0.75);
    check(greenAfter.share > 0.03 && greenBefore.share < 0.005,
      `the screenshot shows the complete panel's button (${(100 * greenAfter.share).toFixed(1)}% of the band, ` +
        `${(100 * greenBefore.share).toFixed(1)}% before): ${shot}`);

    // vibrate(0) is the pause (the lost context above) stopping the motor, not a vibration.
    const vibrations = (await page.evaluate(() => window.vibrations)).filter((v) => v !== 0);
    const haptics = ((await trace(page)).match(/"kind":"haptic"/g) || []).length;
    check(haptics > 0 && vibrations.length === haptics,
      `each vibration of the game reaches the browser (${haptics} in the trace, ${vibrations.length} calls: ${vibrations.join(', ')} ms)`);

    const settled = await storageSettled(page);
    check(settled.completed > 0 && settled.failed === 0, `the progress was flushed to IndexedDB (${settled.completed} flushes)`);
    const saved = await readPrefs(page);
    check(saved && !saved.error, `the store holds the progress: ${JSON.stringify(saved)}`);

    await page.reload();
    await waitState(page, ['running', 'failed']);
    const kept = await readPrefs(page);
    // The reloaded game opens the next level, which may record defaults of its own (its vehicle
    // class's first vehicle): every stored value must still be there, unchanged.
    const lost = Object.keys(saved || {}).filter((key) => !kept || JSON.stringify(kept[key]) !== JSON.stringify(saved[key]));
    check(kept && lost.length === 0, `after a reload the progress is kept (${lost.length ? 'lost: ' + lost.join(', ') : 'every key'}): ${JSON.stringify(kept)}`);
    const afterReload = await trace(page);
    check(!/not a valid preferences file|unreadable/.test(afterReload), 'the reloaded store reads cleanly');

    // A corrupt store is set aside and the backup used, in the browser's storage as on disk.
    await page.evaluate(() => {
      Module.FS.writeFile('/persist/Clearway/prefs.json', '{"TotalScore": 12, trunc');
      Module.clearwayStorage.flush();
    });
    await storageSettled(page);
    await page.reload();
    await waitState(page, ['running', 'failed']);
    const recovered = await readPrefs(page);
    const folder = await page.evaluate(() => Module.FS.readdir('/persist/Clearway'));
    check(!recovered.error && Object.keys(recovered).length > 0, `a corrupt store falls back to the backup: ${JSON.stringify(recovered)}`);
    check(folder.some((f) => f !== 'prefs.json' && f !== 'prefs.json.bak' && f.startsWith('prefs.json')),
      `the corrupt file is kept aside (${folder.join(', ')})`);

    // Installed: the service worker serves the game without a network.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();
    await waitState(page, ['running', 'failed']);
    await page.setOfflineMode(true);
    await page.reload();
    await waitState(page, ['running', 'failed', 'download-failed'], 30_000);
    const offline = await page.evaluate(() => window.clearwayPage.state);
    check(offline === 'running', `with no network the installed game still starts (${offline})`);
    await page.setOfflineMode(false);
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel=manifest]');
      return (await fetch(link.href)).json();
    });
    check(manifest.display === 'fullscreen' && manifest.orientation === 'portrait' && manifest.icons.length >= 2,
      'the web app manifest makes it an installable portrait app');
    // A hidden tab stands the game still (no game frames, sound paused) and showing it resumes.
    const hide = (hidden) =>
      page.evaluate((h) => {
        Object.defineProperty(document, 'hidden', { get: () => h, configurable: true });
        Object.defineProperty(document, 'visibilityState', { get: () => (h ? 'hidden' : 'visible'), configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
    const gameFrames = async () => (await stats(page)).frames;
    await hide(true);
    await new Promise((r) => setTimeout(r, 300));
    const hiddenAt = await gameFrames();
    await new Promise((r) => setTimeout(r, 1500));
    const stillHidden = await gameFrames();
    await hide(false);
    await new Promise((r) => setTimeout(r, 1500));
    const shownAgain = await gameFrames();
    check(stillHidden === hiddenAt && shownAgain > stillHidden,
      `a hidden tab pauses the game and showing it resumes (${hiddenAt} → ${stillHidden} hidden → ${shownAgain})`);
  } finally {
    await close();
    await server.stop();
  }
}

const manifestOf = (dir) => JSON.parse(readFileSync(join(dir, 'files.json'), 'utf8'));

// The offline copy as the page sees it: { cache name: { file: bytes } }.
const offlineCopy = (page) =>
  page.evaluate(async () => {
    const out = {};
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      out[name] = {};
      for (const request of await cache.keys()) {
        const file = new URL(request.url).pathname.slice(1);
        out[name][file] = (await (await cache.match(request)).arrayBuffer()).byteLength;
      }
    }
    return out;
  });

// A cut-off download, a damaged offline copy and an update of the site: each is noticed by the
// manifest's sizes and hashes, and the file is fetched again.
async function cacheHealing() {
  const manifest = manifestOf(site);
  const dataSize = manifest.files['clearway.data'].size;
  let server = await startServer(['--truncate', 'clearway.data']);
  const { browser, close } = await launch();
  const updated = mkdtempSync(join(tmpdir(), 'clearway-site-'));
  try {
    const page = await phonePage(browser);
    await page.goto(server.url);
    await waitState(page, ['running', 'failed', 'download-failed']);
    const cut = await page.evaluate(() => window.clearwayPage);
    check(cut.state === 'running' && cut.refetched.includes('clearway.data'),
      `a download cut off half way is noticed and fetched again (${cut.state}; fetched again: ${cut.refetched.join(', ') || 'none'})`);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(async () => (await caches.keys()).length === 1, { timeout: 30_000 });
    let copy = await offlineCopy(page);
    const name = `clearway-${manifest.build}`;
    check(copy[name] && copy[name]['clearway.data'] === dataSize, `the offline copy holds the whole data file (${copy[name] && copy[name]['clearway.data']} of ${dataSize} bytes)`);

    // Damaged in the cache (a disk error, an interrupted write): served only after it is fetched again.
    await page.evaluate(async (n) => {
      const cache = await caches.open(n);
      await cache.put('clearway.data', new Response(new Uint8Array(1000)));
      await cache.put('clearway.js', new Response('garbage', { headers: { 'Content-Type': 'text/javascript' } }));
    }, name);
    await page.reload();
    await waitState(page, ['running', 'failed', 'download-failed']);
    const healed = await page.evaluate(() => window.clearwayPage.state);
    copy = await offlineCopy(page);
    check(healed === 'running' && copy[name]['clearway.data'] === dataSize && copy[name]['clearway.js'] === manifest.files['clearway.js'].size,
      `a damaged offline copy is replaced before it is used (${healed}; data ${copy[name]['clearway.data']} bytes, script ${copy[name]['clearway.js']})`);

    // An update of the site: a new build name, every file checked again, the old cache dropped.
    cpSync(site, updated, { recursive: true });
    writeFileSync(join(updated, 'page.css'), readFileSync(join(updated, 'page.css'), 'utf8') + '\n/* updated */\n');
    cpSync(join(root, 'web', 'page', 'sw.js'), join(updated, 'sw.js'));
    const stamp = spawnSync('cmake', [`-DSITE=${updated}`, '-P', join(root, 'cmake', 'WebStamp.cmake')], { encoding: 'utf8' });
    check(stamp.status === 0, `the updated site is stamped (${stamp.stderr.trim() || 'ok'})`);
    const next = manifestOf(updated).build;
    const port = server.port;
    await server.stop();
    server = await startServer([], { root: updated, port });
    await page.reload();
    await waitState(page, ['running', 'failed', 'download-failed']);
    await page.waitForFunction(
      async (n) => { const k = await caches.keys(); return k.length === 1 && k[0] === n; },
      { timeout: 30_000, polling: 500 }, `clearway-${next}`).catch(() => {});
    copy = await offlineCopy(page);
    const css = await page.evaluate(async (n) => (await (await caches.open(n)).match('page.css'))?.text(), `clearway-${next}`);
    check(Object.keys(copy).join() === `clearway-${next}` && /updated/.test(css || ''),
      `an update of the site replaces the offline copy (${Object.keys(copy).join(', ')})`);
  } finally {
    await close();
    await server.stop();
    rmSync(updated, { recursive: true, force: true });
  }
}

// The page's own options: unknown ones are reported, ?nostorage keeps the browser's data out of
// it, ?reset-progress asks first, and a replay steps at its own fixed step.
async function pageOptions() {
  const server = await startServer();
  const { browser, close } = await launch();
  try {
    let page = await phonePage(browser);
    await page.goto(`${server.url}?events=${TRACE}&pref=TotalScore=77&sceen=4`);
    await waitState(page, ['running', 'failed']);
    const warned = page.consoleLines.some((l) => /unknown page option "sceen"/.test(l));
    check(warned, 'an unknown page option is reported on the console');
    await storageSettled(page);
    check((await readPrefs(page)).TotalScore === 77, '?pref= reaches the game and is saved');

    // ?reset-progress: declined, the progress stays; accepted, it goes (with a copy kept).
    let asked = 0;
    let answer = false;
    page.on('dialog', async (dialog) => {
      asked++;
      await (answer ? dialog.accept() : dialog.dismiss());
    });
    await page.goto(`${server.url}?reset-progress`);
    await waitState(page, ['running', 'failed']);
    check(asked === 1 && (await readPrefs(page)).TotalScore === 77, `?reset-progress asks, and a "no" keeps the progress (${asked} question)`);
    answer = true;
    await page.goto(`${server.url}?reset-progress`);
    await waitState(page, ['running', 'failed']);
    await storageSettled(page);
    check(asked === 2 && (await readPrefs(page)).TotalScore === undefined, '?reset-progress with a "yes" clears the progress');
    await page.close();

    // ?nostorage: nothing is read from or written to the browser's storage.
    page = await phonePage(browser);
    await page.goto(`${server.url}?nostorage&pref=TotalScore=5`);
    await waitState(page, ['running', 'failed']);
    const none = await page.evaluate(() => window.clearwayPage.storage);
    await page.goto(server.url);
    await waitState(page, ['running', 'failed']);
    await storageSettled(page);
    check(none && !none.available && (await readPrefs(page)).TotalScore === undefined,
      `?nostorage runs without the browser's storage and leaves it alone (${none && none.reason})`);
    await page.close();

    // A replay in a drawn page steps by its recorded frame times, whatever the browser's frame
    // rate (SwiftShader draws a few frames a second here): game time at frame f is f / 60, as on
    // the desktop, and the run ends after the frames asked for.
    // Its pointer positions are pixels of a 1080×1920 screen: the page is drawn at that size.
    page = await phonePage(browser);
    await page.emulate(RECORDED_PHONE);
    const replay = readFileSync(join(root, 'tests', 'replays', 'level1-solution.replay.json'), 'utf8');
    await page.evaluateOnNewDocument((text) => { window.clearwayFiles = { '/replays/solution.json': text }; }, replay);
    await page.goto(`${server.url}?nostorage&scene=3&render-scale=3&frames=260&replay=/replays/solution.json&events=${TRACE}`);
    await waitState(page, ['done', 'failed'], GAME_SECONDS);
    const lines = (await trace(page)).split('\n').filter(Boolean).map((l) => JSON.parse(l));
    const drift = Math.max(...lines.map((l) => Math.abs(l.time - l.frame / 60)));
    const lastFrame = Math.max(...lines.map((l) => l.frame));
    if (process.env.CLEARWAY_WEB_DEBUG) console.log(lines.map((l) => JSON.stringify(l)).join('\n'));
    check((await page.evaluate(() => window.clearwayPage.state)) === 'done' && /OnLevelStart/.test(JSON.stringify(lines)) && drift < 1e-6 && lastFrame < 260,
      `a replay in the page runs at its own fixed step (${lines.length} trace lines to frame ${lastFrame}, ` +
        `game time off frame / 60 by at most ${drift.toExponential(1)} s)`);
  } finally {
    await close();
    await server.stop();
  }
}

// The lever (level 4, to the end) and the wheel (level 6, the crane picked up and turned) by
// touch, with the solutions' own gestures, on a 360×640 phone (a third of the recorded 1080×1920
// in CSS pixels, whatever the render scale draws it at).
async function leverAndWheel() {
  const server = await startServer();
  const { browser, close } = await launch();
  try {
    for (const level of [4, 6]) {
      const page = await phonePage(browser);
      await page.emulate(RECORDED_PHONE);
      await page.goto(`${server.url}?nostorage&scene=${level + 2}&events=${TRACE}`);
      await waitState(page, ['running', 'failed']);
      await waitForTrace(page, `"kind":"scene","index":${level + 2}`, 30_000);
      const blocks = heldBlocks(`level${level}-solution.replay.json`);
      if (!check(await tapToStart(page, ...cssOf(blocks[0].points[0])), `level ${level}: a tap starts it`)) continue;
      if (!check(await waitForEvent(page, 'OnCarBraked'), `level ${level}: the vehicle stops at the obstacle`)) continue;
      if (level === 4) {
        await drag(page, blocks[1].points.map(cssOf));
        check(await waitForEvent(page, 'OnLeverPushed', 10_000), 'level 4: dragging the lever by touch pushes it');
      } else {
        await drag(page, blocks[1].points.map(cssOf));
        check(await waitForEvent(page, 'OnCranePickedUp', 20_000), 'level 6: the button makes the crane pick the vehicle up');
        await sleep((blocks[2].wait * 1000) / 60);
        await drag(page, blocks[2].points.map(cssOf));
        const events = await trace(page);
        check(/OnSteeringWheelTouched/.test(events) && /OnSteeringWheelRotated/.test(events) && /OnSteeringWheelReleased/.test(events),
          'level 6: the wheel turns under a finger dragged round it');
        await sleep((blocks[3].wait * 1000) / 60);
        await drag(page, blocks[3].points.map(cssOf));
      }
      const complete = await waitForEvent(page, 'OnLevelComplete');
      const events = await trace(page);
      if (process.env.CLEARWAY_WEB_DEBUG) writeFileSync(join(out, `web-level${level}.jsonl`), events);
      check(complete && !/"name":"OnLevelFail"/.test(events), `level ${level}: played by touch to the end, it is complete`);
      await page.screenshot({ path: join(out, `web-level${level}.png`) });
      await page.close();
    }
  } finally {
    await close();
    await server.stop();
  }
}

// What the render scale buys on a phone-class screen: the time between frames of level 1 waiting
// at its start panel, drawn at the full 2.6× with full quality (as before the render scale), as
// the render scale chooses, and on a 1× phone; and with the CPU slowed 4×. Then the first frame
// of a first visit over a slow link (9 Mbps, 170 ms) with the CPU slowed 4×.
async function frameTimes() {
  const server = await startServer();
  const { browser, close } = await launch();
  measured.frames = {};
  try {
    const run = async (label, query, emulation, throttle) => {
      const page = await phonePage(browser);
      await page.emulate(emulation);
      const client = await page.target().createCDPSession();
      await client.send('Emulation.setCPUThrottlingRate', { rate: throttle });
      await page.goto(`${server.url}?nostorage&scene=3${query}`);
      await waitState(page, ['running', 'failed']);
      // The render scale settles (at its floor, or a stretch with no step) unless it is pinned.
      const settleUntil = Date.now() + (query.includes('render-scale') ? 1500 : 20_000);
      let last = await stats(page);
      while (Date.now() < settleUntil) {
        await new Promise((r) => setTimeout(r, 1500));
        const now = await stats(page);
        if (now.msaa === 1 || (now.rebuilds === last.rebuilds && now.frames > last.frames + 45)) break;
        last = now;
      }
      await page.evaluate(() => Module._clearway_reset_stats());
      await new Promise((r) => setTimeout(r, 3000));
      const s = await stats(page);
      measured.frames[label] = {
        intervalMs: +s.intervalMs.toFixed(1), frameMs: +s.frameMs.toFixed(2), renderMs: +s.renderMs.toFixed(2),
        scale: s.renderScale, msaa: s.msaa, shadowMap: s.shadowMap, counted: s.counted,
      };
      await client.detach();
      await page.close();
      return s;
    };
    const ONE_X = { viewport: { ...PHONE.viewport, deviceScaleFactor: 1 }, userAgent: PHONE.userAgent };
    await run('dpr2.6-full', '&render-scale=2.6', PHONE, 1);
    const auto = await run('dpr2.6-auto', '', PHONE, 1);
    const one = await run('dpr1', '', ONE_X, 1);
    await run('dpr2.6-full-cpu4x', '&render-scale=2.6', PHONE, 4);
    await run('dpr2.6-auto-cpu4x', '', PHONE, 4);
    check(auto.intervalMs <= 2 * one.intervalMs,
      `at 2.6× the render scale keeps a frame within 2× of the 1× phone's (${auto.intervalMs.toFixed(1)} ms against ${one.intervalMs.toFixed(1)} ms)`);

    // A first visit over a slow link with a slow CPU (a fresh profile: nothing cached).
    const fresh = await browser.createBrowserContext();
    const page = await fresh.newPage();
    await page.emulate(PHONE);
    const client = await page.target().createCDPSession();
    await client.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await client.send('Network.enable');
    await client.send('Network.emulateNetworkConditions', {
      offline: false, latency: 170, downloadThroughput: (9e6 / 8), uploadThroughput: (9e6 / 8),
    });
    await page.goto(`${server.url}?nostorage`);
    await waitState(page, ['running', 'failed'], 60_000);
    measured.firstFrameSlowLinkCpu4xMs = Math.round((await stats(page)).firstFrameMs);
    await fresh.close();
  } finally {
    await close();
    await server.stop();
  }
}

async function badCases() {
  const server = await startServer(['--fail', 'clearway.data']);
  const { browser, close } = await launch();
  try {
    // A failed download says so and offers a retry, which then works.
    let page = await phonePage(browser);
    await page.goto(server.url);
    await waitState(page, ['download-failed', 'running', 'failed']);
    const failed = await page.evaluate(() => ({
      state: window.clearwayPage.state,
      text: document.getElementById('message-text').textContent,
      retry: !document.getElementById('retry').classList.contains('hidden'),
    }));
    check(failed.state === 'download-failed' && failed.retry && /could not be downloaded/.test(failed.text),
      `a failed download shows a retry message ("${failed.text}")`);
    await page.click('#retry');
    await waitState(page, ['running', 'failed', 'download-failed']);
    check((await page.evaluate(() => window.clearwayPage.state)) === 'running', 'retrying the download starts the game');
    await page.close();

    // No WebGL 2: a message instead of a blank canvas.
    page = await phonePage(browser, () => {
      const original = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : original.call(this, kind, ...rest);
      };
    });
    await page.goto(server.url);
    await waitState(page, ['no-webgl2', 'running', 'failed']);
    const noGl = await page.evaluate(() => ({
      state: window.clearwayPage.state,
      text: document.getElementById('message-text').textContent,
    }));
    check(noGl.state === 'no-webgl2' && /WebGL 2/.test(noGl.text), `without WebGL 2 the page says so ("${noGl.text.slice(0, 60)}…")`);
    await page.screenshot({ path: join(out, 'web-no-webgl2.png') });
    await page.close();

    // No persistent storage (a private window): the game plays and says progress will not be kept.
    page = await phonePage(browser, () => {
      Object.defineProperty(window, 'indexedDB', { get: () => undefined, configurable: true });
    });
    await page.goto(`${server.url}?events=${TRACE}`);
    await waitState(page, ['running', 'failed']);
    const privateMode = await page.evaluate(() => ({
      state: window.clearwayPage.state,
      storage: window.clearwayPage.storage,
      notice: document.getElementById('notice').textContent,
    }));
    check(privateMode.state === 'running' && privateMode.storage && !privateMode.storage.available,
      'without persistent storage the game still runs');
    check(/progress will not be kept/.test(privateMode.notice), `and says so ("${privateMode.notice}")`);
    await waitForTrace(page, '"kind":"scene","index":3', 30_000);
    await new Promise((r) => setTimeout(r, 500));
    check(await tapToStart(page, 206, 500), 'and plays');
    await page.screenshot({ path: join(out, 'web-no-storage.png') });
  } finally {
    await close();
    await server.stop();
  }
}

// CLEARWAY_WEB_ONLY=pageOptions,badCases runs only those parts (while working on one).
const parts = { playLevelOne, cacheHealing, pageOptions, leverAndWheel, frameTimes, badCases };
const only = (process.env.CLEARWAY_WEB_ONLY || '').split(',').filter(Boolean);
try {
  for (const [name, part] of Object.entries(parts)) {
    if (only.length === 0 || only.includes(name)) await part();
  }
} catch (e) {
  check(false, `the test ran to its end (${e.stack || e})`);
}
writeFileSync(join(out, 'measured.json'), JSON.stringify(measured, null, 2) + '\n');
console.log(`measured: ${JSON.stringify(measured)}`);
if (failures.length) {
  console.log(`${failures.length} check(s) failed`);
  process.exit(1);
}
console.log('web test passed');
