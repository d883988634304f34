// Serves the built web game on 127.0.0.1: node web/serve.mjs [--root DIR] [--port N]
// Files go out gzip-compressed when the browser accepts it, with their real size in
// X-Clearway-Size (the page's loading bar counts uncompressed bytes). --fail NAME answers 503 to
// the first request for that file (the page's retry message, and that retrying works).
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, dirname } from 'node:path';
import { gzipSync } from 'node:zlib';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const options = { root: resolve(here, '..', 'build', 'web', 'site'), port: 8080, fail: [] };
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
  else {
    console.error(`serve: unknown option '${arg}' (--root DIR, --port N, --fail NAME)`);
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
const sent = new Map(); // file → bytes last sent, for `GET /.sent` (what a first visit downloads)

try {
  await stat(join(options.root, 'index.html'));
} catch {
  console.error(`serve: no built game in '${options.root}' (run scripts/web first)`);
  process.exit(1);
}

const server = createServer(async (request, response) => {
  try {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    if (path === '/.sent') {
      response.writeHead(200, { 'Content-Type': 'application/json', 'Cache-Control': 'no-store' });
      response.end(JSON.stringify(Object.fromEntries(sent)));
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
      return;
    }
    const info = await stat(file);
    const body = await readFile(file);
    const headers = {
      'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
      'X-Clearway-Size': String(info.size),
    };
    let out = body;
    if (/\bgzip\b/.test(request.headers['accept-encoding'] || '') && !file.endsWith('.png')) {
      const key = `${file}:${info.mtimeMs}`;
      if (!gzipCache.has(key)) gzipCache.set(key, gzipSync(body, { level: 9 }));
      out = gzipCache.get(key);
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = String(out.length);
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : out);
    sent.set(relative, out.length);
  } catch {
    response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
  }
});
server.listen(options.port, '127.0.0.1', () => {
  const { port } = server.address();
  console.log(`Clearway is served at http://127.0.0.1:${port}/ (Ctrl+C stops)`);
});
