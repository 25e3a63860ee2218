// Figures of the web edition's record for scripts/bench, in headless
// Chromium, each beside the native program's on the same file in the same
// run: a class computer's five years (`--record FILE`, a million rows)
// taken in through "Heft übernehmen" (how long, how soon its progress
// shows and how long it stands still, the memory of the program and of the
// page meanwhile), the Heft's overview opened first after a load and
// again, a child's report, a mistakes series to its first task, the
// download, forgetting a child, and the store's reading alone (the rows
// handed over as to the program, with no program: what of a report is
// not the program's own pass); the longest task of the page's thread
// (a frame held) in each; Enter to the next task with the record and with
// none; and as a low-end phone (the CPU 4 x slower) with a tablet's school
// year (`--year FILE`, 200,000 rows). `--native PROGRAM` is the native
// program. Medians of three runs each; asserts nothing.
//
// Usage: node tools/bench-heft.mjs --record FILE --year FILE --native PROGRAM
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { Screen, solve, startBrowser } from '../test/page.mjs';

const option = (name) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : null;
};
const RECORD = option('--record');
const YEAR = option('--year');
const NATIVE = option('--native');
// The child whose report and mistakes are read, and the one forgotten.
const CHILD = 'Kind 03';
const OTHER = 'Kind 04';
const RUNS = 3;

const median = (a) => [...a].sort((x, y) => x - y)[a.length >> 1];
const rows = (file) => fs.readFileSync(file).reduce((n, b) => n + (b === 10), 0) - 1;

// --- The native program on the same files ---

// The wall time of `args` with the record `heft`, in ms, and its peak
// memory in MB (GNU time).
function nativeRun(heft, args) {
  const times = path.join(os.tmpdir(), `kopfrechnen-bench-time-${process.pid}`);
  const from = process.hrtime.bigint();
  execFileSync('/usr/bin/time', ['-f', '%M', '-o', times, NATIVE, ...args],
    { stdio: 'ignore', env: { ...process.env, KOPFRECHNEN_HEFT: heft } });
  const ms = Number(process.hrtime.bigint() - from) / 1e6;
  const mb = Number(fs.readFileSync(times, 'utf8').trim().split('\n').pop()) / 1024;
  fs.rmSync(times, { force: true });
  return { ms, mb };
}

// The ms until the native --mistakes series shows its first task (the
// first '=' on the screen).
function nativeFirstTask(heft) {
  return new Promise((resolve) => {
    const from = process.hrtime.bigint();
    const child = spawn(NATIVE, ['--mistakes', '-l', CHILD, '--no-record'],
      { stdio: ['ignore', 'pipe', 'ignore'], env: { ...process.env, KOPFRECHNEN_HEFT: heft } });
    child.stdout.on('data', (data) => {
      if (data.includes('=')) {
        resolve(Number(process.hrtime.bigint() - from) / 1e6);
        child.kill();
      }
    });
  });
}

// The median of RUNS runs of `run()` (each { ms, mb } or a number of ms).
async function nativeMedian(run) {
  const all = [];
  for (let n = 0; n < RUNS; n++) {
    const r = await run();
    all.push(typeof r === 'number' ? { ms: r, mb: 0 } : r);
  }
  return { ms: median(all.map((r) => r.ms)), mb: median(all.map((r) => r.mb)) };
}

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'kopfrechnen-bench-heft-'));
const copy = path.join(scratch, 'kopie.csv');
const empty = path.join(scratch, 'leer.csv');
const native = {
  report: await nativeMedian(() => nativeRun(RECORD, ['--report', '-l', CHILD])),
  overview: await nativeMedian(() => nativeRun(RECORD, ['--report', '--all'])),
  mistakes: await nativeMedian(() => nativeFirstTask(RECORD)),
  forget: await nativeMedian(() => {
    fs.copyFileSync(RECORD, copy);
    return nativeRun(copy, ['--forget', OTHER]);
  }),
  import: await nativeMedian(() => {
    fs.rmSync(empty, { force: true });
    return nativeRun(empty, ['--import', RECORD]);
  }),
};
fs.rmSync(scratch, { recursive: true, force: true });

// --- The page ---

const env = await startBrowser();

// Opens the drill in a fresh profile, watching the longest task of the
// page's thread (window.longest) and the memory of each instance of the
// program (window.modules).
async function device() {
  const context = await env.browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(() => {
    window.longest = 0;
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) {
        window.longest = Math.max(window.longest, e.duration);
      }
    }).observe({ entryTypes: ['longtask'] });
    window.modules = [];
    const instantiate = WebAssembly.instantiate;
    WebAssembly.instantiate = async function watched(...args) {
      const made = await instantiate.apply(this, args);
      const instance = made.instance || made;
      const memory = Object.values(instance.exports).find((x) => x instanceof WebAssembly.Memory);
      if (memory) {
        window.modules.push(memory);
      }
      return made;
    };
  });
  await page.setViewport({ width: 1024, height: 768 });
  const cdp = await page.createCDPSession();
  await page.goto(env.url);
  const s = new Screen(page, [], []);
  await s.waitMenu();
  return { context, page, cdp, s };
}

// The page's heap in MB, after a collection unless `raw`.
async function heap(cdp, raw = false) {
  if (!raw) {
    await cdp.send('HeapProfiler.collectGarbage');
  }
  return (await cdp.send('Runtime.getHeapUsage')).usedSize / 1048576;
}

// Runs `act()`, sampling the page's heap (without a collection) and the
// program's memory meanwhile: the ms it took, the longest task, the
// largest heap and the largest memory of an instance of the program that
// ran meanwhile, in MB.
async function watched(d, act) {
  await d.page.evaluate(() => {
    window.longest = 0;
    window.modulesBefore = window.modules.length;
  });
  let top = 0;
  let sampling = true;
  const sampler = (async () => {
    while (sampling) {
      top = Math.max(top, await heap(d.cdp, true).catch(() => 0));
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  })();
  const from = Date.now();
  await act();
  const ms = Date.now() - from;
  sampling = false;
  await sampler;
  const { longest, module } = await d.page.evaluate(() => ({
    longest: window.longest,
    module: Math.max(0, ...window.modules.slice(window.modulesBefore).map((m) => m.buffer.byteLength)) / 1048576,
  }));
  return { ms, longest, heap: top, module };
}

// Reloads the page and waits for its menu, and a moment more, as a
// teacher would before opening the Heft.
async function reload(d) {
  await d.page.reload();
  d.s = new Screen(d.page, [], []);
  await d.s.waitMenu();
  await new Promise((resolve) => setTimeout(resolve, 2000));
}

// Takes `file` in through "Heft übernehmen": the figures, with when each
// progress first stood on the screen (ms after the file was given, in the
// frame after the text changed) and the program's memory before.
async function takeIn(d, file) {
  await d.page.click('#open-heft');
  await d.page.waitForSelector('#heft-view[open]:not([aria-busy])');
  await d.page.evaluate(() => {
    window.shown = [];
    const said = document.getElementById('heft-imported');
    new MutationObserver(() => {
      const text = said.textContent;
      requestAnimationFrame(() => window.shown.push([performance.now(), text]));
    }).observe(said, { childList: true, characterData: true, subtree: true });
    document.addEventListener('change', () => { window.given = performance.now(); }, { capture: true, once: true });
  });
  await d.page.$eval('#heft-text', (e) => { e.textContent = ''; });
  const before = await heap(d.cdp);
  const input = await d.page.$('#heft-import');
  const w = await watched(d, async () => {
    await input.uploadFile(file);
    await d.page.waitForFunction(() => /Zeilen übernommen|nicht/.test(document.getElementById('heft-imported').textContent),
      { timeout: 600000, polling: 50 });
  });
  const shown = await d.page.evaluate(() => window.shown.map(([t, text]) => [t - window.given, text]));
  const progress = shown.filter(([, text]) => text.startsWith('Wird übernommen'));
  let still = 0;
  for (let n = 1; n < shown.length; n++) {
    still = Math.max(still, shown[n][0] - shown[n - 1][0]);
  }
  await d.page.waitForFunction(() => document.getElementById('heft-text').textContent.startsWith('Kinder im Heft'),
    { timeout: 600000 });
  await d.page.click('#heft-close');
  await d.page.waitForSelector('#heft-view:not([open])');
  return { ...w, heap: w.heap - before, first: progress.length ? progress[0][0] : NaN, still };
}

// The rows read from the store as the program reads them, every piece
// into a megabyte of memory, with no program: the ms.
async function storeAlone(d) {
  const url = await d.page.waitForFunction(() => performance.getEntriesByType('resource').map((e) => e.name)
    .find((n) => /heft-store\.[0-9a-f]{10}\.js$/.test(n)), { timeout: 60000 });
  return d.page.evaluate(async (module) => {
    const { heftStore } = await import(module);
    const into = new Uint8Array(1 << 20);
    const reader = {};
    const from = performance.now();
    for (let n = await heftStore.recordPiece.call(reader, true, into); n > 0;) {
      n = await heftStore.recordPiece.call(reader, false, into);
    }
    return performance.now() - from;
  }, await url.jsonValue());
}

// Opens the Heft view until its text starts with `start`: the figures.
async function openHeft(d, start) {
  await d.page.$eval('#heft-text', (e) => { e.textContent = ''; }).catch(() => {});
  const w = await watched(d, async () => {
    await d.page.click('#open-heft');
    await d.page.waitForFunction((t) => document.getElementById('heft-text').textContent.startsWith(t),
      { timeout: 600000, polling: 20 }, start);
  });
  return w;
}

async function closeHeft(d) {
  await d.page.click('#heft-close');
  await d.page.waitForSelector('#heft-view:not([open])');
}

// A child's report from the overview: the figures.
function childReport(d) {
  return watched(d, async () => {
    await d.page.click(`#heft-children button[data-child="${CHILD}"]`);
    await d.page.waitForFunction((n) => document.getElementById('heft-text').textContent.startsWith(`Heft von ${n}`),
      { timeout: 600000, polling: 20 }, CHILD);
  });
}

// The download of the record, until the file is whole: the figures, and
// what the page holds after a collection beside what it held before.
async function download(d) {
  const folder = await env.downloads(d.page, d.context);
  const before = await heap(d.cdp);
  const w = await watched(d, async () => {
    await d.page.click('#heft-download');
    await env.downloaded(folder, 'heft.csv', 600000);
  });
  const after = await heap(d.cdp);
  fs.rmSync(path.join(folder, 'heft.csv'), { force: true });
  return { ...w, heap: w.heap - before, held: after - before };
}

// The child chosen in "Wer übt?".
async function choose(d, name) {
  await d.page.click('#learner');
  await d.page.waitForSelector('#learners[open]');
  const buttons = await d.page.$$('#learner-list .choose');
  for (const b of buttons) {
    if (await b.evaluate((e) => e.textContent) === name) {
      await b.click();
      break;
    }
  }
  d.s = new Screen(d.page, [], []);
  await d.s.waitMenu();
}

// "Fehler üben" to its first task waiting for its answer: the figures.
function mistakes(d) {
  return watched(d, async () => {
    await d.page.click('#practise-mistakes');
    await d.page.waitForFunction(() => window.term && window.term.buffer.active.cursorY === 0
      && window.term.buffer.active.cursorX === 22, { timeout: 600000, polling: 20 });
  });
}

// Forgetting `name` through "Entfernen": the figures.
async function forget(d, name) {
  await d.page.click('#learner');
  await d.page.waitForSelector('#learners[open]');
  await d.page.click(`#learner-list .remove[aria-label="${name} entfernen"]`);
  await d.page.waitForSelector('#confirm-remove[open]');
  const w = await watched(d, async () => {
    await d.page.click('#confirm-yes');
    await d.page.waitForFunction((n) => !document.querySelector(`#learner-list .remove[aria-label="${n} entfernen"]`)
      || document.getElementById('learner-message').textContent, { timeout: 600000, polling: 20 }, name);
  });
  await d.page.click('#learners-close');
  return w;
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

// The medians of each figure of a list of runs.
function medians(list) {
  const out = {};
  for (const key of Object.keys(list[0])) {
    out[key] = median(list.map((r) => r[key]));
  }
  return out;
}

const web = { import: [], overview: [], again: [], report: [], mistakes: [], download: [], forget: [], store: [] };
let answers = null;
for (let run = 0; run < RUNS; run++) {
  const d = await device();
  web.import.push(await takeIn(d, RECORD));
  await reload(d);
  web.overview.push(await openHeft(d, 'Kinder im Heft'));
  await closeHeft(d);
  web.again.push(await openHeft(d, 'Kinder im Heft'));
  web.report.push(await childReport(d));
  web.download.push(await download(d));
  await closeHeft(d);
  web.store.push({ ms: await storeAlone(d) });
  await choose(d, CHILD);
  await reload(d);
  web.mistakes.push(await mistakes(d));
  if (run === RUNS - 1) {
    await reload(d);
    const times = [];
    for (let n = 0; n < 3; n++) {
      times.push(...await series(d.s));
    }
    answers = median(times);
  }
  web.forget.push(await forget(d, OTHER));
  await d.context.close();
}
let none;
{
  const d = await device();
  const times = [];
  for (let n = 0; n < 3; n++) {
    times.push(...await series(d.s));
  }
  none = median(times);
  await d.context.close();
}

// As a low-end phone: a school year of a tablet taken in, then the CPU 4
// x slower.
const phone = { overview: [], report: [], mistakes: [] };
for (let run = 0; run < RUNS; run++) {
  const d = await device();
  await takeIn(d, YEAR);
  await d.cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await reload(d);
  phone.overview.push(await openHeft(d, 'Kinder im Heft'));
  phone.report.push(await childReport(d));
  await closeHeft(d);
  await choose(d, CHILD);
  await reload(d);
  phone.mistakes.push(await mistakes(d));
  await d.context.close();
}
await env.close();

const mb = (x) => `${x.toFixed(1)} MB`;
const line = (label, w, n) => {
  const beside = n ? `   native ${n.ms.toFixed(0).padStart(5)} ms${n.mb ? ` in ${mb(n.mb)}` : ''}, ${(w.ms / n.ms).toFixed(1)} x` : '';
  return `  ${label.padEnd(34)} ${String(w.ms).padStart(6)} ms, longest task ${w.longest.toFixed(0).padStart(4)} ms${beside}`;
};
const m = Object.fromEntries(Object.entries(web).map(([k, v]) => [k, medians(v)]));
const p = Object.fromEntries(Object.entries(phone).map(([k, v]) => [k, medians(v)]));
const big = (fs.statSync(RECORD).size / 1048576).toFixed(0);
console.log(`web record of ${rows(RECORD).toLocaleString('en-US')} rows (${big} MB), median of ${RUNS} runs each:`);
console.log(line('"Heft übernehmen" of the file', m.import, native.import));
console.log(`    its progress first shown after ${m.import.first.toFixed(0)} ms, standing still ${m.import.still.toFixed(0)} ms at most; `
  + `the program's memory ${mb(m.import.module)}, the page's heap + ${mb(m.import.heap)} at most`);
console.log(line('the overview, first after a load', m.overview, native.overview));
console.log(line('the overview, opened again', m.again, native.overview));
console.log(line('a child\'s report', m.report, native.report));
console.log(line('a mistakes series to its first task', m.mistakes, native.mistakes));
console.log(line('"heft.csv herunterladen"', m.download, null));
console.log(`    the page's heap + ${mb(m.download.heap)} at most, + ${mb(m.download.held)} after a collection`);
console.log(line('forgetting a child', m.forget, native.forget));
console.log(`  the rows read from the store alone, as to the program, no program: ${m.store.ms.toFixed(0)} ms`);
console.log(`  Enter to the next task (median of 27): none ${none.toFixed(1)} ms, ${rows(RECORD).toLocaleString('en-US')} rows `
  + `${answers.toFixed(1)} ms, ratio ${(answers / none).toFixed(2)}`);
console.log(`as a low-end phone (CPU 4 x slower), ${rows(YEAR).toLocaleString('en-US')} rows:`);
console.log(line('the overview, first after a load', p.overview, null));
console.log(line('a child\'s report', p.report, null));
console.log(line('a mistakes series to its first task', p.mistakes, null));
