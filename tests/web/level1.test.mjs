// Plays the web build in headless Chromium as a phone: 412×915 CSS pixels at a device pixel ratio
// of 2.6, touch only. Level 1 is played by touch (tap to start, the dashboard's red button at the
// raised bridge), the complete panel is seen in the game's event trace and in a screenshot, and
// the progress must survive a reload. Then the page's bad cases: no WebGL 2, no persistent storage,
// a failed download, a corrupt store, and play without a network once installed.
//
// node tests/web/level1.test.mjs [--out DIR]   (exit 77: skipped, Chromium or the web build missing)

import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const SKIP = 77;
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

function startServer(extra = []) {
  const server = spawn(process.execPath, [join(root, 'web', 'serve.mjs'), '--root', site, '--port', '0', ...extra], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  servers.add(server);
  return new Promise((resolveUrl, reject) => {
    server.on('exit', (code) => reject(new Error(`the server stopped (${code})`)));
    server.stdout.on('data', (d) => {
      const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(String(d));
      if (m) resolveUrl({ url: m[0], stop: () => (server.kill(), servers.delete(server)) });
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
  page.on('console', (m) => {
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
    const s = Array.from(Module.HEAPF64.subarray(at, at + 10));
    return {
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
    await page.goto(`${server.url}?events=${TRACE}`);
    await waitState(page, ['running', 'failed', 'no-webgl2', 'download-failed']);
    const state = await page.evaluate(() => window.clearwayPage);
    if (!check(state.state === 'running', `the game starts in the page (state ${state.state}${state.error ? ': ' + state.error : ''})`)) return;
    const first = await stats(page);
    measured.firstFrameMsAfterNavigation = Math.round(first.firstFrameMs);
    measured.loadToRunningMsWallClock = Date.now() - started;
    measured.downloadedBytes = await (await fetch(`${server.url}.sent`)).json();
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight };
    });
    check(canvas.w === Math.round(412 * 2.6) && canvas.h === Math.round(915 * 2.6),
      `the canvas is drawn at the device pixel ratio (${canvas.w}×${canvas.h} for ${canvas.cssW}×${canvas.cssH} CSS pixels)`);
    check(state.storage && state.storage.available, 'persistent storage is open');

    check(await waitForTrace(page, '"kind":"scene","index":3', 30_000), 'level 1 loads after the splash screen');
    await new Promise((r) => setTimeout(r, 500));
    await page.screenshot({ path: join(out, 'web-start.png') });
    await page.touchscreen.tap(206, 500);
    check(await waitForEvent(page, 'OnLevelStart', 20_000), 'a tap starts the level');
    const audio = await page.evaluate(() => window.clearwayPage.audioContexts.map((c) => c.state));
    check(audio.length > 0 && audio.every((s) => s === 'running'), `sound is unlocked by the first tap (${audio.join(', ')})`);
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

    const vibrations = await page.evaluate(() => window.vibrations);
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
    server.stop();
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
    await page.touchscreen.tap(206, 500);
    check(await waitForEvent(page, 'OnLevelStart', 20_000), 'and plays');
    await page.screenshot({ path: join(out, 'web-no-storage.png') });
  } finally {
    await close();
    server.stop();
  }
}

try {
  await playLevelOne();
  await badCases();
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
