// What the browser test and the browser bench share: Debian's chromium under
// playwright-core, our own server with the built site on a free loopback
// port, a phone-sized page whose frames are counted and timed, and the game's
// layout (1080 x 1920 reference units, letterboxed in the canvas) turned
// into page points and screenshot pixels.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);

export const ROOT = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
export const REFERENCE = { width: 1080, height: 1920 };

// Where the layout puts what the tests touch, in reference units from the
// top-left corner (the classic board is 4 x 4, row 1 at the top).
export const LAYOUT = {
  play: { x: 540, y: 1009 },
  // A point on the Play button's dark face, clear of its label.
  playFace: { x: 450, y: 1009 },
  columns: [204, 428, 652, 876],
  rows: [632, 931, 1229, 1527],
  // Between the first two cards of the top row: the board's backing.
  backing: { x: 316, y: 632 },
  // Near the bottom-left corner, where no screen draws anything.
  background: { x: 40, y: 1880 },
  // The game-over panel's Post button (the name field beside it comes
  // filled), and a point on its dark face clear of its label.
  post: { x: 860, y: 1770 },
  postFace: { x: 760, y: 1770 },
};

// The board's cells, row by row from the top.
export const CELLS = LAYOUT.rows.flatMap((y, row) => LAYOUT.columns.map((x, column) => ({ column: column + 1, row: row + 1, x, y })));

export const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// The chromium to drive: DYEWORKS_CHROMIUM, else the first on PATH.
export function findChromium() {
  const named = process.env.DYEWORKS_CHROMIUM;
  if (named) return fs.existsSync(named) ? named : null;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch {
        // not here
      }
    }
  }
  return null;
}

export function siteFolder() {
  return process.env.DYEWORKS_WEB_SITE || path.join(ROOT, 'build/wasm-web/site');
}

export function serverBinary() {
  return process.env.DYEWORKS_SERVER || path.join(ROOT, 'build/debug/dyeworks-server');
}

// What is missing for a run in the browser, or null when nothing is.
export function missingForBrowser() {
  if (!findChromium()) return 'no chromium on PATH (scripts/deps.sh browser), nor DYEWORKS_CHROMIUM';
  try {
    require.resolve('playwright-core');
  } catch {
    return 'playwright-core is not installed in tests/web (scripts/deps.sh browser)';
  }
  if (!fs.existsSync(path.join(siteFolder(), 'index.html')))
    return `no built site in ${siteFolder()} (scripts/web.sh build)`;
  if (!fs.existsSync(serverBinary())) return `no dyeworks-server at ${serverBinary()}`;
  return null;
}

export async function launchChromium() {
  const { chromium } = require('playwright-core');
  // Playwright adds --no-sandbox itself. The rest keep Chromium from reaching
  // for the network on its own: this machine has none but loopback.
  return chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
}

// dyeworks-server with the site and a throw-away SQLite store on a port it
// picks; resolves once it says where it listens.
export function startServer(site = siteFolder()) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dyeworks-web-'));
  const child = spawn(serverBinary(), ['--listen', '127.0.0.1:0', '--quiet', '--db', `sqlite:${dir}/board.sqlite3`,
    '--web-root', site, '--post-limit', '0', '--device-limit', '0', '--list-cache-ms', '0'],
  { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('dyeworks-server did not start')), 20000);
    child.on('exit', (code) => reject(new Error(`dyeworks-server ended with ${code}`)));
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const found = /127\.0\.0\.1:(\d+)/.exec(text);
      if (!found) return;
      clearTimeout(timer);
      child.removeAllListeners('exit');
      resolve({
        url: `http://127.0.0.1:${found[1]}`,
        async stop() {
          const ended = new Promise((done) => child.once('exit', done));
          child.kill('SIGTERM');
          await ended;
          fs.rmSync(dir, { recursive: true, force: true });
        },
      });
    });
  });
}

// Counts the canvas's frames and times the work of each animation frame,
// before any of the page's own scripts run.
const FRAME_PROBE = () => {
  const probe = { draws: 0, firstDraw: null, frameWork: [], frameTimes: [] };
  window.__dyeworksProbe = probe;
  const drew = () => {
    probe.draws += 1;
    if (probe.firstDraw === null) probe.firstDraw = performance.now();
  };
  const wrap = (proto, name) => {
    if (!proto || !proto[name]) return;
    const original = proto[name];
    proto[name] = function (...args) {
      drew();
      return original.apply(this, args);
    };
  };
  wrap(window.CanvasRenderingContext2D && CanvasRenderingContext2D.prototype, 'putImageData');
  wrap(window.CanvasRenderingContext2D && CanvasRenderingContext2D.prototype, 'drawImage');
  for (const gl of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    wrap(gl && gl.prototype, 'texImage2D');
    wrap(gl && gl.prototype, 'texSubImage2D');
  }
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((time) => {
    const start = performance.now();
    const before = probe.draws;
    try {
      callback(time);
    } finally {
      // Only frames that drew: an idle game skips its drawing.
      if (probe.recording && probe.draws > before) {
        probe.frameWork.push(performance.now() - start);
        probe.frameTimes.push(start);
      }
    }
  });
};

// A phone-sized page that may reach only our server.
export async function openPhonePage(browser, origin) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  const messages = [];
  page.on('console', (m) => messages.push(`console.${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => messages.push(`page error: ${e.message}`));
  await page.addInitScript(FRAME_PROBE);
  await context.route('**/*', (route) => {
    const url = route.request().url();
    if (url.startsWith(origin + '/') || url === origin) return route.continue();
    messages.push(`blocked a request off this machine: ${url}`);
    return route.abort();
  });
  return { context, page, messages };
}

// Every card type already explained and the tutorial behind the player, so
// the first screen is the menu (the same prefs a native data folder takes). Written into the page's IndexedDB the way
// Emscripten's file system keeps a file there, from another page of the same
// origin (the health check) before the game's page opens.
export const PREFS = ['dyeworks-prefs 1', 'i\tTutorial Started\t1',
  ...['OBSTACLE', 'HEAVY', 'BOMB', 'STRIPE_H', 'STRIPE_V'].map((t) => `i\tBLOCK TYPE REVEAL - ${t}\t1`), 'end 6', ''].join('\n');

// `files` maps names in the data folder to their bytes (the prefs above by
// default).
export async function seedDataFolder(page, origin, files = { 'prefs.txt': Buffer.from(PREFS) }) {
  await page.goto(origin + '/health');
  const encoded = Object.fromEntries(Object.entries(files).map(([name, bytes]) => [name, Buffer.from(bytes).toString('base64')]));
  await page.evaluate((files) => new Promise((done, fail) => {
    const open = indexedDB.open('/dyeworks', 21);
    open.onupgradeneeded = () => {
      const store = open.result.createObjectStore('FILE_DATA');
      store.createIndex('timestamp', 'timestamp', { unique: false });
    };
    open.onerror = () => fail(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const write = db.transaction(['FILE_DATA'], 'readwrite');
      for (const [name, base64] of Object.entries(files)) {
        const contents = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
        write.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 0o100644, contents }, '/dyeworks/' + name);
      }
      write.oncomplete = () => { db.close(); done(); };
      write.onerror = () => fail(write.error);
    };
  }), encoded);
}

export async function waitForFirstDraw(page, timeout = 30000) {
  await page.waitForFunction(() => window.__dyeworksProbe && window.__dyeworksProbe.draws > 0, null, { timeout });
  return page.evaluate(() => window.__dyeworksProbe.firstDraw);
}

// The canvas's box in page points, and the letterboxed layout inside it.
export async function layoutBox(page) {
  const box = await page.evaluate(() => {
    const canvas = document.querySelector('canvas');
    if (!canvas) return null;
    const r = canvas.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height, pixels: [canvas.width, canvas.height] };
  });
  if (!box) throw new Error('the page has no canvas');
  const scale = Math.min(box.width / REFERENCE.width, box.height / REFERENCE.height);
  box.scale = scale;
  box.left = box.x + (box.width - REFERENCE.width * scale) / 2;
  box.top = box.y + (box.height - REFERENCE.height * scale) / 2;
  return box;
}

export function toPage(box, point) {
  return { x: box.left + point.x * box.scale, y: box.top + point.y * box.scale };
}

export async function tap(page, box, point) {
  const at = toPage(box, point);
  await page.touchscreen.tap(at.x, at.y);
}

// The colours of a screenshot at reference points, as [r, g, b]. The PNG is
// decoded by the browser itself, on a blank page of its own.
export async function colorsAt(page, box, points, screenshot) {
  const png = screenshot || await page.screenshot();
  const dpr = PHONE.deviceScaleFactor;
  const pixels = points.map((p) => {
    const at = toPage(box, p);
    return [Math.round(at.x * dpr), Math.round(at.y * dpr)];
  });
  const decoder = await page.context().newPage();
  try {
    return await decoder.evaluate(async ({ base64, pixels }) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      return pixels.map(([x, y]) => Array.from(context.getImageData(x, y, 1, 1).data.slice(0, 3)));
    }, { base64: png.toString('base64'), pixels });
  } finally {
    await decoder.close();
  }
}

// Off the card's middle, where its number is drawn; above the row's foot,
// where the best-colour line may pass over the bottom row.
const samplePoint = (cell) => ({ x: cell.x - 60, y: cell.y - 80 });

// Each cell's colour and whether a card is in it (its colour is not the
// backing's), from one screenshot.
export async function readBoard(page, box) {
  const shot = await page.screenshot();
  const [background, backing, playFace, postFace, ...colors] = await colorsAt(
    page, box, [LAYOUT.background, LAYOUT.backing, LAYOUT.playFace, LAYOUT.postFace, ...CELLS.map(samplePoint)], shot);
  return {
    shot, background, backing, playFace, postFace, colors, filled: colors.map((c) => colorDistance(c, backing) > 24),
  };
}

export const sameBoard = (a, b) => a.colors.every((c, i) => colorDistance(c, b.colors[i]) <= 8);

// Waits until the board reads the same on two looks in a row, a settled
// screen, and `accept` takes it.
export async function settledBoard(page, box, accept, what, timeout = 20000) {
  const deadline = Date.now() + timeout;
  let last = null;
  let board = null;
  while (Date.now() < deadline) {
    board = await readBoard(page, box);
    if (last && sameBoard(last, board) && accept(board)) return board;
    last = board;
    await sleep(400);
  }
  const cells = board ? board.filled.map((f) => (f ? 'X' : '.')).join('') : 'none';
  throw new Error(`${what}: not seen within ${timeout} ms (cells ${cells}, background ${board && board.background}, ` +
    `backing ${board && board.backing}, Play ${board && board.playFace})`);
}

// The menu's Play button stands out from the screen's background (in
// either theme). The board is there once the button's colour has gone from
// its place and cards stand out from the board's backing.
export const menuShown = (board) => colorDistance(board.playFace, board.background) > 60;
export const boardShown = (menu) => (board) =>
  colorDistance(board.playFace, menu.playFace) > 30 && board.filled.filter(Boolean).length >= 3;

export function colorDistance(a, b) {
  return Math.max(Math.abs(a[0] - b[0]), Math.abs(a[1] - b[1]), Math.abs(a[2] - b[2]));
}

export function sleep(ms) {
  return new Promise((done) => setTimeout(done, ms));
}
