// Figures of the web edition for scripts/bench: the size of the site, and
// the time from opening the page to the menu in its terminal in headless
// Chromium, on a first visit (nothing stored) and on a second visit
// (answered by the service worker's store, once it controls the page),
// each beside a bare page that loads the same xterm.js and writes the same
// menu itself, measured in turns in the same run: on this machine, and as
// a low-end phone on a slow network (CPU 4 x slower, 150 ms latency,
// 1.6 Mbit/s down), the site served compressed as web/tools/serve.mjs serves it.
// On a first visit also a key pressed as soon as the menu shows, and the
// time to the series' first task. Also the bytes the page takes in before
// its menu shows, as sent and unpacked, and Lighthouse's scores as a phone
// beside the bare page's. Asserts nothing.
//
// Chromium opens a page of its own for the omnibox popup in every new tab,
// which costs a first visit more than the drill itself; both pages are
// timed without it.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { SITE, lighthouseReport, named, startBrowser } from '../test/page.mjs';
import { serve } from './serve.mjs';

const LOADS = Number(process.env.KOPFRECHNEN_LOADS) || 15;

// The bare page: xterm.js (its module, from the npm package) in the same
// 60 x 25 terminal, and the menu's bytes written at once.
const MENU = '\x1b[44;96mWaehle eine Rechenart:'
  + [[1, '       Addition    (a)  '], [2, '    Subtraktion    (s)  '], [3, ' Multiplikation    (m)  '],
    [4, '       Division    (d)  '], [5, 'germischte Aufg.   (g)  '], [7, '    Abbruch mit    (e)  ']]
    .map(([row, text]) => `\x1b[${row};25H${text}`).join('');
const bare = fs.mkdtempSync(path.join(os.tmpdir(), 'kopfrechnen-bare-'));
const xterm = path.join(path.dirname(new URL(import.meta.url).pathname), '../node_modules/@xterm/xterm');
fs.copyFileSync(path.join(xterm, 'lib/xterm.mjs'), path.join(bare, 'xterm.mjs'));
fs.copyFileSync(path.join(xterm, 'css/xterm.css'), path.join(bare, 'xterm.css'));
fs.writeFileSync(path.join(bare, 'index.html'), `<!DOCTYPE html><html><head><meta charset="utf-8">
<link rel="stylesheet" href="xterm.css"></head><body><div id="terminal"></div>
<script type="module" src="bare.js"></script></body></html>`);
fs.writeFileSync(path.join(bare, 'bare.js'), `import { Terminal } from './xterm.mjs';
const term = new Terminal({ cols: 60, rows: 25, convertEol: true, scrollback: 0, fontFamily: 'monospace', fontSize: 20 });
term.open(document.getElementById('terminal'));
window.term = term;
term.write(${JSON.stringify(MENU)});`);
// Served compressed like the site.
for (const file of fs.readdirSync(bare)) {
  const data = fs.readFileSync(path.join(bare, file));
  fs.writeFileSync(path.join(bare, `${file}.gz`), zlib.gzipSync(data, { level: 9 }));
  fs.writeFileSync(path.join(bare, `${file}.br`), zlib.brotliCompressSync(data));
}

// The low-end phone: CPU and network slowed as Chromium's DevTools do.
const PHONE = {
  cpu: 4,
  network: { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 },
};

// Milliseconds from opening `url` in a new tab of `context` (the
// navigation's start) to the first frame that shows the whole menu in the
// terminal's rows, the cursor beside it, as painted: the time of the frame
// after it. Measured in the page itself, as it happens, not held
// up by the load event nor by the round trips to the browser. With
// `press`, a key is pressed in that frame ("a", as a child's keyboard
// sends it to the page), and `task` is the time to the frame that shows
// the series' first task waiting for its answer. Also the bytes the page
// took in until the menu (as sent, and unpacked); `phone` slows the tab as
// the phone.
async function toMenu(context, url, phone, press = false) {
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  if (phone) {
    const client = await page.createCDPSession();
    await client.send('Emulation.setCPUThrottlingRate', { rate: PHONE.cpu });
    await client.send('Network.enable');
    await client.send('Network.emulateNetworkConditions', PHONE.network);
  }
  await page.evaluateOnNewDocument((pressKey) => {
    const buffer = () => window.term && window.term.element && window.term.buffer.active;
    const row = (b, r) => b.getLine(b.viewportY + r).translateToString(true);
    const menu = (b) => row(b, 6).trimEnd().endsWith('Abbruch mit    (e)') && b.cursorY === 6 && b.cursorX === 48;
    const task = (b) => /^ *1 +\d+ [-+x:] +\d+ = $/.test(row(b, 0)) && b.cursorY === 0 && b.cursorX === 22;
    const shown = (b, what) => {
      const rows = window.term.element.querySelector('.xterm-rows');
      return rows && rows.children.length > 6 && what(b);
    };
    // Calls `then(ms)` with the time of the frame after the one that
    // paints what the page holds now: xterm.js changes its rows in an
    // animation frame's callback, the frame after it is the next but one
    // to call back (its time, taken as the browser began it, is not held
    // up by what else the page does meanwhile).
    const painted = (then) => requestAnimationFrame(() => requestAnimationFrame(then));
    const observer = new MutationObserver(() => {
      const b = buffer();
      if (!b) {
        return;
      }
      if (!window.menuSeen && shown(b, menu)) {
        window.menuSeen = true;
        painted((t) => {
          window.menuShown = t;
          if (pressKey) {
            document.dispatchEvent(new KeyboardEvent('keydown', { key: 'a', bubbles: true, cancelable: true }));
          }
        });
        if (!pressKey) {
          observer.disconnect();
        }
      } else if (window.menuSeen && !window.taskSeen && shown(b, task)) {
        window.taskSeen = true;
        observer.disconnect();
        painted((t) => { window.taskShown = t; });
      }
    });
    observer.observe(document, { subtree: true, childList: true, characterData: true });
  }, press);
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  const { ms, bytes } = await (await page.waitForFunction(() => window.menuShown && {
    ms: window.menuShown,
    bytes: performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))
      .filter((e) => e.responseEnd <= window.menuShown)
      .reduce((sum, e) => ({ sent: sum.sent + e.encodedBodySize, unpacked: sum.unpacked + e.decodedBodySize }),
        { sent: 0, unpacked: 0 }),
  }, { polling: 100, timeout: 60000 })).jsonValue();
  const task = press
    ? await (await page.waitForFunction(() => window.taskShown, { polling: 100, timeout: 60000 })).jsonValue()
    : null;
  return { page, ms: Math.round(ms), task: task && Math.round(task), bytes };
}

// One first visit (in a fresh context) and one second visit (in the same
// context, once the drill's worker controls it) of `url`; the drill's
// first visit presses a key at its menu.
async function visit(env, url, phone, drill) {
  const context = await env.browser.createBrowserContext();
  const one = await toMenu(context, url, phone, drill);
  if (drill) {
    await one.page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60000 });
  }
  await new Promise((resolve) => setTimeout(resolve, 300));
  await one.page.close();
  const two = await toMenu(context, url, phone);
  await context.close();
  return { first: one.ms, second: two.ms, task: one.task, bytes: one.bytes };
}

// The medians of LOADS visits of the drill and of the bare page, taken in
// turns, so that whatever else the machine does falls on both alike.
async function visits(env, drillUrl, bareUrl, phone = false) {
  const times = { drill: { first: [], second: [], task: [] }, bare: { first: [], second: [], task: [] }, bytes: null };
  for (let i = 0; i < LOADS; i++) {
    for (const [name, url] of [['drill', drillUrl], ['bare', bareUrl]]) {
      const t = await visit(env, url, phone, name === 'drill');
      for (const v of ['first', 'second', 'task']) {
        times[name][v].push(t[v]);
      }
      if (name === 'drill') {
        times.bytes = t.bytes;
      }
    }
  }
  const median = (a) => a.sort((x, y) => x - y)[a.length >> 1];
  for (const name of ['drill', 'bare']) {
    for (const v of ['first', 'second', 'task']) {
      times[name][v] = median(times[name][v]);
    }
  }
  return times;
}

// The site's files, plain and as gzip sends them.
let plain = 0;
let packed = 0;
for (const name of fs.readdirSync(SITE)) {
  if (!/\.(gz|br)$/.test(name)) {
    plain += fs.statSync(path.join(SITE, name)).size;
    const gz = path.join(SITE, `${name}.gz`);
    packed += fs.statSync(fs.existsSync(gz) ? gz : path.join(SITE, name)).size;
  }
}
// Lighthouse's audit of `url` as a phone (its default: a mobile screen,
// its simulated slow CPU and network), in a tab of its own, the site's
// storage cleared first: the categories' scores (0 to 100) and the
// performance metrics.
async function audit(env, url, categories) {
  const lhr = await lighthouseReport(env, url, categories);
  const metric = (id) => lhr.audits[id].numericValue;
  return {
    ...Object.fromEntries(Object.entries(lhr.categories).map(([id, c]) => [id, Math.round(c.score * 100)])),
    fcp: metric('first-contentful-paint'),
    lcp: metric('largest-contentful-paint'),
    tbt: metric('total-blocking-time'),
    cls: metric('cumulative-layout-shift'),
  };
}

// The medians of AUDITS audits each of the drill and the bare page, taken
// in turns.
const AUDITS = Number(process.env.KOPFRECHNEN_AUDITS) || 5;
async function audits(env, drillUrl, bareUrl) {
  const runs = { drill: [], bare: [] };
  for (let i = 0; i < AUDITS; i++) {
    runs.drill.push(await audit(env, drillUrl, ['performance', 'accessibility', 'best-practices']));
    runs.bare.push(await audit(env, bareUrl, ['performance']));
  }
  const median = (list, key) => list.map((r) => r[key]).sort((x, y) => x - y)[list.length >> 1];
  const result = {};
  for (const [name, list] of Object.entries(runs)) {
    result[name] = Object.fromEntries(Object.keys(list[0]).map((key) => [key, median(list, key)]));
  }
  return result;
}

const env = await startBrowser(['--remote-debugging-port=0',
  '--disable-features=WebUIOmniboxPopup,WebUIOmniboxAimPopup,PreloadTopChromeWebUI']);
const bareServer = await serve(bare);
// One visit of each first, so that the browser itself is warm.
await visit(env, env.url, false, true);
await visit(env, bareServer.url, false, false);
const here = await visits(env, env.url, bareServer.url);
const phone = await visits(env, env.url, bareServer.url, true);
const lh = await audits(env, env.url, bareServer.url);
await new Promise((resolve) => bareServer.server.close(resolve));
await env.close();
fs.rmSync(bare, { recursive: true, force: true });

const kb = (n) => `${(n / 1024).toFixed(0)} KB`;
const wasm = fs.statSync(path.join(SITE, named('kopfrechnen.wasm'))).size;
console.log(`web site: ${kb(plain)} (module ${kb(wasm)}), gzip ${kb(packed)}; before the menu it takes in `
  + `${kb(here.bytes.sent)} as sent, ${kb(here.bytes.unpacked)} unpacked (the program, fetched meanwhile, among them)`);
console.log(`open to menu, median of ${LOADS} loads each, in turns with the bare page:`);
for (const [where, t] of [['this machine', here], ['low-end phone', phone]]) {
  for (const v of ['first', 'second']) {
    console.log(`  ${where.padEnd(13)} ${v.padEnd(6)} visit: ${String(t.drill[v]).padStart(5)} ms, bare page `
      + `${String(t.bare[v]).padStart(5)} ms, ratio ${(t.drill[v] / t.bare[v]).toFixed(2)}`);
  }
  console.log(`  ${where.padEnd(13)} a key at the first menu to its first task: ${String(t.drill.task).padStart(5)} ms, `
    + `bare page's menu ${String(t.bare.first).padStart(5)} ms, ratio ${(t.drill.task / t.bare.first).toFixed(2)}`);
}
const ms = (n) => `${Math.round(n)} ms`;
console.log(`Lighthouse as a phone, median of ${AUDITS} audits each, in turns with the bare page:`);
for (const [name, r] of [['drill', lh.drill], ['bare page', lh.bare]]) {
  console.log(`  ${name.padEnd(9)} performance ${String(r.performance).padStart(3)}: first paint ${ms(r.fcp)}, `
    + `largest ${ms(r.lcp)}, blocking ${ms(r.tbt)}, layout shift ${r.cls.toFixed(3)}`);
}
console.log(`  drill     accessibility ${lh.drill.accessibility}, best practices ${lh.drill['best-practices']}`);
