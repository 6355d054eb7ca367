// What the browser test and the browser bench share: Debian's chromium under
// playwright-core, our own server with the built site on a free loopback
// port, a phone-sized page whose frames are counted and timed, and where the
// game's buttons and cells are. The layout follows the screen's shape, so
// that is asked of the page (window.dyeworks.button and .cell), and the
// screenshot's pixels are read there.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);

export const ROOT = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
export const BUTTONS = { play: 'PlayButton', post: 'SubmitScoreButton', close: 'CloseButton' };
export const COLUMNS = 4;
export const ROWS = 4;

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

// The canvas's box in page points, with its size in pixels.
export async function canvasBox(page) {
  const box = await page.evaluate(() => {
    const canvas = document.querySelector('canvas');
    if (!canvas) return null;
    const r = canvas.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height, pixels: [canvas.width, canvas.height] };
  });
  if (!box) throw new Error('the page has no canvas');
  return box;
}

// Where a button (by its name) or a board cell (column, row from 1) is, in
// page points; null when it is not on screen or the game is not up yet.
export async function buttonAt(page, name) {
  return page.evaluate((n) => (window.dyeworks ? window.dyeworks.button(n) : null), name);
}

export async function cellsAt(page) {
  return page.evaluate(({ columns, rows }) => {
    if (!window.dyeworks) return null;
    const cells = [];
    for (let row = 1; row <= rows; row += 1)
      for (let column = 1; column <= columns; column += 1) cells.push(window.dyeworks.cell(column, row));
    return cells.every(Boolean) ? cells : null;
  }, { columns: COLUMNS, rows: ROWS });
}

export async function tap(page, point) {
  await page.touchscreen.tap(point.x, point.y);
}

// The colours of a screenshot at page points, as [r, g, b]. The PNG is
// decoded by the browser itself, on a blank page of its own.
export async function colorsAt(page, points, screenshot) {
  const png = screenshot || await page.screenshot();
  const dpr = PHONE.deviceScaleFactor;
  const pixels = points.map((p) => [Math.round(p.x * dpr), Math.round(p.y * dpr)]);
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

// Each cell's colour, sampled off the card's middle where its number is
// drawn, and whether a card is in it: an empty cell shows the screen's
// background, or the board's backing between the cards.
export async function readBoard(page) {
  // No cells while the board is not on screen.
  const cells = (await cellsAt(page)) || [];
  const pitch = cells.length ? { x: cells[1].x - cells[0].x, y: cells[COLUMNS].y - cells[0].y } : null;
  const sample = cells.map((c) => ({ x: c.x - 0.27 * pitch.x, y: c.y - 0.27 * pitch.y }));
  const viewport = page.viewportSize();
  const points = { background: { x: 3, y: viewport.height - 3 } };
  points.backing = cells.length ? { x: (cells[0].x + cells[1].x) / 2, y: cells[0].y } : points.background;
  const play = await buttonAt(page, BUTTONS.play);
  const post = await buttonAt(page, BUTTONS.post);
  // A point on each button's face, clear of its label.
  if (play) points.playFace = { x: play.x - 0.08 * viewport.width, y: play.y };
  if (post) points.postFace = { x: post.x - 0.06 * viewport.width, y: post.y };
  const shot = await page.screenshot();
  const names = Object.keys(points);
  const colors = await colorsAt(page, [...names.map((n) => points[n]), ...sample], shot);
  const at = Object.fromEntries(names.map((n, i) => [n, colors[i]]));
  const cellColors = colors.slice(names.length);
  const filled = cellColors.map((c) => colorDistance(c, at.background) > 24 && colorDistance(c, at.backing) > 24);
  return { shot, cells, play, post, ...at, colors: cellColors, filled };
}

export const sameBoard = (a, b) =>
  a.colors.length === b.colors.length && a.colors.every((c, i) => colorDistance(c, b.colors[i]) <= 8);

// Waits until the screen reads the same on two looks in a row, a settled
// screen, and `accept` takes it.
export async function settledBoard(page, accept, what, timeout = 20000) {
  const deadline = Date.now() + timeout;
  let last = null;
  let board = null;
  while (Date.now() < deadline) {
    board = await readBoard(page);
    if (last && sameBoard(last, board) && accept(board)) return board;
    last = board;
    await sleep(400);
  }
  const cells = board ? board.filled.map((f) => (f ? 'X' : '.')).join('') : 'none';
  const error = new Error(`${what}: not seen within ${timeout} ms (cells ${cells}, background ${board && board.background}, ` +
    `backing ${board && board.backing}, Play ${board && board.playFace}, Post ${board && board.postFace})`);
  error.shot = board && board.shot;
  throw error;
}

// The menu's Play button is on screen and stands out from the background (in
// either theme); the board is there once Play has gone and cards stand out;
// the game-over panel once its Post button shows in the colour the menu's
// Play had (both are primary buttons; while hidden, the button still has a
// place, where something else is drawn).
export const menuShown = (board) => Boolean(board.playFace) && colorDistance(board.playFace, board.background) > 60;
export const boardShown = (board) => !board.play && board.filled.filter(Boolean).length >= 3;
export const postShown = (menu) => (board) =>
  Boolean(board.postFace) && colorDistance(board.postFace, menu.playFace) <= 30;

export function colorDistance(a, b) {
  return Math.max(Math.abs(a[0] - b[0]), Math.abs(a[1] - b[1]), Math.abs(a[2] - b[2]));
}

export function sleep(ms) {
  return new Promise((done) => setTimeout(done, ms));
}
