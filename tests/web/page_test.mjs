// The browser build in headless Chromium on a phone-sized, touch screen:
// the page loads from our own server, the menu's Play and a move are played
// by taps, a screenshot shows the board, and a reload brings the same board
// back from IndexedDB.
//
//   node --test tests/web/page_test.mjs
// Settings: DYEWORKS_WEB_SITE (the built site), DYEWORKS_SERVER (the server
// binary), DYEWORKS_CHROMIUM, DYEWORKS_WEB_OUT (a folder for the screenshots).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';

import {
  CELLS, LAYOUT, boardShown, launchChromium, layoutBox, menuShown, missingForBrowser, openPhonePage, sameBoard,
  seedDataFolder, settledBoard, sleep, startServer, tap, waitForFirstDraw,
} from './page.mjs';

const missing = missingForBrowser();
const outDir = process.env.DYEWORKS_WEB_OUT || null;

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

test('the page plays by taps and resumes its game after a reload', { skip: missing || false, timeout: 180000 }, async (t) => {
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

  await seedDataFolder(page, server.url);
  await page.goto(server.url + '/');
  await waitForFirstDraw(page);
  const box = await layoutBox(page);
  const menu = await settledBoard(page, box, menuShown, 'the menu');
  keep('menu.png', menu.shot);

  await tap(page, box, LAYOUT.play);
  const dealt = await settledBoard(page, box, boardShown(menu), 'the board after Play');
  keep('board.png', dealt.shot);
  const empty = dealt.filled.indexOf(false);
  assert.ok(empty >= 0, 'a new game leaves a cell empty to play in');

  const savedBefore = await storedFiles(page);
  await tap(page, box, CELLS[empty]);
  const moved = await settledBoard(page, box, (b) => boardShown(menu)(b) && !sameBoard(b, dealt), 'the board after a move');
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
  const menuAgain = await settledBoard(page, box, menuShown, 'the menu after the reload');
  await tap(page, box, LAYOUT.play);
  const resumed = await settledBoard(page, box, boardShown(menuAgain), 'the board after the reload');
  keep('resumed.png', resumed.shot);
  assert.ok(sameBoard(resumed, moved), `the same board came back: before ${JSON.stringify(moved.colors)}, after ${JSON.stringify(resumed.colors)}`);
  assert.deepEqual(messages.filter((m) => m.startsWith('page error')), []);
});
