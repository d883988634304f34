// Serves the built web game on 127.0.0.1: node web/serve.mjs [--root DIR] [--port N]
// Files go out gzip-compressed when the browser accepts it, with their real size in
// X-Clearway-Size (the page's loading bar counts uncompressed bytes), and with validators (ETag and
// Last-Modified: a browser that has a file asks again with If-None-Match and gets 304, not the file).
// --fail NAME answers 503 to the first request for that file (the page's retry message, and that
// retrying works); --truncate NAME sends only half of that file the first time, as a cut-off
// download would arrive (the page and the service worker must notice and fetch it again).
// GET /.sent lists every request answered, with the bytes sent; GET /.sent?clear starts it again.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, dirname } from 'node:path';
import { gzipSync } from 'node:zlib';
import { createHash } from 'node:crypto';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const options = { root: resolve(here, '..', 'build', 'web', 'site'), port: 8080, fail: [], truncate: [] };
for (let i = 2; i < process.argv.length; i++) {
  const arg = process.argv[i];
  const next = () => {
    if (i + 1 >= process.argv.length) {
      console.error(`serve: ${arg} needs a value`);
      process.exit(2);
    }
    return process.argv[++i];
  };
  if (arg === '--root') options.root = resolve(next());
  else if (arg === '--port') options.port = Number(next());
  else if (arg === '--fail') options.fail.push(next());
  else if (arg === '--truncate') options.truncate.push(next());
  else {
    console.error(`serve: unknown option '${arg}' (--root DIR, --port N, --fail NAME, --truncate NAME)`);
    process.exit(2);
  }
}

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
};
const gzipCache = new Map();
const etags = new Map();
let sent = []; // { path, status, bytes } per request, for `GET /.sent` (what a visit downloads)

try {
  await stat(join(options.root, 'index.html'));
} catch {
  console.error(`serve: no built game in '${options.root}' (run scripts/web first)`);
  process.exit(1);
}

const server = createServer(async (request, response) => {
  try {
    const address = new URL(request.url, 'http://x');
    const path = decodeURIComponent(address.pathname);
    if (path === '/.sent') {
      response.writeHead(200, { 'Content-Type': 'application/json', 'Cache-Control': 'no-store' });
      response.end(JSON.stringify(sent));
      if (address.searchParams.has('clear')) sent = [];
      return;
    }
    const relative = normalize(path === '/' ? '/index.html' : path).replace(/^(\.\.[/\\])+/, '');
    const file = join(options.root, relative);
    if (!file.startsWith(options.root)) {
      response.writeHead(403).end();
      return;
    }
    const failing = options.fail.findIndex((name) => relative.endsWith(name));
    if (failing >= 0) {
      options.fail.splice(failing, 1);
      response.writeHead(503, { 'Content-Type': 'text/plain' }).end('unavailable');
      sent.push({ path: relative, status: 503, bytes: 0 });
      return;
    }
    const info = await stat(file);
    let body = await readFile(file);
    const cut = options.truncate.findIndex((name) => relative.endsWith(name));
    if (cut >= 0) {
      options.truncate.splice(cut, 1);
      body = body.subarray(0, Math.floor(body.length / 2));
    }
    // No caching without asking (a new build shows at once), but asking costs one small answer.
    const versionKey = `${file}:${info.mtimeMs}:${info.size}`;
    if (!etags.has(versionKey)) {
      etags.set(versionKey, `"${createHash('sha1').update(await readFile(file)).digest('hex').slice(0, 20)}"`);
    }
    const etag = etags.get(versionKey);
    const headers = {
      'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
      'X-Clearway-Size': String(body.length),
      ETag: etag,
      'Last-Modified': new Date(info.mtimeMs).toUTCString(),
    };
    if (cut < 0 && request.headers['if-none-match'] === etag) {
      response.writeHead(304, { ETag: etag, 'Cache-Control': 'no-cache' }).end();
      sent.push({ path: relative, status: 304, bytes: 0 });
      return;
    }
    let out = body;
    if (/\bgzip\b/.test(request.headers['accept-encoding'] || '') && !file.endsWith('.png')) {
      const key = `${versionKey}:${body.length}`;
      if (!gzipCache.has(key)) gzipCache.set(key, gzipSync(body, { level: 9 }));
      out = gzipCache.get(key);
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = String(out.length);
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : out);
    sent.push({ path: relative, status: 200, bytes: out.length });
  } catch {
    response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
  }
});
server.listen(options.port, '127.0.0.1', () => {
  const { port } = server.address();
  console.log(`Clearway is served at http://127.0.0.1:${port}/ (Ctrl+C stops)`);
});
