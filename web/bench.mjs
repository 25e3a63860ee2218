// Figures of the web edition for scripts/bench: the size of the site, and
// the time from opening the page to the menu on screen in headless
// Chromium, on a first visit (nothing stored) and on a second visit
// (answered by the service worker's store), each beside a bare page that
// loads the same xterm.js and writes the same menu itself, measured in the
// same run. Asserts nothing.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { SITE, startBrowser } from './test/page.mjs';
import { serve } from './serve.mjs';

const LOADS = 9;

// The bare page: xterm.js in the same 60 x 25 terminal, and the menu's
// bytes written at once.
const MENU = '\x1b[44;96mWaehle eine Rechenart:'
  + [[1, '       Addition    (a)  '], [2, '    Subtraktion    (s)  '], [3, ' Multiplikation    (m)  '],
    [4, '       Division    (d)  '], [5, 'germischte Aufg.   (g)  '], [7, '    Abbruch mit    (e)  ']]
    .map(([row, text]) => `\x1b[${row};25H${text}`).join('');
const bare = fs.mkdtempSync(path.join(os.tmpdir(), 'kopfrechnen-bare-'));
for (const file of ['xterm.mjs', 'xterm.css']) {
  fs.copyFileSync(path.join(SITE, file), path.join(bare, file));
}
fs.writeFileSync(path.join(bare, 'index.html'), `<!DOCTYPE html><html><head><meta charset="utf-8">
<link rel="stylesheet" href="xterm.css"></head><body><div id="terminal"></div>
<script type="module" src="bare.js"></script></body></html>`);
fs.writeFileSync(path.join(bare, 'bare.js'), `import { Terminal } from './xterm.mjs';
const term = new Terminal({ cols: 60, rows: 25, convertEol: true, scrollback: 0, fontFamily: 'monospace', fontSize: 20 });
term.open(document.getElementById('terminal'));
window.term = term;
term.write(${JSON.stringify(MENU)});`);

// Milliseconds from opening `url` in a new tab of `context` to the whole
// menu on screen, the cursor beside it.
async function toMenu(context, url) {
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  const start = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => {
    const b = window.term && window.term.buffer.active;
    return b && b.getLine(6).translateToString(true).trimEnd().endsWith('Abbruch mit    (e)') && b.cursorY === 6 && b.cursorX === 48;
  }, { polling: 5 });
  const ms = Date.now() - start;
  return { page, ms };
}

// One first visit (in a fresh context) and one second visit (in the same
// context, once the page has settled, so that the worker has stored the
// site) of `url`.
async function visit(env, url) {
  const context = await env.browser.createBrowserContext();
  const one = await toMenu(context, url);
  await one.page.evaluate(async () => {
    const registration = navigator.serviceWorker && await navigator.serviceWorker.getRegistration();
    if (registration) {
      await navigator.serviceWorker.ready;
    }
  });
  await new Promise((resolve) => setTimeout(resolve, 300));
  await one.page.close();
  const two = await toMenu(context, url);
  await context.close();
  return { first: one.ms, second: two.ms };
}

// The medians of LOADS visits of the drill and of the bare page, taken in
// turns, so that whatever else the machine does falls on both alike.
async function visits(env, drillUrl, bareUrl) {
  const times = { drill: { first: [], second: [] }, bare: { first: [], second: [] } };
  for (let i = 0; i < LOADS; i++) {
    for (const [name, url] of [['drill', drillUrl], ['bare', bareUrl]]) {
      const t = await visit(env, url);
      times[name].first.push(t.first);
      times[name].second.push(t.second);
    }
  }
  const median = (a) => a.sort((x, y) => x - y)[a.length >> 1];
  for (const name of ['drill', 'bare']) {
    for (const v of ['first', 'second']) {
      times[name][v] = median(times[name][v]);
    }
  }
  return times;
}

let bytes = 0;
for (const name of fs.readdirSync(SITE)) {
  bytes += fs.statSync(path.join(SITE, name)).size;
}
const env = await startBrowser();
const bareServer = await serve(bare);
// One visit of each first, so that the browser itself is warm.
await visit(env, env.url);
await visit(env, bareServer.url);
const { drill, bare: plain } = await visits(env, env.url, bareServer.url);
await new Promise((resolve) => bareServer.server.close(resolve));
await env.close();
fs.rmSync(bare, { recursive: true, force: true });

const wasm = fs.statSync(path.join(SITE, 'kopfrechnen.wasm')).size;
console.log(`web site: ${(bytes / 1024).toFixed(0)} KB (module ${(wasm / 1024).toFixed(0)} KB); `
  + `open to menu, median of ${LOADS}:`);
for (const visit of ['first', 'second']) {
  console.log(`  ${visit} visit: ${drill[visit]} ms, bare page ${plain[visit]} ms, `
    + `ratio ${(drill[visit] / plain[visit]).toFixed(2)}`);
}
