// The web build played in headless Chromium as a phone would: a 390 x 844 portrait page at
// a pixel ratio of 3 with touch. It waits for the first level, sprays until the first
// stage ends (read from the game's log on the console), plays level 0 to its success
// screen, reloads and finds the progress kept. A screenshot of each step goes to OUT and
// must show a drawn game (pixels are checked). Prints the figures of the run.
//
//   node web/e2e/play.mjs --site build-web --server build/stencil_devserver --out DIR
//        [--chromium /usr/bin/chromium] [--native build/stencil --assets build/assets]
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync, writeFileSync, readFileSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';

const args = Object.fromEntries(process.argv.slice(2).reduce((acc, a, i, all) =>
  a.startsWith('--') ? [...acc, [a.slice(2), all[i + 1] && !all[i + 1].startsWith('--') ? all[i + 1] : true]] : acc, []));
const SITE = args.site || 'build-web', OUT = args.out || join(SITE, 'e2e');
const CHROMIUM = args.chromium || process.env.CHROMIUM || '/usr/bin/chromium';
const VIEW = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
mkdirSync(OUT, { recursive: true });

let failures = 0, passes = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok' : 'FAIL'}: ${what}`);
  if (ok) passes++; else failures++;
  return ok;
}

// --- the services server over the build (one origin) ------------------------------
function startServer() {
  return new Promise((resolve, reject) => {
    const server = spawn(args.server || 'build/stencil_devserver', ['--host', '127.0.0.1', SITE], { stdio: ['ignore', 'pipe', 'inherit'] });
    let buffered = '';
    server.stdout.on('data', (d) => {
      buffered += d;
      const first = buffered.split('\n')[0];
      if (first.startsWith('http://') && buffered.includes('\n')) resolve({ server, base: first.trim() });
    });
    server.on('exit', (code) => reject(new Error('devserver exited ' + code)));
    setTimeout(() => reject(new Error('devserver did not start')), 10000);
  });
}

// --- the page's log ------------------------------------------------------------------
const log = [];
function watchConsole(page) {
  page.on('console', (m) => log.push({ t: Date.now(), text: m.text() }));
  page.on('pageerror', (e) => log.push({ t: Date.now(), text: 'pageerror: ' + e.message + '\n' + (e.stack || '') }));
}
async function waitForLog(re, timeoutMs, from = 0, whileWaiting) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const hit = log.slice(from).find((l) => re.test(l.text));
    if (hit) return hit;
    if (Date.now() > end) return null;
    if (whileWaiting) await whileWaiting(); else await sleep(100);
  }
}

// --- screenshots and their pixels ----------------------------------------------------
// Distinct colours (5 bits a channel) and the share of the commonest: a blank or
// one-colour frame fails.
async function shot(page, name) {
  const file = join(OUT, name + '.png');
  const png = await page.screenshot({ path: file });
  const stats = await page.evaluate(async (b64) => {
    const blob = await (await fetch('data:image/png;base64,' + b64)).blob();
    const bmp = await createImageBitmap(blob);
    const c = new OffscreenCanvas(bmp.width, bmp.height), g = c.getContext('2d');
    g.drawImage(bmp, 0, 0);
    const d = g.getImageData(0, 0, bmp.width, bmp.height).data, counts = new Map();
    for (let i = 0; i < d.length; i += 16) {
      const k = (d[i] >> 3) << 10 | (d[i + 1] >> 3) << 5 | (d[i + 2] >> 3);
      counts.set(k, (counts.get(k) || 0) + 1);
    }
    const top = Math.max(...counts.values());
    return { width: bmp.width, height: bmp.height, colours: counts.size, topShare: top / (d.length / 16) };
  }, Buffer.from(png).toString('base64'));
  check(stats.colours >= 40 && stats.topShare < 0.9,
        `${name}.png shows a drawn frame (${stats.width}x${stats.height}, ${stats.colours} colours, commonest ${(stats.topShare * 100).toFixed(0)} %)`);
  return { file, png: Buffer.from(png), stats };
}
async function differs(page, a, b) {
  return page.evaluate(async (x, y) => {
    const load = async (b64) => {
      const bmp = await createImageBitmap(await (await fetch('data:image/png;base64,' + b64)).blob());
      const c = new OffscreenCanvas(bmp.width, bmp.height), g = c.getContext('2d');
      g.drawImage(bmp, 0, 0);
      return g.getImageData(0, 0, bmp.width, bmp.height).data;
    };
    const p = await load(x), q = await load(y);
    let changed = 0;
    for (let i = 0; i < p.length; i += 4)
      if (Math.abs(p[i] - q[i]) + Math.abs(p[i + 1] - q[i + 1]) + Math.abs(p[i + 2] - q[i + 2]) > 48) changed++;
    return changed / (p.length / 4);
  }, a.png.toString('base64'), b.png.toString('base64'));
}

// --- touches ---------------------------------------------------------------------------
// One finger: a zig-zag over the easel's canvas, low enough that the paint (it lands
// above the finger) reaches its lower edge, frame by frame so that the game sees every move.
const SPRAY_ROWS = [0.30, 0.34, 0.38, 0.42, 0.46, 0.50, 0.54, 0.58, 0.62, 0.66, 0.70, 0.73, 0.75, 0.76];
async function sprayPass(page) {
  const rows = SPRAY_ROWS;
  await page.touchscreen.touchStart(VIEW.width / 2, VIEW.height * rows[0]);
  let left = true;
  for (const r of rows) {
    for (let i = 0; i <= 12; i++) {
      const f = left ? i / 12 : 1 - i / 12;
      await page.touchscreen.touchMove(VIEW.width * (0.1 + 0.8 * f), VIEW.height * r);
      await sleep(30);
    }
    left = !left;
  }
  await page.touchscreen.touchEnd();
  await sleep(300);
}
// The last stencil is peeled by dragging it: a long diagonal swipe.
async function peelSwipe(page) {
  const x0 = VIEW.width * 0.2, y0 = VIEW.height * 0.68, x1 = VIEW.width * 0.85, y1 = VIEW.height * 0.3;
  await page.touchscreen.touchStart(x0, y0);
  for (let i = 1; i <= 20; i++) {
    await page.touchscreen.touchMove(x0 + (x1 - x0) * i / 20, y0 + (y1 - y0) * i / 20);
    await sleep(16);
  }
  await page.touchscreen.touchEnd();
  await sleep(600);
}

// --- bytes on the wire -------------------------------------------------------------------
async function countBytes(page) {
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  const tally = { bytes: 0, requests: 0, fromWorker: 0, files: new Set() };
  const served = new Map();
  cdp.on('Network.responseReceived', (e) => {
    served.set(e.requestId, e.response.fromServiceWorker || e.response.fromDiskCache);
    if (e.response.url.startsWith('http')) tally.files.add(new URL(e.response.url).pathname);
  });
  cdp.on('Network.loadingFinished', (e) => {
    tally.requests++;
    if (served.get(e.requestId)) tally.fromWorker++;
    else tally.bytes += e.encodedDataLength;
  });
  return tally;
}

// --- the run -------------------------------------------------------------------------------
const { server, base } = await startServer();
const profile = mkdtempSync(join(tmpdir(), 'stencil-e2e-'));
const launchArgs = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist'];
if (process.getuid && process.getuid() === 0) launchArgs.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: true, userDataDir: profile, args: launchArgs });
const figures = {};
try {
  const page = await browser.newPage();
  await page.emulate({ viewport: VIEW, userAgent: 'Mozilla/5.0 (Linux; Android 14; Phone) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/130 Mobile Safari/537.36' });
  watchConsole(page);
  let bytes = await countBytes(page);

  // First visit: the first level.
  const opened = Date.now();
  await page.goto(base + '/', { waitUntil: 'load' });
  const level = await waitForLog(/Entering state GameplayState/, 90000);
  check(level, 'the first visit starts level 0 (GameplayState)');
  if (!level) throw new Error('no first level; log:\n' + log.map((l) => l.text).join('\n'));
  figures.firstInteractiveMs = level.t - opened;
  const screen = log.find((l) => /^\[info\] Screen \d+x\d+/.test(l.text) || /Screen \d+x\d+ for a page/.test(l.text));
  figures.screen = screen ? screen.text.match(/(\d+)x(\d+)/).slice(1).map(Number) : null;
  await sleep(3000);  // the first stencil pins itself onto the canvas
  const start = await shot(page, '01-first-level');

  // Spray until the first stage ends; the spraying frames are measured meanwhile. The
  // page has no processor clock: its figure is the time elapsed over each frame's work,
  // and the page thread's processor time over its busy time shows how much of that the
  // system gave to other programs (1 is none).
  const metrics = await page.createCDPSession();
  await metrics.send('Performance.enable');
  const busy = async () => Object.fromEntries((await metrics.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const busyBefore = await busy();
  await page.evaluate(() => Module._stencil_profile_mark());
  await sprayPass(page);
  await shot(page, '02-first-pass');
  let stage = await waitForLog(/Stage 1 of (\d+) done/, 120000, 0, () => sprayPass(page));
  const sprayProfile = await page.evaluate(() => UTF8ToString(Module._stencil_profile_since_mark()));
  figures.browserSpray = sprayProfile;
  const busyAfter = await busy();
  const task = busyAfter.TaskDuration - busyBefore.TaskDuration, cpu = busyAfter.ThreadTime - busyBefore.ThreadTime;
  figures.browserProcessorShare = task > 0 && cpu >= 0 ? cpu / task : null;
  check(stage, 'spraying ends the first stage');
  if (!stage) throw new Error('the first stage did not end');
  const painted = await shot(page, '03-first-stage-done');
  check(await differs(page, start, painted) > 0.02, 'the sprayed canvas differs from the blank one');
  const stages = Number(stage.text.match(/of (\d+)/)[1]);

  // The other stages, then the peel of the last stencil by hand, to the success screen.
  for (let s = 2; s <= stages; s++) {
    const done = await waitForLog(new RegExp(`Stage ${s} of ${stages} done`), 120000, 0, () => sprayPass(page));
    if (!check(done, `stage ${s} of ${stages} ends`)) throw new Error('stage ' + s + ' did not end');
    await shot(page, `04-stage-${s}-done`);
  }
  const success = await waitForLog(/Entering state SuccessState/, 60000, 0, () => peelSwipe(page));
  check(success, 'peeling the last stencil reaches the success screen');
  await sleep(2500);
  await shot(page, '05-success');
  const saved = await page.evaluate(() => FS.readdir('/data').filter((f) => f !== '.' && f !== '..'));
  figures.dataFiles = saved;
  await sleep(1000);  // the last copy to IndexedDB
  figures.firstVisitBytes = bytes.bytes;
  figures.firstVisitFiles = [...bytes.files];

  // Second visit: a reload continues where the player left (the home screen, no longer
  // the first run's level 0), with the build from the service worker's cache.
  bytes = await countBytes(page);
  const before = log.length;
  const reopened = Date.now();
  await page.reload({ waitUntil: 'load' });
  const home = await waitForLog(/Entering state (\w+)/, 90000, before);
  check(home && /HomeState/.test(home.text), `after a reload the game continues at home (${home ? home.text : 'nothing'})`);
  figures.secondInteractiveMs = home ? home.t - reopened : null;
  await sleep(2500);
  await shot(page, '06-after-reload');
  figures.secondVisitBytes = bytes.bytes;
  figures.secondVisitFromWorker = bytes.fromWorker;
  const errors = log.filter((l) => /pageerror|Aborted|RuntimeError/.test(l.text));
  check(errors.length === 0, 'no script errors' + (errors.length ? ': ' + errors.map((e) => e.text).join(' | ') : ''));
} finally {
  writeFileSync(join(OUT, 'console.log'), log.map((l) => l.text).join('\n') + '\n');
  await browser.close();
  server.kill();
  rmSync(profile, { recursive: true, force: true });
}

// Compressed size of the first visit's files, as a compressing server would send them.
let gz = 0;
for (const f of figures.firstVisitFiles || []) {
  const path = join(SITE, f === '/' ? 'index.html' : f.replace(/^\//, ''));
  try { if (statSync(path).isFile()) gz += gzipSync(readFileSync(path), { level: 9 }).length; } catch { /* not a file */ }
}
figures.firstVisitGzipBytes = gz;

// The native build at the same framebuffer size, spraying the same way.
if (args.native && figures.screen) {
  const [w, h] = figures.screen;
  const lines = ['# spray passes as in the browser'];
  let t = 3.5;
  for (let pass = 0; pass < 8; pass++) {
    SPRAY_ROWS.forEach((r, i) => {
      const [a, b] = i % 2 ? [0.9, 0.1] : [0.1, 0.9];
      lines.push(`${t.toFixed(2)} drag ${Math.round(w * a)} ${Math.round(h * r)} ${Math.round(w * b)} ${Math.round(h * r)} 0.2`);
      t += 0.25;
    });
  }
  const script = join(OUT, 'native-spray.txt');
  writeFileSync(script, lines.join('\n') + '\n');
  const data = mkdtempSync(join(tmpdir(), 'stencil-native-'));
  // The same frames as the page's marks: from the first touch to the end of stage 1.
  const out = execFileSync(args.native, ['--headless', '--size', `${w}x${h}`, '--frames', String(Math.round(t * 60)),
    '--script', script, '--data-dir', data, '--profile', '--profile-from', String(Math.round(3.5 * 60)),
    '--profile-until', 'Stage 1 of', ...(args.assets ? ['--assets', args.assets] : [])],
    { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  rmSync(data, { recursive: true, force: true });
  figures.nativeSpray = (out.match(/profile: .*/) || [''])[0];
}

const p50 = (s) => { const m = /p50 ([\d.]+)/.exec(s || ''); return m ? Number(m[1]) : null; };
console.log('figures:');
console.log(`  framebuffer:            ${figures.screen ? figures.screen.join('x') : '?'} pixels`);
console.log(`  spraying frame, browser: ${figures.browserSpray}`);
if (figures.nativeSpray) console.log(`  spraying frame, native:  ${figures.nativeSpray}`);
const share = figures.browserProcessorShare;
if (share != null)
  console.log(`  browser page thread:     ${(share * 100).toFixed(0)} % of its busy time on a processor`);
if (p50(figures.browserSpray) && p50(figures.nativeSpray)) {
  // Natively the figure is processor time; the page's is the time elapsed, which the
  // page thread's processor share turns into the processor time it had (on a quiet
  // machine the two ratios agree).
  const native = p50(figures.nativeSpray);
  figures.sprayRatioElapsed = p50(figures.browserSpray) / native;
  console.log(`  browser / native median: ${figures.sprayRatioElapsed.toFixed(2)}x (frame work: update + render; the page's elapsed)`);
  if (share != null) {
    figures.sprayRatio = p50(figures.browserSpray) * Math.min(1, share) / native;
    console.log(`  browser / native median: ${figures.sprayRatio.toFixed(2)}x (processor time: ${(p50(figures.browserSpray) * Math.min(1, share)).toFixed(1)} vs ${native.toFixed(1)} ms)`);
  }
}
console.log(`  first interactive frame: ${figures.firstInteractiveMs} ms (second visit ${figures.secondInteractiveMs} ms)`);
console.log(`  first visit:  ${(figures.firstVisitBytes / 1e6).toFixed(2)} MB transferred, ${(figures.firstVisitGzipBytes / 1e6).toFixed(2)} MB gzip-compressed`);
console.log(`  second visit: ${(figures.secondVisitBytes / 1e3).toFixed(1)} kB transferred (${figures.secondVisitFromWorker} responses from the service worker)`);
console.log(`  data folder:  ${(figures.dataFiles || []).join(', ')}`);
writeFileSync(join(OUT, 'figures.json'), JSON.stringify(figures, null, 2));
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
