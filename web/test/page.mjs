// Helpers for the browser tests of the web edition: the built site served on
// a free port, headless Chromium or Firefox ESR driven by puppeteer-core
// (Chromium by its own protocol, Firefox by WebDriver BiDi), and the screen
// read from xterm.js's buffer as a person sees it: the characters of cells,
// their colours and the cursor.
//
// KOPFRECHNEN_BROWSER=firefox runs the tests in Firefox; what only
// Chromium can check is skipped there, with the reason (chromiumOnly()).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer, { KnownDevices } from 'puppeteer-core';
import { serve } from '../tools/serve.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);
export const SITE = process.env.KOPFRECHNEN_SITE || path.resolve(here, '../../build-web/site');
export const BROWSER = process.env.KOPFRECHNEN_BROWSER || 'chromium';
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const FIREFOX = process.env.FIREFOX || '/usr/bin/firefox-esr';

// The options of a test that only Chromium can run: in Firefox it is
// skipped, and `why` says what Firefox lacks for it.
export function chromiumOnly(why) {
  return BROWSER === 'chromium' ? {} : { skip: `Chromium's alone: ${why}` };
}

// A name with the first 10 hex digits of its content's hash before the
// extension, as the build names the site's files: stem, hash, extension.
export const CONTENT_NAMED = /^(.+)\.([0-9a-f]{10})\.([^.]+)$/;

// The file of the site in `folder` that was `name` (main.js) before the
// build named it by its content (main.0123456789.js).
export function named(name, folder = SITE) {
  const [stem, extension] = name.split(/\.(?=[^.]+$)/);
  const found = fs.readdirSync(folder).filter((file) => {
    const m = file.match(CONTENT_NAMED);
    return m && m[1] === stem && m[3] === extension;
  });
  assert.equal(found.length, 1, `${name} in ${folder}: ${found}`);
  return found[0];
}

// Lighthouse's report of `url` as a phone (its default), for the
// `categories` asked for, audited through the browser of `env`, which was
// started with --remote-debugging-port=0 for Lighthouse to connect to.
// Lighthouse is loaded only by those that audit.
export async function lighthouseReport(env, url, categories) {
  const { default: lighthouse } = await import('lighthouse');
  const port = Number(new URL(env.browser.wsEndpoint()).port);
  const { lhr } = await lighthouse(url, { port, output: 'json', logLevel: 'error', onlyCategories: categories });
  return lhr;
}

// Starts the server and the browser once for a test file; `args` are
// further flags of Chromium's. Chromium's sandbox is left off only for
// root, where it does not start; Firefox saves downloads into a folder of
// its own (downloads()).
export async function startBrowser(args = []) {
  const { server, url } = await serve(SITE);
  const saved = fs.mkdtempSync(path.join(os.tmpdir(), 'kopfrechnen-downloads-'));
  // Firefox emulates a device's screen but not its pointer: a touch
  // device is a second Firefox whose pointer is coarse (without hover) and
  // that has touch events, started when a test first needs one.
  const firefox = (prefs = {}) => puppeteer.launch({
    browser: 'firefox',
    executablePath: FIREFOX,
    headless: true,
    extraPrefsFirefox: {
      'browser.download.folderList': 2,
      'browser.download.dir': saved,
      'browser.download.useDownloadDir': true,
      'browser.download.always_ask_before_handling_new_types': false,
      'media.autoplay.default': 0,
      ...prefs,
    },
  });
  let touchBrowser = null;
  const browser = BROWSER === 'firefox'
    ? await firefox()
    : await puppeteer.launch({
      executablePath: CHROMIUM,
      headless: true,
      args: [
        ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
        '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        '--autoplay-policy=no-user-gesture-required', ...args,
      ],
    });
  return {
    url,
    browser,
    // The folder that the downloads of `page` (in `context`) go to, empty;
    // removed with the browser.
    async downloads(page, context) {
      if (BROWSER === 'firefox') {
        for (const file of fs.readdirSync(saved)) {
          fs.rmSync(path.join(saved, file), { force: true });
        }
        return saved;
      }
      const folder = fs.mkdtempSync(path.join(saved, 'chromium-'));
      const client = await page.createCDPSession();
      await client.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder, browserContextId: context.id });
      return folder;
    },
    // The bytes of the download `name` in `folder` (downloads()), once it
    // is whole, within `ms`: Firefox puts the file there empty as the
    // download starts, and writes it beside it (name.part) until it ends.
    async downloaded(folder, name, ms) {
      const file = path.join(folder, name);
      const size = () => (fs.existsSync(file) ? fs.statSync(file).size : 0);
      let last = -1;
      for (const end = Date.now() + ms; Date.now() < end; await new Promise((resolve) => setTimeout(resolve, 50))) {
        const now = fs.existsSync(path.join(folder, `${name}.part`)) ? 0 : size();
        if (now > 0 && now === last) {
          return fs.readFileSync(file);
        }
        last = now;
      }
      assert.fail(`${name} was not downloaded within ${ms} ms`);
    },
    // Where a page of a touch device opens: in Firefox the second one.
    touch() {
      if (BROWSER !== 'firefox') {
        return browser;
      }
      touchBrowser = touchBrowser || firefox({
        'ui.primaryPointerCapabilities': 1, 'ui.allPointerCapabilities': 1, 'dom.w3c_touch_events.enabled': 1,
      });
      return touchBrowser;
    },
    async close() {
      if (touchBrowser) {
        await (await touchBrowser).close();
      }
      await browser.close();
      await new Promise((resolve) => server.close(resolve));
      fs.rmSync(saved, { recursive: true, force: true });
    },
  };
}

// Collects into `errors` what the page throws. Left out: Firefox's word
// that a load the service worker answers failed ("A ServiceWorker
// intercepted the request and encountered an unexpected error"), which a
// heavily loaded machine gives now and then (eight runs at once on one
// core) although the worker's handler neither missed nor threw (logged
// there in such runs); the page loads each such file again when it needs
// it (the record's store, the dialogs' modules), and the icon is the
// browser's.
export function collectErrors(page, errors) {
  page.on('pageerror', (error) => {
    const text = String(error);
    if (!/^Error: Failed to load ‘[^’]*’\. A ServiceWorker intercepted the request and encountered an unexpected error\.$/.test(text)) {
      errors.push(text);
    }
  });
}

// A page with the drill open, its menu on screen. Records every request the
// page makes and the bells the terminal rings. `device` names one of
// puppeteer's KnownDevices to emulate (viewport, touch, coarse pointer);
// without it the page is a desktop's, `viewport` its size. `url` is the
// site's address, the test server's by default. `context` is the browser
// context to open it in (the browser's own by default); `prepare` is
// called with the page before it is opened.
export async function openDrill(env, {
  device = null, viewport = { width: 1024, height: 768 }, url = env.url, context = env.browser, prepare = null,
} = {}) {
  if (device && KnownDevices[device].viewport.hasTouch && context === env.browser) {
    context = await env.touch();
  }
  const page = await context.newPage();
  if (device) {
    await page.emulate(KnownDevices[device]);
  } else {
    await page.setViewport(viewport);
  }
  const requests = [];
  page.on('request', (request) => requests.push(request.url()));
  const errors = [];
  collectErrors(page, errors);
  if (prepare) {
    await prepare(page);
  }
  await page.goto(url);
  const screen = new Screen(page, requests, errors);
  await screen.countBells();
  await screen.waitMenu();
  return screen;
}

// German voices of a device, for a stand-in speechSynthesis: Anna works on
// the device itself, Google Deutsch is an online voice.
export const ANNA = { name: 'Anna', lang: 'de-DE', localService: true, default: false };
export const GOOGLE = { name: 'Google Deutsch', lang: 'de-DE', localService: false, default: false };

// A `prepare` for openDrill() that puts a stand-in in place of the
// browser's speechSynthesis (the browsers here have no voices), with
// `voices` given 200 ms after the page asks, as browsers give them late.
// window.spoken is its log: { text, lang, voice, rate } per utterance,
// 'cancel' per cancel; an utterance counts as being spoken until the next
// cancel. With `refuse`, it refuses to speak, as browsers do, until the
// page has been touched or a key pressed: such an utterance fails with
// `not-allowed` and is logged as { refused: text }.
export function standInVoice(voices, { refuse = false } = {}) {
  return (page) => page.evaluateOnNewDocument((given, refusing) => {
    const spoken = [];
    const listeners = [];
    let list = [];
    let speaking = false;
    let touched = false;
    window.spoken = spoken;
    // What a browser counts as the page's first touch or key, seen before
    // the page sees it.
    for (const type of ['pointerup', 'touchend', 'click', 'keydown', 'mousedown']) {
      window.addEventListener(type, (event) => { touched = touched || event.isTrusted; }, { capture: true });
    }
    setTimeout(() => {
      list = given;
      window.voicesGiven = true;
      listeners.forEach((l) => l(new Event('voiceschanged')));
    }, 200);
    const synth = {
      getVoices: () => list,
      speak(u) {
        if (refusing && !touched) {
          spoken.push({ refused: u.text });
          setTimeout(() => {
            const event = new Event('error');
            event.error = 'not-allowed';
            if (u.onerror) {
              u.onerror(event);
            }
            u.dispatchEvent(event);
          });
          return;
        }
        spoken.push({ text: u.text, lang: u.lang, voice: u.voice && u.voice.name, rate: u.rate });
        speaking = true;
      },
      cancel() {
        spoken.push('cancel');
        speaking = false;
      },
      get speaking() { return speaking; },
      addEventListener(type, l) {
        if (type === 'voiceschanged') {
          listeners.push(l);
        }
      },
    };
    Object.defineProperty(window, 'speechSynthesis', { value: synth, configurable: true });
    window.SpeechSynthesisUtterance = class extends EventTarget {
      constructor(text) {
        super();
        this.text = text;
      }
    };
  }, voices, refuse);
}

// The menu options, from column 25 of their rows.
export const MENU = [
  [1, '       Addition    (a)  '], [2, '    Subtraktion    (s)  '],
  [3, ' Multiplikation    (m)  '], [4, '       Division    (d)  '],
  [5, 'germischte Aufg.   (g)  '], [7, '    Abbruch mit    (e)  '],
];

export class Screen {
  constructor(page, requests, errors) {
    this.page = page;
    this.requests = requests;
    this.errors = errors;
  }

  // Counts the bells of the current terminal in window.bells.
  async countBells() {
    await this.page.waitForFunction(() => window.term);
    await this.page.evaluate(() => {
      window.bells = 0;
      window.term.onBell(() => { window.bells += 1; });
    });
  }

  // Runs `action`, which starts the drill anew (a child chosen or added),
  // and waits for the new session's terminal and its menu: the old one's
  // menu may still stand when the action has returned.
  async anew(action) {
    await this.page.evaluate(() => { window.termBefore = window.term; });
    await action();
    await this.page.waitForFunction(() => window.term && window.term !== window.termBefore);
    await this.countBells();
    await this.waitMenu();
  }

  // Types text at the keyboard, as xterm.js hands it on (Enter is "\r").
  async type(data) {
    await this.page.evaluate((d) => window.term.input(d, true), data);
  }

  // The colour a person sees in the middle of cell (row, col): [r, g, b]
  // of the pixel there, from a screenshot.
  async pixel(row, col) {
    const [x, y] = await this.page.evaluate((r, c) => {
      const screen = window.term.element.querySelector('.xterm-screen').getBoundingClientRect();
      return [screen.left + (c - 0.5) * (screen.width / window.term.cols), screen.top + (r - 0.5) * (screen.height / window.term.rows)];
    }, row, col);
    return rgbOfPixel(await this.page.screenshot({ clip: { x, y, width: 1, height: 1 } }));
  }

  // Taps the keypad's button with the accessible name `name`.
  async tap(name) {
    const button = await this.page.waitForSelector(`#keypad ::-p-aria(${name})`, { visible: true });
    await button.tap();
  }

  // What the page's keypad offers now: the names of its visible buttons,
  // as a screen reader has them (their label, else their text without
  // what is hidden from it).
  async keys() {
    return this.page.$$eval('#keypad button', (buttons) => buttons
      .filter((b) => b.getBoundingClientRect().width > 0)
      .map((b) => b.getAttribute('aria-label') || [...b.childNodes]
        .filter((n) => !(n.nodeType === Node.ELEMENT_NODE && n.getAttribute('aria-hidden') === 'true'))
        .map((n) => n.textContent).join('')));
  }

  // The characters of `len` cells from (row, col), both counted from 1.
  async text(row, col, len) {
    return this.page.evaluate((r, c, n) => {
      // Before the page has made its terminal, every cell is empty.
      const line = window.term && window.term.buffer.active.getLine(window.term.buffer.active.viewportY + r - 1);
      let s = '';
      for (let i = c - 1; i < c - 1 + n; i++) {
        const cell = line && line.getCell(i);
        s += cell && cell.getChars() ? cell.getChars() : ' ';
      }
      return s;
    }, row, col, len);
  }

  // A whole row, without trailing blanks.
  async row(r) {
    return (await this.text(r, 1, 60)).replace(/ +$/, '');
  }

  async dump() {
    const rows = [];
    for (let r = 1; r <= 25; r++) {
      rows.push(`${String(r).padStart(2)}|${await this.row(r)}`);
    }
    const [row, col] = await this.cursor();
    return `${rows.join('\n')}\ncursor (${row}, ${col})`;
  }

  // The colours of a cell: palette indexes, or 'default'.
  async colours(row, col) {
    return this.page.evaluate((r, c) => {
      const cell = window.term.buffer.active.getLine(window.term.buffer.active.viewportY + r - 1).getCell(c - 1);
      return {
        bg: cell.isBgPalette() ? cell.getBgColor() : (cell.isBgDefault() ? 'default' : 'rgb'),
        fg: cell.isFgPalette() ? cell.getFgColor() : (cell.isFgDefault() ? 'default' : 'rgb'),
      };
    }, row, col);
  }

  async cursor() {
    return this.page.evaluate(() => (window.term
      ? [window.term.buffer.active.cursorY + 1, window.term.buffer.active.cursorX + 1] : [0, 0]));
  }

  async bells() {
    return this.page.evaluate(() => window.bells);
  }

  // Waits until `done` (an async function of this screen) holds.
  async until(done, what, ms = 10000) {
    const end = Date.now() + ms;
    for (;;) {
      if (await done(this)) {
        return;
      }
      if (Date.now() > end) {
        assert.fail(`${what} did not happen\n${await this.dump()}\n${this.errors.join('\n')}`);
      }
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
  }

  async waitText(row, col, want, ms) {
    await this.until(async (s) => (await s.text(row, col, [...want].length)) === want, `"${want}" at (${row}, ${col})`, ms);
  }

  async waitCursor(row, col) {
    await this.until(async (s) => {
      const [r, c] = await s.cursor();
      return r === row && c === col;
    }, `cursor at (${row}, ${col})`);
  }

  // Waits until the terminal has the keyboard focus: the page gives it a
  // frame after what asked for it.
  async waitTerminalFocus(ms = 2000) {
    await this.until(async (s) => s.page.evaluate(() => document.activeElement === window.term.textarea),
      'the terminal has the keyboard focus', ms);
  }

  async waitMenu() {
    await this.waitText(7, 25, MENU[5][1]);
    await this.waitCursor(7, 49);
  }

  // Reads the task on row k, once it waits for its answer.
  async waitTask(k) {
    let task = null;
    await this.until(async (s) => {
      const m = (await s.text(k, 1, 22)).match(/^ *(\d+) +(\d+) ([-+x:]) +(\d+) = $/);
      const [row, col] = await s.cursor();
      task = m && Number(m[1]) === k && row === k && col === 23 ? { first: Number(m[2]), op: m[3], second: Number(m[4]) } : null;
      return task !== null;
    }, `task ${k} waiting for its answer`);
    return task;
  }

  // Answers all ten tasks, the first `right` of them right.
  async answerSeries(right) {
    for (let k = 1; k <= 10; k++) {
      const task = await this.waitTask(k);
      const answer = solve(task) + (k <= right ? 0 : 1);
      await this.type(`${answer}\r`);
      await this.waitText(k, k <= right ? 30 : 55, k <= right ? 'sehr gut' : 'falsch');
    }
  }
}

// [r, g, b] of a PNG of one pixel: each row filter leaves a lone first
// pixel as it is.
function rgbOfPixel(png) {
  const data = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    if (png.toString('ascii', at + 4, at + 8) === 'IDAT') {
      data.push(png.subarray(at + 8, at + 8 + length));
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  return [raw[1], raw[2], raw[3]];
}

// The right answer to a task.
export function solve({ first, op, second }) {
  switch (op) {
    case '+': return first + second;
    case '-': return first - second;
    case 'x': return first * second;
    default: return Math.trunc(first / second);
  }
}

// The first line of heft.csv, with its byte-order mark.
export const HEFT_HEADER = '\ufeffZeit;Name;Serie;Plan;Taste;Nr;Aufgabe;Ergebnis;Antwort;richtig;Sekunden\r\n';

// `n` rows of heft.csv for the child `name`, all right, a series of ten
// every few minutes from December 1st, 2026: another device's record to
// take in.
export function heftRows(name, n, from = 0) {
  const out = [];
  const at = (ms) => new Date(Date.UTC(2026, 11, 1, 8) + ms).toISOString().replace('T', ' ').slice(0, 19);
  for (let i = from; i < from + n; i++) {
    const a = 1 + (i % 10);
    const b = 1 + (Math.floor(i / 10) % 10);
    out.push(`${at(i * 20000)};${name};${at(Math.floor(i / 10) * 200000)};;m;${1 + (i % 10)};${a} x ${b};${a * b};${a * b};ja;2\r\n`);
  }
  return out;
}

// The record as the page keeps it: the rows in the browser's IndexedDB
// (a record a row, or a block of rows as text or as bytes), as one text,
// or null where there are none. A rewrite's blocks not yet in place are
// left out, as the page leaves them out.
export async function storedRecord(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('kopfrechnen');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      if (!db.objectStoreNames.contains('zeilen')) {
        db.close();
        resolve(null);
        return;
      }
      const tx = db.transaction(['zeilen', 'stand']);
      const all = tx.objectStore('zeilen').getAll();
      const keys = tx.objectStore('zeilen').getAllKeys();
      const neu = tx.objectStore('stand').get('neu');
      tx.oncomplete = async () => {
        db.close();
        const kept = all.result.filter((v, i) => !neu.result || keys.result[i] < neu.result.von || keys.result[i] > neu.result.bis);
        const texts = await Promise.all(kept.map((v) => (typeof v === 'string' ? v : v.text())));
        resolve(texts.length ? texts.join('') : null);
      };
      tx.onerror = () => reject(tx.error);
    };
  }));
}
