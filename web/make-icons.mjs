// Draws the home-screen icons (a road under a sky with the dashboard's red push button) as PNG
// files: node web/make-icons.mjs writes web/page/icon-192.png and icon-512.png.
import { writeFileSync } from 'node:fs';
import { deflateSync } from 'node:zlib';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'ascii');
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}
function png(size, pixel) {
  const raw = Buffer.alloc((size * 4 + 1) * size);
  for (let y = 0; y < size; y++) {
    raw[y * (size * 4 + 1)] = 0;
    for (let x = 0; x < size; x++) {
      const [r, g, b] = pixel((x + 0.5) / size, (y + 0.5) / size);
      const at = y * (size * 4 + 1) + 1 + x * 4;
      raw[at] = r;
      raw[at + 1] = g;
      raw[at + 2] = b;
      raw[at + 3] = 255;
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;
  header[9] = 6;
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(raw, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// u, v in 0..1 from the top-left. Everything stays inside the central 80% (maskable icons).
function icon(u, v) {
  const sky = [143, 205, 245];
  const grass = [120, 190, 90];
  const road = [70, 74, 84];
  const line = [250, 250, 250];
  let colour = v < 0.5 ? sky : grass;
  // A road narrowing towards the horizon.
  const half = 0.04 + (v - 0.5) * 0.7;
  if (v >= 0.5 && Math.abs(u - 0.5) < half) {
    colour = road;
    if (Math.abs(u - 0.5) < half * 0.06 && Math.floor((v - 0.5) * 30) % 2 === 0) colour = line;
  }
  // The push button.
  const d = Math.hypot(u - 0.5, v - 0.36);
  if (d < 0.2) colour = [120, 20, 24];
  if (d < 0.17) colour = [226, 44, 44];
  if (Math.hypot(u - 0.46, v - 0.31) < 0.05) colour = [245, 120, 110];
  return colour;
}

const here = dirname(fileURLToPath(import.meta.url));
for (const size of [192, 512]) {
  writeFileSync(join(here, 'page', `icon-${size}.png`), png(size, icon));
}
