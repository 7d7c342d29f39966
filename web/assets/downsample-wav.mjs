// Halves the sample rate of a 16-bit PCM WAV file (a [1 2 1] low-pass, then every other
// frame): the web package's long music at 22.05 kHz is half the bytes to download, and
// the mixer resamples clips of any rate.
//   node web/assets/downsample-wav.mjs IN.wav OUT.wav
import { readFileSync, writeFileSync } from 'node:fs';

const [input, output] = process.argv.slice(2);
const wav = readFileSync(input);
if (wav.toString('ascii', 0, 4) !== 'RIFF' || wav.toString('ascii', 8, 12) !== 'WAVE') throw new Error('not a WAV file');
let pos = 12, fmt = null, data = null;
while (pos + 8 <= wav.length) {
  const id = wav.toString('ascii', pos, pos + 4), size = wav.readUInt32LE(pos + 4);
  if (id === 'fmt ') fmt = wav.subarray(pos + 8, pos + 8 + size);
  if (id === 'data') data = wav.subarray(pos + 8, pos + 8 + size);
  pos += 8 + size + (size & 1);
}
if (!fmt || !data || fmt.readUInt16LE(0) !== 1 || fmt.readUInt16LE(14) !== 16) throw new Error('not 16-bit PCM');
const channels = fmt.readUInt16LE(2), rate = fmt.readUInt32LE(4), frames = data.length / (2 * channels);
const outFrames = Math.floor(frames / 2), out = Buffer.alloc(44 + outFrames * channels * 2);
const at = (f, c) => data.readInt16LE((Math.min(Math.max(f, 0), frames - 1) * channels + c) * 2);
for (let f = 0; f < outFrames; f++) {
  for (let c = 0; c < channels; c++) {
    const v = (at(2 * f - 1, c) + 2 * at(2 * f, c) + at(2 * f + 1, c)) / 4;
    out.writeInt16LE(Math.max(-32768, Math.min(32767, Math.round(v))), 44 + (f * channels + c) * 2);
  }
}
out.write('RIFF', 0, 'ascii'); out.writeUInt32LE(out.length - 8, 4); out.write('WAVE', 8, 'ascii');
out.write('fmt ', 12, 'ascii'); out.writeUInt32LE(16, 16); out.writeUInt16LE(1, 20); out.writeUInt16LE(channels, 22);
out.writeUInt32LE(rate / 2, 24); out.writeUInt32LE(rate / 2 * channels * 2, 28); out.writeUInt16LE(channels * 2, 32);
out.writeUInt16LE(16, 34); out.write('data', 36, 'ascii'); out.writeUInt32LE(outFrames * channels * 2, 40);
writeFileSync(output, out);
