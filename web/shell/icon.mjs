// The app icon for the manifest: the game's spray can (a baked resource) centred on the
// page's background colour, as a square PNG of the asked size. Node's zlib only.
//   node web/shell/icon.mjs SIZE OUT.png SPRAY_CAN.png
import { readFileSync, writeFileSync } from 'node:fs';
import { inflateSync, deflateSync } from 'node:zlib';

const [size, out, source] = [Number(process.argv[2]), process.argv[3], process.argv[4]];
const BACKGROUND = [0x1d, 0x1b, 0x2e];

function crc32(buf) {
  let c, crc = 0xffffffff;
  for (let n = 0; n < buf.length; n++) {
    c = (crc ^ buf[n]) & 0xff;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    crc = (crc >>> 8) ^ c;
  }
  return (crc ^ 0xffffffff) >>> 0;
}

// 8-bit RGBA or RGB, not interlaced: what the baker writes.
function decode(bytes) {
  let pos = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (pos < bytes.length) {
    const len = bytes.readUInt32BE(pos), kind = bytes.toString('ascii', pos + 4, pos + 8);
    const data = bytes.subarray(pos + 8, pos + 8 + len);
    if (kind === 'IHDR') {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4); type = data[9];
      if (data[8] !== 8 || (type !== 6 && type !== 2) || data[12] !== 0) throw new Error('unsupported PNG');
    } else if (kind === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const bpp = type === 6 ? 4 : 3, stride = width * bpp, raw = inflateSync(Buffer.concat(idat));
  const px = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)], line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= bpp ? line[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const pred = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][f];
      line[i] = (line[i] + pred) & 0xff;
    }
    for (let x = 0; x < width; x++) {
      for (let k = 0; k < 3; k++) px[(y * width + x) * 4 + k] = line[x * bpp + k];
      px[(y * width + x) * 4 + 3] = bpp === 4 ? line[x * bpp + 3] : 255;
    }
    prev = line;
  }
  return { width, height, px };
}

function encode(width, height, rgb) {
  const raw = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; y++) rgb.copy(raw, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
  const chunk = (kind, data) => {
    const head = Buffer.alloc(8); head.writeUInt32BE(data.length, 0); head.write(kind, 4, 'ascii');
    const crc = Buffer.alloc(4); crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, crc]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0); ihdr.writeUInt32BE(height, 4); ihdr[8] = 8; ihdr[9] = 2;
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr), chunk('IDAT', deflateSync(raw, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

const can = decode(readFileSync(source));
// The can fills 70 % of the height, inside the safe zone of a maskable icon.
const scale = (size * 0.7) / can.height, w = can.width * scale, h = can.height * scale;
const x0 = (size - w) / 2, y0 = (size - h) / 2, rgb = Buffer.alloc(size * size * 3);
for (let y = 0; y < size; y++) {
  for (let x = 0; x < size; x++) {
    // Bilinear sample of the can (straight alpha) over the background.
    const sx = (x + 0.5 - x0) / scale - 0.5, sy = (y + 0.5 - y0) / scale - 0.5;
    let r = 0, g = 0, b = 0, a = 0;
    const ix = Math.floor(sx), iy = Math.floor(sy), fx = sx - ix, fy = sy - iy;
    for (const [dx, dy, wgt] of [[0, 0, (1 - fx) * (1 - fy)], [1, 0, fx * (1 - fy)], [0, 1, (1 - fx) * fy], [1, 1, fx * fy]]) {
      const cx = ix + dx, cy = iy + dy;
      if (cx < 0 || cy < 0 || cx >= can.width || cy >= can.height) continue;
      const i = (cy * can.width + cx) * 4, al = can.px[i + 3] / 255 * wgt;
      r += can.px[i] * al; g += can.px[i + 1] * al; b += can.px[i + 2] * al; a += al;
    }
    const o = (y * size + x) * 3;
    rgb[o] = Math.round(r + BACKGROUND[0] * (1 - a));
    rgb[o + 1] = Math.round(g + BACKGROUND[1] * (1 - a));
    rgb[o + 2] = Math.round(b + BACKGROUND[2] * (1 - a));
  }
}
writeFileSync(out, encode(size, size, rgb));
