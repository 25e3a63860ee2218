// The first menu, which the page draws before the program runs from the
// bytes the program itself wrote at build time: a person cannot tell it
// from the program's own, keys typed meanwhile wait for the program, and a
// page whose first screen does not match the program (an old page beside
// a new module) ends with the program's screen all the same.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { SITE, openDrill, startBrowser } from './page.mjs';

let env;
before(async () => { env = await startBrowser(); });
after(async () => { await env.close(); });

// Every cell of the screen (its characters and colours) and the cursor.
function snapshot(s) {
  return s.page.evaluate(() => {
    const buffer = window.term.buffer.active;
    const rows = [];
    for (let r = 0; r < 25; r++) {
      const line = buffer.getLine(buffer.viewportY + r);
      const cells = [];
      for (let c = 0; c < 60; c++) {
        const cell = line.getCell(c);
        cells.push([cell.getChars(), cell.getFgColorMode(), cell.getFgColor(), cell.getBgColorMode(), cell.getBgColor(),
          cell.isBold(), cell.isInverse()].join('|'));
      }
      rows.push(cells.join(' '));
    }
    return { rows, cursor: [buffer.cursorY + 1, buffer.cursorX + 1] };
  });
}

// Opens the drill in a fresh browser context. `screen` replaces the page's
// first screen (null: none, so that the program draws its own); `held`
// keeps the program from starting until the page calls releaseProgram().
async function open({ screen, held = false }) {
  const context = await env.browser.createBrowserContext();
  const s = await openDrill(env, {
    context,
    async prepare(page) {
      if (held) {
        await page.evaluateOnNewDocument(() => {
          const held = new Promise((resolve) => { window.releaseProgram = resolve; });
          const compile = WebAssembly.compileStreaming.bind(WebAssembly);
          WebAssembly.compileStreaming = (source) => held.then(() => compile(source));
        });
      }
      if (screen !== undefined) {
        const html = fs.readFileSync(path.join(SITE, 'index.html'), 'utf8').replace(
          /(<script type="application\/json" id="first-screen">)[^<]*/, (_, tag) => tag + JSON.stringify(screen));
        await page.setRequestInterception(true);
        page.on('request', (request) => (request.isNavigationRequest()
          ? request.respond({ status: 200, contentType: 'text/html; charset=utf-8', body: html })
          : request.continue()));
      }
    },
  });
  s.close = () => context.close();
  return s;
}

// The terminal as a person sees it: its pixels, taken as the window is
// (a capture beyond it would resize the page, which fits the terminal
// anew).
async function picture(s) {
  const clip = await s.page.$eval('#terminal', (terminal) => {
    const { x, y, width, height } = terminal.getBoundingClientRect();
    return { x, y, width, height };
  });
  return s.page.screenshot({ clip, captureBeyondViewport: false });
}

test('the first menu drawn ahead is the program\'s own to the cell and pixel, and keys typed meanwhile wait for the program', async () => {
  const own = await open({ screen: null });
  const ownScreen = await snapshot(own);
  const ownPicture = await picture(own);
  await own.close();

  const ahead = await open({ held: true });
  assert.deepEqual(await snapshot(ahead), ownScreen);
  assert.ok((await picture(ahead)).equals(ownPicture), 'the same pixels');
  assert.equal(await ahead.page.$eval('#stage', (stage) => stage.dataset.waiting), 'choice');
  // A key typed before the program runs shows nothing yet...
  await ahead.type('x');
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.deepEqual(await snapshot(ahead), ownScreen);
  // ...and is the program's first key once it runs, echoed at (7, 49),
  // with the rest of the screen as it was: the program's first write
  // changed nothing.
  await ahead.page.evaluate(() => window.releaseProgram());
  await ahead.waitText(7, 49, 'x');
  const after = await snapshot(ahead);
  assert.deepEqual(after.rows.filter((_, r) => r !== 6), ownScreen.rows.filter((_, r) => r !== 6));
  assert.equal(after.rows[6].split(' ').filter((cell, c) => cell !== ownScreen.rows[6].split(' ')[c]).length, 1);
  await ahead.type('a');
  await ahead.waitTask(1);
  assert.deepEqual(ahead.errors, []);
  await ahead.close();
});

test('a first screen that is not the program\'s gives way to the program\'s own', async () => {
  const own = await open({ screen: null });
  const ownScreen = await snapshot(own);
  await own.close();
  const built = JSON.parse(fs.readFileSync(path.join(SITE, 'index.html'), 'utf8')
    .match(/<script type="application\/json" id="first-screen">([^<]*)/)[1]);
  for (const screen of [built.replace('Addition', 'Addierer'), built.slice(0, 40), `${built}\x1b[12;1Hveraltet`]) {
    const s = await open({ screen });
    await s.until(async () => JSON.stringify(await snapshot(s)) === JSON.stringify(ownScreen),
      `the program's own screen after ${JSON.stringify(screen.slice(-12))}`);
    await s.type('m');
    await s.waitTask(1);
    await s.close();
  }
});

test('until the terminal shows its first screen its place is kept: nothing else on the page moves', async () => {
  for (const size of [{}, { device: 'iPad' }, { device: 'iPad landscape' }, { device: 'Pixel 5' }]) {
    const s = await openDrill(env, {
      ...size,
      // Where the buttons stand the last time the page changes before the
      // terminal is on it, and what the terminal holds as it comes.
      prepare: (page) => page.evaluateOnNewDocument(() => {
        const observer = new MutationObserver(() => {
          if (document.querySelector('#terminal .xterm')) {
            const buffer = window.term.buffer.active;
            window.before.open = !buffer.getLine(buffer.viewportY + 6).translateToString(true).includes('Abbruch mit');
            observer.disconnect();
          } else if (document.querySelector('#tools button')) {
            window.before = {
              open: false,
              rects: [...document.querySelectorAll('#tools button, #keypad button')].map((b) => JSON.stringify(b.getBoundingClientRect())),
            };
          }
        });
        observer.observe(document, { subtree: true, childList: true, attributes: true });
      }),
    });
    const { before: seen, now } = await s.page.evaluate(() => ({
      before: window.before,
      now: [...document.querySelectorAll('#tools button, #keypad button')].map((b) => JSON.stringify(b.getBoundingClientRect())),
    }));
    assert.equal(seen.open, false, 'the terminal comes with its first screen');
    assert.deepEqual(now, seen.rects, JSON.stringify(size));
    await s.page.close();
  }
});
