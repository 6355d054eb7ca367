// The browser build in headless Chromium on a phone-sized, touch screen:
// the page loads from our own server, the menu's Play and a move are played
// by taps, a screenshot shows the board, and a reload brings the same board
// back from IndexedDB.
//
//   node --test tests/web/page_test.mjs
// Then a game a few moves from its end, made by the native build and put in
// the page's IndexedDB, is played to its end and its score posted to the
// server's leaderboard.
// Settings: DYEWORKS_WEB_SITE (the built site), DYEWORKS_SERVER (the server
// binary), DYEWORKS_GAME (the native game, for the nearly finished game),
// DYEWORKS_CHROMIUM, DYEWORKS_WEB_OUT (a folder for the screenshots).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';

import {
  BUTTONS, PREFS, ROOT, boardShown, buttonAt, colorDistance, launchChromium, menuShown, missingForBrowser, openPhonePage, postShown, readBoard, sameBoard,
  seedDataFolder, settledBoard, sleep, startServer, tap, waitForFirstDraw,
} from './page.mjs';

const missing = missingForBrowser();
const outDir = process.env.DYEWORKS_WEB_OUT || null;
const nativeGame = process.env.DYEWORKS_GAME || path.join(ROOT, 'build/debug/dyeworks');

// The files the page keeps in IndexedDB, each with its length and a sum of
// its bytes, so a save shows as a change.
async function storedFiles(page) {
  return page.evaluate(() => new Promise((done) => {
    const open = indexedDB.open('/dyeworks');
    open.onerror = () => done({});
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); done({}); return; }
      const files = {};
      const cursor = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').openCursor();
      cursor.onsuccess = () => {
        const at = cursor.result;
        if (!at) { db.close(); done(files); return; }
        const bytes = at.value.contents;
        if (bytes) files[at.key] = `${bytes.length}:${bytes.reduce((s, b) => (s * 31 + b) >>> 0, 0)}`;
        at.continue();
      };
    };
  }));
}

function keep(name, shot) {
  if (!outDir) return;
  fs.mkdirSync(outDir, { recursive: true });
  fs.writeFileSync(path.join(outDir, name), shot);
}

// A settled screen that `accept` takes; the last look is kept on failure.
async function screen(page, accept, what) {
  try {
    return await settledBoard(page, accept, what);
  } catch (error) {
    if (error.shot) keep(`not-seen-${what.replace(/\W+/g, '-')}.png`, error.shot);
    throw error;
  }
}

// Taps the menu's Play until the board shows. The game drops a press that
// comes while a dialog still pops in (it stops a double tap starting two
// games), and a slow machine can show Play's face before the menu has
// finished: a tap there is lost, and a player would tap again.
async function playFromMenu(page, menu, what) {
  for (let attempt = 0; attempt < 3; ++attempt) {
    const shown = attempt ? await readBoard(page) : menu;
    if (!menuShown(shown)) break;  // the menu went: the board is on its way
    await tap(page, shown.play);
    try {
      return await settledBoard(page, boardShown, what, 8000);
    } catch {
      // not yet: tapped too soon, or the board still deals
    }
  }
  return screen(page, boardShown, what);
}

// Our server, a browser and a phone-sized page, all gone when the test ends;
// what the page logged is shown with the test's result.
async function phonePage(t) {
  const server = await startServer();
  const browser = await launchChromium();
  t.after(async () => {
    await browser.close();
    await server.stop();
  });
  const { page, messages } = await openPhonePage(browser, server.url);
  t.after(() => {
    if (messages.length) t.diagnostic(messages.slice(-40).join('\n'));
  });
  return { server, page, messages };
}

test('the page plays by taps and resumes its game after a reload', { skip: missing || false, timeout: 180000 }, async (t) => {
  const { server, page, messages } = await phonePage(t);

  await seedDataFolder(page, server.url);
  await page.goto(server.url + '/');
  await waitForFirstDraw(page);
  const menu = await screen(page, menuShown, 'the menu');
  keep('menu.png', menu.shot);

  const dealt = await playFromMenu(page, menu, 'the board after Play');
  keep('board.png', dealt.shot);
  assert.ok(colorDistance(dealt.backing, dealt.background) > 8,
    `the board's backing shows between its cards (backing ${dealt.backing}, background ${dealt.background})`);
  const empty = dealt.filled.indexOf(false);
  assert.ok(empty >= 0, 'a new game leaves a cell empty to play in');

  const savedBefore = await storedFiles(page);
  await tap(page, dealt.cells[empty]);
  const moved = await screen(page, (b) => boardShown(b) && !sameBoard(b, dealt), 'the board after a move');
  keep('moved.png', moved.shot);
  assert.ok(moved.filled[empty] || moved.filled.filter(Boolean).length !== dealt.filled.filter(Boolean).length,
    'the tapped cell took the card, or it merged away');

  // The move's save reaches IndexedDB without the tab closing.
  const deadline = Date.now() + 10000;
  let saved = savedBefore;
  while (Date.now() < deadline && JSON.stringify(saved) === JSON.stringify(savedBefore)) {
    await sleep(250);
    saved = await storedFiles(page);
  }
  assert.notDeepEqual(saved, savedBefore, 'the move was written to IndexedDB');

  await page.reload();
  await waitForFirstDraw(page);
  const menuAgain = await screen(page, menuShown, 'the menu after the reload');
  const resumed = await playFromMenu(page, menuAgain, 'the board after the reload');
  keep('resumed.png', resumed.shot);
  assert.ok(sameBoard(resumed, moved), `the same board came back: before ${JSON.stringify(moved.colors)}, after ${JSON.stringify(resumed.colors)}`);
  assert.deepEqual(messages.filter((m) => m.startsWith('page error')), []);
});

function run(command, args, input) {
  const done = spawnSync(command, args, { input, encoding: 'utf8', timeout: 120000, stdio: ['pipe', 'pipe', 'pipe'] });
  if (done.status !== 0) throw new Error(`${command} ${args.join(' ')}: ${done.error || done.stderr.slice(-400)}`);
  return done.stdout;
}

// A classic game eight moves from its end: played to its end by the simple
// player the wasm checks use, on the native build, then played again to
// eight moves before and left saved. Its data folder's files, by name.
function nearlyOverFiles() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'dyeworks-over-'));
  try {
    const played = path.join(work, 'played');
    const left = path.join(work, 'left');
    for (const dir of [played, left]) {
      fs.mkdirSync(dir);
      fs.writeFileSync(path.join(dir, 'prefs.txt'), PREFS);
    }
    const offline = ['--ping-url', 'http://127.0.0.1:9/', '--service-url', 'http://127.0.0.1:9'];
    const script = path.join(work, 'game.script');
    run('python3', [path.join(ROOT, 'tests/wasm/play_to_game_over.py'), nativeGame, played, '21', script, ...offline]);
    const lines = fs.readFileSync(script, 'utf8').split('\n');
    const moves = lines.flatMap((line, at) => (/^(tap-cell|slide) /.test(line) ? [at] : []));
    assert.ok(moves.length > 8, 'the simple player made more than eight moves');
    const before = [...lines.slice(0, moves[moves.length - 8]), 'wait 2', 'quit', ''].join('\n');
    run(nativeGame, ['--headless', '--script', '-', '--seed', '21', '--data-dir', left, ...offline], before);
    return Object.fromEntries(['prefs.txt', 'PlayerData.gd'].map((name) => [name, fs.readFileSync(path.join(left, name))]));
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
}


test('a nearly finished game ends by taps and posts its score to the leaderboard', {
  skip: missing || (!fs.existsSync(nativeGame) && `no native game at ${nativeGame} for the nearly finished game`) || false,
  timeout: 240000,
}, async (t) => {
  const files = nearlyOverFiles();
  const { server, page, messages } = await phonePage(t);

  await seedDataFolder(page, server.url, files);
  await page.goto(server.url + '/');
  await waitForFirstDraw(page);
  const menu = await screen(page, menuShown, 'the menu');
  await playFromMenu(page, menu, 'the saved board');

  // Played out by taps as the native build's simple player plays (an active
  // card to merge, else an empty cell, else a special card of the coming
  // level), reading the game's own state. A tap that changes nothing means
  // something stands over the board (a card's explanation): its "Got it"
  // closes it, as a player's would.
  const model = () => page.evaluate(() => (window.dyeworks ? window.dyeworks.state() : null));
  const nextCell = (s) => {
    const board = s.board || [];
    const coming = s.pipeline && s.pipeline.length ? s.pipeline[0].level : -1;
    return board.find((c) => c.cell === 'ACTIVE') || board.find((c) => c.cell === 'EMPTY') ||
      board.find((c) => c.type !== 'STANDARD' && c.type !== 'BOMB' && c.level === coming);
  };
  let state = await model();
  for (let move = 0; move < 80 && state && state.state !== 'GAME_OVER'; move += 1) {
    const before = JSON.stringify(state.board);
    const cell = nextCell(state);
    const at = cell ? await page.evaluate(({ x, y }) => window.dyeworks.cell(x, y), cell) : null;
    if (at) await tap(page, at);
    await sleep(700);
    state = await model();
    if (state && state.state !== 'GAME_OVER' && JSON.stringify(state.board) === before) {
      const close = await buttonAt(page, BUTTONS.close);
      if (close) await tap(page, close);
      await sleep(700);
      state = await model();
    }
  }
  assert.equal(state && state.state, 'GAME_OVER', 'the nearly finished game ended by taps');
  const over = await screen(page, postShown(menu), 'the game-over panel');
  keep('game-over.png', over.shot);

  await tap(page, over.post);
  let rows = [];
  const deadline = Date.now() + 15000;
  while (Date.now() < deadline && rows.length === 0) {
    await sleep(300);
    const reply = await fetch(server.url + '/Projects/Quennel/Services/GetLeaderboardService.php');
    rows = (await reply.json()).data;
  }
  assert.equal(rows.length, 1, 'the score reached the leaderboard');
  assert.ok(rows[0].level >= 1 && rows[0].name.length > 0, JSON.stringify(rows[0]));
  assert.deepEqual(messages.filter((m) => m.startsWith('page error')), []);
});
