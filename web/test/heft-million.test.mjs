// The record at five years of a class tablet on the web: a million rows,
// made here, taken in through "Heft übernehmen" and then read as the
// native program reads them: the overview and a child's report the native
// ones byte for byte (but for their file's line), the download the file
// taken in, byte for byte; forgetting a child the native --forget's
// record, and a reload while it runs leaves every row.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { HEFT_HEADER as HEADER, Screen, collectErrors, startBrowser } from './page.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);
const NATIVE = path.resolve(here, '../../build/kopfrechnen');
const ROWS = 1000000;

let env;
let folder;
let file;
before(async () => {
  env = await startBrowser();
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kopfrechnen-million-'));
  file = path.join(folder, 'klasse.csv');
  fs.writeFileSync(file, record(ROWS));
});
after(async () => {
  await env.close();
  fs.rmSync(folder, { recursive: true, force: true });
});

// A class's five years: `n` rows of 25 children, a series of ten every
// half hour, the four operations of the standard drill, one answer in five
// wrong, from a fixed seed.
function record(n) {
  let seed = 1;
  const random = (k) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return Math.floor((seed / 2147483648) * k);
  };
  const time = (s) => new Date(s * 1000).toISOString().replace('T', ' ').slice(0, 19);
  const parts = [HEADER];
  let t = Date.UTC(2022, 0, 3, 8) / 1000;
  for (let i = 0; i < n;) {
    const child = `Kind ${String(random(25)).padStart(2, '0')}`;
    const series = time(t);
    for (let nr = 1; nr <= 10 && i < n; nr++, i++) {
      t += 2 + random(8);
      const op = '+-x:'[random(4)];
      let a;
      let b;
      let r;
      if (op === 'x') {
        a = 1 + random(10); b = 1 + random(10); r = a * b;
      } else if (op === ':') {
        b = 1 + random(10); r = 1 + random(10); a = b * r;
      } else if (op === '+') {
        a = 1 + random(50); b = 1 + random(50); r = a + b;
      } else {
        a = 10 + random(91); b = 1 + random(a); r = a - b;
      }
      const answer = random(5) ? r : r + 1;
      parts.push(`${time(t)};${child};${series};;${{ '+': 'a', '-': 's', x: 'm', ':': 'd' }[op]};${nr};${a} ${op} ${b};${r};`
        + `${answer};${answer === r ? 'ja' : 'nein'};${1 + random(12)}\r\n`);
    }
    t += 1800;
  }
  return parts.join('');
}

// What the native program prints for `args` with the record `heft`.
function native(heft, args) {
  return execFileSync(NATIVE, args, { encoding: 'utf8', env: { ...process.env, KOPFRECHNEN_HEFT: heft } });
}

// A text without its file's line.
const withoutFile = (text) => text.split('\n').filter((line) => !line.startsWith('Datei: ')).join('\n').trimEnd();

// Whether `shown` (the Heft view's text) is the native program's report
// for `args` at the width the page shows, 60 columns or fewer, but for
// its file's line.
function asNative(shown, heft, args) {
  const want = withoutFile(shown);
  for (let width = 60; width >= 32; width--) {
    if (withoutFile(native(heft, width === 60 ? args : [...args, '--width', String(width)])) === want) {
      return true;
    }
  }
  return false;
}

// The SHA-256 of the record as the page keeps it (its rows, in hex), read
// in the page, so that 70 MB need not cross to the test; null without
// rows.
async function storedHash(page) {
  return page.evaluate(async () => {
    const db = await new Promise((resolve, reject) => {
      const request = indexedDB.open('kopfrechnen');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    const tx = db.transaction(['zeilen', 'stand']);
    const values = tx.objectStore('zeilen').getAll();
    const keys = tx.objectStore('zeilen').getAllKeys();
    const neu = tx.objectStore('stand').get('neu');
    await new Promise((resolve) => { tx.oncomplete = resolve; });
    db.close();
    const kept = values.result.filter((v, i) => !neu.result || keys.result[i] < neu.result.von || keys.result[i] > neu.result.bis);
    if (!kept.length) {
      return null;
    }
    const bytes = await new Blob(kept).arrayBuffer();
    return [...new Uint8Array(await crypto.subtle.digest('SHA-256', bytes))].map((b) => b.toString(16).padStart(2, '0')).join('');
  });
}

const sha256 = (text) => crypto.createHash('sha256').update(text).digest('hex');

// Opens the drill in a fresh profile and waits for its menu.
async function device() {
  const context = await env.browser.createBrowserContext();
  const page = await context.newPage();
  const errors = [];
  collectErrors(page, errors);
  await page.setViewport({ width: 1024, height: 768 });
  await page.goto(env.url);
  const s = new Screen(page, [], errors);
  await s.waitMenu();
  return { context, page, s };
}

// The Heft view's text once it starts with `start`.
async function heftText(page, start) {
  await page.waitForFunction((t) => document.getElementById('heft-text').textContent.startsWith(t), { timeout: 120000 }, start);
  return page.$eval('#heft-text', (p) => p.textContent);
}

test('a million rows taken in: the overview, a child\'s report and the download as the native program has them', async () => {
  const { context, page, s } = await device();
  await page.click('#open-heft');
  await page.waitForSelector('#heft-view[open]:not([aria-busy])');
  await (await page.$('#heft-import')).uploadFile(file);
  await page.waitForFunction(() => /Zeilen übernommen/.test(document.getElementById('heft-imported').textContent),
    { timeout: 300000 });
  assert.equal(await page.$eval('#heft-imported', (p) => p.textContent),
    `klasse.csv: ${ROWS} Zeilen übernommen, 0 waren schon im Heft.`);
  const overview = await heftText(page, 'Kinder im Heft');
  assert.equal(withoutFile(overview), withoutFile(native(file, ['--report', '--all'])));
  await page.click('#heft-children button[data-child="Kind 03"]');
  const report = await heftText(page, 'Heft von Kind 03');
  assert.equal(withoutFile(report), withoutFile(native(file, ['--report', '-l', 'Kind 03'])));
  assert.match(report, /\nDatei: heft\.csv im Speicher dieses Browsers$/);

  // The download is the file taken in.
  const downloads = await env.downloads(page, context);
  await page.click('#heft-download');
  const bytes = await env.downloaded(downloads, 'heft.csv', 120000);
  assert.equal(bytes.length, fs.statSync(file).size);
  assert.ok(bytes.equals(fs.readFileSync(file)), 'the download is the file taken in');
  assert.deepEqual(s.errors, []);
  await context.close();
});

test('forgetting a child of a million rows: the native --forget\'s record, and a reload while it runs leaves every row', async () => {
  const { context, page } = await device();
  await page.click('#open-heft');
  await page.waitForSelector('#heft-view[open]:not([aria-busy])');
  await (await page.$('#heft-import')).uploadFile(file);
  await page.waitForFunction(() => /Zeilen übernommen/.test(document.getElementById('heft-imported').textContent),
    { timeout: 300000 });
  await heftText(page, 'Kinder im Heft');
  await page.click('#heft-close');
  const all = fs.readFileSync(file, 'utf8').slice(HEADER.length);
  assert.equal(await storedHash(page), sha256(all));

  // Reloaded as soon as the forgetting began, and once more while the new
  // record is being written beside the old one (a block of it is there):
  // each time every row is there, as it was.
  for (const when of ['begun', 'a block written']) {
    await page.click('#learner');
    await page.waitForSelector('#learners[open]');
    await page.click('#learner-list .remove[aria-label="Kind 03 entfernen"]');
    await page.waitForSelector('#confirm-remove[open]');
    await page.click('#confirm-yes');
    if (when === 'a block written') {
      await page.waitForFunction(() => new Promise((resolve) => {
        const request = indexedDB.open('kopfrechnen');
        request.onsuccess = () => {
          const get = request.result.transaction('stand').objectStore('stand').get('neu');
          get.onsuccess = () => {
            request.result.close();
            resolve(get.result !== undefined);
          };
        };
      }), { timeout: 60000, polling: 20 });
    }
    await page.reload();
    await new Screen(page, [], []).waitMenu();
    assert.equal(await storedHash(page), sha256(all), `every row, reloaded when ${when}`);
  }
  // The page reads the record as it was too: the blocks of the rewrite cut
  // short are left out.
  await page.click('#open-heft');
  assert.ok(asNative(await heftText(page, 'Kinder im Heft'), file, ['--report', '--all']), 'the overview of every row');
  await page.click('#heft-close');

  // Forgotten in the end: the record is the native program's.
  const copy = path.join(folder, 'kopie.csv');
  fs.copyFileSync(file, copy);
  native(copy, ['--forget', 'Kind 03']);
  await page.click('#learner');
  await page.waitForSelector('#learners[open]');
  await page.click('#learner-list .remove[aria-label="Kind 03 entfernen"]');
  await page.waitForSelector('#confirm-remove[open]');
  await page.click('#confirm-yes');
  await page.waitForFunction(() => !document.querySelector('#learner-list .remove[aria-label="Kind 03 entfernen"]'),
    { timeout: 120000 });
  assert.equal(await storedHash(page), sha256(fs.readFileSync(copy, 'utf8').slice(HEADER.length)));
  // The blocks of the rewrites cut short are gone once the store is
  // written to again.
  const records = await page.evaluate(() => new Promise((resolve) => {
    const request = indexedDB.open('kopfrechnen');
    request.onsuccess = () => {
      const count = request.result.transaction('zeilen').objectStore('zeilen').count();
      count.onsuccess = () => {
        request.result.close();
        resolve(count.result);
      };
    };
  }));
  assert.ok(records < 400, `${records} records for ${ROWS} rows`);
  fs.rmSync(copy);
  await context.close();
});
