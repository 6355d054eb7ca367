// The browser build in headless Chromium on a phone-sized page, served by
// our own server on loopback:
//   1. the work of a frame that draws, with the game animating (the menu's
//      Play, then a tap on a cell every half second), against a floor page
//      of the same canvas that only clears and copies a buffer of its size;
//   2. the load time to the first frame, in a fresh context each time;
//   3. the download: the site's files, raw and gzip-compressed.
//
//   node bench/web_bench.mjs [SECONDS of animation, default 8] [LOADS, default 5]
// Settings as for tests/web/page_test.mjs (DYEWORKS_WEB_SITE, DYEWORKS_SERVER,
// DYEWORKS_CHROMIUM).
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import {
  canvasBox, cellsAt, launchChromium, menuShown, missingForBrowser, openPhonePage, seedDataFolder, settledBoard,
  siteFolder, sleep, startServer, tap, waitForFirstDraw,
} from '../tests/web/page.mjs';

const seconds = Number(process.argv[2] || 8);
const loads = Number(process.argv[3] || 5);

const missing = missingForBrowser();
if (missing) {
  console.error(`web bench: ${missing}`);
  process.exit(1);
}

const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] : NaN;
};

// The floor: the same canvas, cleared and copied whole every frame.
const FLOOR_PAGE = `<!doctype html><meta name=viewport content="width=device-width,initial-scale=1">
<style>html,body{margin:0;height:100%;overflow:hidden}canvas{display:block;position:absolute}</style>
<canvas></canvas><script>
const canvas = document.querySelector('canvas');
const box = JSON.parse(decodeURIComponent(location.hash.slice(1)));
Object.assign(canvas.style, { left: box.x + 'px', top: box.y + 'px', width: box.width + 'px', height: box.height + 'px' });
[canvas.width, canvas.height] = box.pixels;
const context = canvas.getContext('2d');
const image = context.createImageData(canvas.width, canvas.height);
const words = new Uint32Array(image.data.buffer);
let frame = 0;
function draw() {
  words.fill(0xfff6fafc ^ (frame++ & 1));
  context.putImageData(image, 0, 0);
  requestAnimationFrame(draw);
}
requestAnimationFrame(draw);
</script>`;

async function recordFrames(page, ms, during) {
  await page.evaluate(() => {
    const probe = window.__dyeworksProbe;
    probe.frameWork = [];
    probe.frameTimes = [];
    probe.recording = true;
  });
  await during(ms);
  return page.evaluate(() => {
    const probe = window.__dyeworksProbe;
    probe.recording = false;
    return { work: probe.frameWork, times: probe.frameTimes };
  });
}

function frameFigures(frames) {
  const span = frames.times.length > 1 ? frames.times[frames.times.length - 1] - frames.times[0] : 0;
  return {
    frames: frames.work.length,
    median: quantile(frames.work, 0.5),
    p95: quantile(frames.work, 0.95),
    perSecond: span > 0 ? ((frames.times.length - 1) * 1000) / span : 0,
  };
}

async function gameFrames(browser, origin) {
  const { context, page } = await openPhonePage(browser, origin);
  await seedDataFolder(page, origin);
  await page.goto(origin + '/');
  await waitForFirstDraw(page);
  const box = await canvasBox(page);
  const menu = await settledBoard(page, menuShown, 'the menu');
  await tap(page, menu.play);
  let cells = [];
  const frames = await recordFrames(page, seconds * 1000, async (ms) => {
    // A tap on each cell in turn: empty ones take a card and animate a fill,
    // and a merge when it matches.
    for (let t = 0, i = 0; t < ms; t += 500, i += 1) {
      await sleep(500);
      if (!cells.length) cells = (await cellsAt(page)) || [];
      if (cells.length) await tap(page, cells[(i * 7) % cells.length]);
    }
  });
  await context.close();
  return { box, figures: frameFigures(frames) };
}

async function floorFrames(browser, origin, box) {
  const { context, page } = await openPhonePage(browser, origin);
  await page.route(origin + '/bench-floor.html', (route) => route.fulfill({ contentType: 'text/html', body: FLOOR_PAGE }));
  await page.goto(`${origin}/bench-floor.html#${encodeURIComponent(JSON.stringify(box))}`);
  await waitForFirstDraw(page);
  const frames = await recordFrames(page, Math.min(seconds, 4) * 1000, sleep);
  await context.close();
  return frameFigures(frames);
}

async function firstFrameTimes(browser, origin) {
  const times = [];
  for (let i = 0; i < loads; i += 1) {
    // A new context has an empty cache: the whole download each time.
    const { context, page } = await openPhonePage(browser, origin);
    await page.goto(origin + '/');
    times.push(await waitForFirstDraw(page));
    await context.close();
  }
  return times;
}

function downloadSize(dir) {
  let raw = 0;
  let gzip = 0;
  const walk = (at) => {
    for (const entry of fs.readdirSync(at, { withFileTypes: true })) {
      const file = path.join(at, entry.name);
      if (entry.isDirectory()) walk(file);
      else if (entry.isFile()) {
        const bytes = fs.readFileSync(file);
        raw += bytes.length;
        gzip += zlib.gzipSync(bytes, { level: 9 }).length;
      }
    }
  };
  walk(dir);
  return { raw, gzip };
}

// The same columns as the native benches' closing table.
function printTable(rows) {
  const pad = (text, width, right) => (right ? String(text).padStart(width) : String(text).padEnd(width));
  const num = (v) => (Number.isFinite(v) ? Number(v.toPrecision(4)).toString() : '-');
  console.log(`\n${pad('what', 58)} ${pad('figure', 14, true)} ${pad('floor', 12, true)} ${pad('ratio', 8, true)} ${pad('target', 16, true)}`);
  for (const r of rows) {
    const floor = r.floor ? `${num(r.floor)} ${r.unit}` : '-';
    const ratio = r.floor && Number.isFinite(r.figure) ? (r.figure / r.floor).toFixed(2) : '-';
    const figure = `${pad(num(r.figure), 10, true)} ${pad(r.unit, 3)}`;
    let target = pad('-', 16, true);
    if (r.target) {
      const met = r.figure <= r.target;
      target = `<= ${pad(num(r.target), 9, true)} ${pad(r.unit, 3)} ${met ? 'met' : 'NOT MET'}`;
    }
    console.log(`${pad(r.what, 58)} ${figure} ${pad(floor, 12, true)} ${pad(ratio, 8, true)} ${target}`);
  }
}

const server = await startServer();
const browser = await launchChromium();
try {
  const game = await gameFrames(browser, server.url);
  const floor = await floorFrames(browser, server.url, game.box);
  const firstFrames = await firstFrameTimes(browser, server.url);
  const size = downloadSize(siteFolder());
  console.log(`canvas ${game.box.pixels.join(' x ')} pixels in a ${game.box.width} x ${game.box.height} page; ` +
    `${game.figures.frames} game frames drawn in ${seconds} s (${game.figures.perSecond.toFixed(1)} a second), ` +
    `${floor.frames} floor frames; first frames ${firstFrames.map((t) => t.toFixed(0)).join(', ')} ms`);
  printTable([
    { what: 'web: frame that draws, median (game animating vs floor)', figure: game.figures.median, floor: floor.median, unit: 'ms' },
    { what: 'web: frame that draws, 95th percentile', figure: game.figures.p95, floor: floor.p95, unit: 'ms' },
    { what: 'web: first frame after load, loopback, median', figure: quantile(firstFrames, 0.5), unit: 'ms', target: 1000 },
    { what: 'web: download, raw', figure: size.raw / 1e6, unit: 'MB' },
    { what: 'web: download, gzip-compressed', figure: size.gzip / 1e6, unit: 'MB', target: 2 },
  ]);
} finally {
  await browser.close();
  await server.stop();
}
