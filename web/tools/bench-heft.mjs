// Figures of the web edition's record for scripts/bench, in headless
// Chromium: from Enter to the next task with an empty record and with
// 200,000 rows (a school year of a class tablet), the median of three
// series each; 200,000 rows taken in through "Heft übernehmen" and the
// Heft view of them; and with a million rows, how long the Heft view's report,
// a mistakes series to its first task and the download take. Asserts
// nothing.
import { Screen, solve, startBrowser } from '../test/page.mjs';

// Puts `n` rows into the page's store, as a long use would have, 50,000
// in a transaction.
async function seed(page, n) {
  for (let from = 0; from < n; from += 50000) {
    await seedPart(page, from, Math.min(n, from + 50000));
  }
}

// The page's own store module, once the page has loaded it (with the
// program): its database is then made as the page makes it.
async function storeUrl(page) {
  const url = await page.waitForFunction(() => performance.getEntriesByType('resource').map((e) => e.name)
    .find((n) => /heft-store\.[0-9a-f]{10}\.js$/.test(n)), { timeout: 60000 });
  return url.jsonValue();
}

async function seedPart(page, first, end) {
  const url = await storeUrl(page);
  await page.evaluate((module, begin, count) => new Promise((resolve, reject) => {
    import(module).then((store) => store.database()).then((db) => {
      const tx = db.transaction('zeilen', 'readwrite');
      const store = tx.objectStore('zeilen');
      const start = Date.UTC(2025, 8, 1, 8);
      for (let i = begin; i < count; i++) {
        const time = (ms) => new Date(ms).toISOString().replace('T', ' ').slice(0, 19);
        const a = 1 + (i % 10);
        const b = 1 + ((i * 7) % 10);
        const right = i % 5 !== 0;
        store.add(`${time(start + i * 20000)};Kind;${time(start + Math.floor(i / 10) * 200000)};;m;${1 + (i % 10)};`
          + `${a} x ${b};${a * b};${right ? a * b : a * b + 1};${right ? 'ja' : 'nein'};3\r\n`);
      }
      tx.oncomplete = () => resolve();
      tx.onerror = () => reject(tx.error);
    }, reject);
  }), url, first, end);
}

// Opens the drill in a fresh profile with `rows` rows in its record.
async function device(env, rows) {
  const context = await env.browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  await page.goto(env.url);
  let s = new Screen(page, [], []);
  await s.waitMenu();
  if (rows) {
    await seed(page, rows);
    await page.reload();
    s = new Screen(page, [], []);
    await s.waitMenu();
  }
  return { context, page, s };
}

// The milliseconds from Enter to the next task on the terminal, for the
// first nine answers of a series.
async function series(s) {
  await s.type('m');
  const times = [];
  for (let k = 1; k <= 10; k++) {
    const task = await s.waitTask(k);
    const ms = await s.page.evaluate((row, answer) => new Promise((resolve) => {
      const term = window.term;
      const from = performance.now();
      const shown = () => {
        const b = term.buffer.active;
        if (row === 10 || (b.cursorY === row && b.cursorX === 22)) {
          listening.dispose();
          resolve(performance.now() - from);
        }
      };
      const listening = term.onWriteParsed(shown);
      term.input(`${answer}\r`, true);
    }), k, solve(task));
    if (k < 10) {
      times.push(ms);
    }
  }
  await s.waitText(25, 35, 'Taste druecken');
  await s.type(' ');
  await s.waitMenu();
  return times;
}

const median = (a) => [...a].sort((x, y) => x - y)[a.length >> 1];

const env = await startBrowser();

const answers = {};
for (const rows of [0, 200000]) {
  const d = await device(env, rows);
  const times = [];
  for (let n = 0; n < 3; n++) {
    times.push(...await series(d.s));
  }
  answers[rows] = median(times);
  await d.context.close();
}
console.log(`web record, Enter to the next task (median of 27): empty ${answers[0].toFixed(1)} ms, `
  + `200,000 rows ${answers[200000].toFixed(1)} ms, ratio ${(answers[200000] / answers[0]).toFixed(2)}`);

// 200,000 rows taken in through "Heft übernehmen" (a tablet's school
// year), and then the Heft view's report of them, the rows in blocks.
{
  const fs = await import('node:fs');
  const os = await import('node:os');
  const path = await import('node:path');
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kopfrechnen-bench-'));
  const file = path.join(folder, 'heft.csv');
  const time = (ms) => new Date(ms).toISOString().replace('T', ' ').slice(0, 19);
  const start = Date.UTC(2025, 8, 1, 8);
  const lines = ['\ufeffZeit;Name;Serie;Plan;Taste;Nr;Aufgabe;Ergebnis;Antwort;richtig;Sekunden\r\n'];
  for (let i = 0; i < 200000; i++) {
    const a = 1 + (i % 10);
    const b = 1 + ((i * 7) % 10);
    lines.push(`${time(start + i * 20000)};Kind;${time(start + Math.floor(i / 10) * 200000)};;m;${1 + (i % 10)};`
      + `${a} x ${b};${a * b};${a * b};ja;3\r\n`);
  }
  fs.writeFileSync(file, lines.join(''));
  const d = await device(env, 0);
  await d.page.click('#open-heft');
  await d.page.waitForSelector('#heft-view[open]');
  let from = Date.now();
  await (await d.page.$('#heft-import')).uploadFile(file);
  await d.page.waitForFunction(() => /Zeilen übernommen/.test(document.getElementById('heft-imported').textContent), { timeout: 600000 });
  const taken = Date.now() - from;
  await d.page.waitForFunction(() => /200000 Aufgaben/.test(document.getElementById('heft-text').textContent), { timeout: 600000 });
  await d.page.click('#heft-close');
  await d.page.waitForSelector('#heft-view:not([open])');
  await d.page.$eval('#heft-text', (e) => { e.textContent = ''; });
  from = Date.now();
  await d.page.click('#open-heft');
  await d.page.waitForFunction(() => /200000 Aufgaben/.test(document.getElementById('heft-text').textContent), { timeout: 600000 });
  const view = Date.now() - from;
  console.log(`web record, 200,000 rows taken in through Heft übernehmen: ${taken} ms (11 to 17 s before the rows were kept in blocks); `
    + `the Heft view's report of them then ${view} ms`);
  await d.context.close();
  fs.rmSync(folder, { recursive: true, force: true });
}

// A million rows: the report, the mistakes series to its first task, the
// download's file made.
const d = await device(env, 1000000);
let from = Date.now();
await d.page.click('#open-heft');
await d.page.waitForFunction(() => /Aufgaben/.test(document.getElementById('heft-text').textContent), { timeout: 600000 });
const report = Date.now() - from;
from = Date.now();
const size = await d.page.evaluate(async (module) => {
  const { wholeFile } = await import(module);
  return new Blob(await wholeFile()).size;
}, await storeUrl(d.page));
const download = Date.now() - from;
await d.page.click('#heft-close');
from = Date.now();
await d.page.click('#practise-mistakes');
// The first task waiting for its answer: the cursor after it in row 1.
await d.page.waitForFunction(() => window.term && window.term.buffer.active.cursorY === 0
  && window.term.buffer.active.cursorX === 22, { timeout: 600000, polling: 50 });
const mistakes = Date.now() - from;
console.log(`web record of 1,000,000 rows (${(size / 1048576).toFixed(0)} MB): the Heft's report ${report} ms, `
  + `the download's file ${download} ms, a mistakes series to its first task ${mistakes} ms`);
await d.context.close();
await env.close();
