// The record's store on the web: the rows kept in localStorage by an
// earlier release moved at the first start (and never twice, also when
// that start was cut short before the old text went), a large record of
// another device taken in through "Heft übernehmen" and an answer after
// it, the download of the whole, and two tabs writing at once.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { Screen, collectErrors, solve, startBrowser, storedRecord } from './page.mjs';

const HEADER = '\ufeffZeit;Name;Serie;Plan;Taste;Nr;Aufgabe;Ergebnis;Antwort;richtig;Sekunden\r\n';

let env;
before(async () => { env = await startBrowser(); });
after(async () => { await env.close(); });

// `n` rows of `name`, a series of ten every few minutes from December 1st.
function rows(name, n, from = 0) {
  const out = [];
  for (let i = from; i < from + n; i++) {
    const t = new Date(Date.UTC(2026, 11, 1, 8) + i * 20000).toISOString().replace('T', ' ').slice(0, 19);
    const serie = new Date(Date.UTC(2026, 11, 1, 8) + Math.floor(i / 10) * 200000).toISOString().replace('T', ' ').slice(0, 19);
    const a = 1 + (i % 10);
    const b = 1 + (Math.floor(i / 10) % 10);
    out.push(`${t};${name};${serie};;m;${1 + (i % 10)};${a} x ${b};${a * b};${a * b};ja;2\r\n`);
  }
  return out;
}

// Opens the drill in `page` and waits for its menu.
async function openIn(page) {
  const errors = [];
  collectErrors(page, errors);
  await page.setViewport({ width: 1024, height: 768 });
  await page.goto(env.url);
  const s = new Screen(page, [], errors);
  await s.countBells();
  await s.waitMenu();
  return s;
}

// The Heft view's report, opened and closed again.
async function report(page) {
  await page.click('#open-heft');
  await page.waitForSelector('#heft-view[open]:not([aria-busy])');
  await page.waitForFunction(() => document.getElementById('heft-text').textContent !== '');
  const text = await page.$eval('#heft-text', (p) => p.textContent);
  await page.click('#heft-close');
  return text;
}

// Plays a series of `key`, every answer right.
async function play(s, key) {
  await s.type(key);
  for (let k = 1; k <= 10; k++) {
    const task = await s.waitTask(k);
    await s.type(`${solve(task)}\r`);
    await s.waitText(k, 30, 'sehr gut');
  }
  await s.waitText(25, 35, 'Taste druecken');
  await s.type(' ');
  await s.waitMenu();
}

test('the rows of localStorage move into the store at the first start, once, also after a start cut short', async () => {
  const context = await env.browser.createBrowserContext();
  const page = await context.newPage();
  let s = await openIn(page);
  const old = HEADER + rows('Kind', 30).join('');
  await page.evaluate((text) => localStorage.setItem('kopfrechnen.heft', text), old);
  await page.reload();
  s = new Screen(page, [], s.errors);
  await s.countBells();
  await s.waitMenu();
  assert.match(await report(page), /^Heft von Kind\n3 Serien, 30 Aufgaben, 30 richtig \(100 %\), 0 Fehler offen\n/);
  assert.equal(await storedRecord(page), old.slice(HEADER.length));
  assert.equal(await page.evaluate(() => localStorage.getItem('kopfrechnen.heft')), null);

  // A start cut short after the store took them, before the old text
  // went: the next start takes them not again, and removes it.
  await page.evaluate((text) => localStorage.setItem('kopfrechnen.heft', text), old);
  await page.reload();
  await s.countBells();
  await s.waitMenu();
  await play(s, 'a');
  const kept = await storedRecord(page);
  assert.equal(kept.split('\r\n').length - 1, 40);
  assert.equal(await page.evaluate(() => localStorage.getItem('kopfrechnen.heft')), null);
  assert.deepEqual(s.errors, []);
  await context.close();
});

test('a large record taken in through "Heft übernehmen", an answer after it, and the whole downloaded', async () => {
  const context = await env.browser.createBrowserContext();
  const page = await context.newPage();
  const s = await openIn(page);
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kopfrechnen-import-'));
  const tablet = path.join(folder, 'heft.csv');
  const many = 100000;
  fs.writeFileSync(tablet, HEADER + rows('Kind', many).join(''));
  await page.click('#open-heft');
  await page.waitForSelector('#heft-view[open]:not([aria-busy])');
  const input = await page.$('#heft-import');
  assert.equal(await input.evaluate((e) => e.accept), '.csv,text/csv');
  await input.uploadFile(tablet);
  await page.waitForFunction(() => /Zeilen? übernommen/.test(document.getElementById('heft-imported').textContent),
    { timeout: 120000 });
  assert.equal(await page.$eval('#heft-imported', (p) => p.textContent),
    `heft.csv: ${many} Zeilen übernommen, 0 waren schon im Heft.`);
  await page.waitForFunction((n) => document.getElementById('heft-text').textContent.includes(`${n} Aufgaben`),
    { timeout: 120000 }, many);
  assert.match(await page.$eval('#heft-room', (p) => p.textContent), /^Das Heft und die Seite belegen .* MB von .* MB/);

  // The same file again adds nothing.
  await input.uploadFile(tablet);
  await page.waitForFunction(() => /^heft\.csv: 0 Zeilen/.test(document.getElementById('heft-imported').textContent),
    { timeout: 120000 });
  assert.equal(await page.$eval('#heft-imported', (p) => p.textContent),
    `heft.csv: 0 Zeilen übernommen, ${many} waren schon im Heft.`);
  await page.click('#heft-close');

  // An answer after it is kept, and the download holds every row.
  await play(s, 'd');
  const downloads = await env.downloads(page, context);
  await page.click('#open-heft');
  await page.waitForSelector('#heft-view[open]:not([aria-busy])');
  await page.waitForFunction(() => !document.getElementById('heft-download').disabled, { timeout: 120000 });
  await page.click('#heft-download');
  const lines = (await env.downloaded(downloads, 'heft.csv', 30500)).toString('utf8').split('\r\n');
  assert.equal(lines[0], HEADER.slice(0, -2));
  assert.equal(lines.length, 1 + many + 10 + 1);
  assert.equal(lines.filter((l) => l.split(';')[4] === 'd').length, 10);
  fs.rmSync(folder, { recursive: true, force: true });
  assert.deepEqual(s.errors, []);
  await context.close();
});

test('two tabs writing at once lose nothing', async () => {
  const context = await env.browser.createBrowserContext();
  const one = await openIn(await context.newPage());
  const two = await openIn(await context.newPage());
  await Promise.all([play(one, 'a'), play(two, 'm')]);
  const record = await storedRecord(one.page);
  const kept = record.split('\r\n').slice(0, -1);
  assert.equal(kept.length, 20);
  assert.equal(kept.filter((l) => l.split(';')[4] === 'a').length, 10);
  assert.equal(kept.filter((l) => l.split(';')[4] === 'm').length, 10);
  await context.close();
});

test('the children of a class file taken in appear in "Wer übt?"', async () => {
  const context = await env.browser.createBrowserContext();
  const page = await context.newPage();
  await openIn(page);
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kopfrechnen-import-'));
  const klasse = path.join(folder, 'klasse.csv');
  fs.writeFileSync(klasse, HEADER + rows('Ada', 30).join('') + rows('Ben', 30, 30).join('') + rows('Zoë', 30, 60).join(''));
  await page.click('#open-heft');
  await page.waitForSelector('#heft-view[open]:not([aria-busy])');
  await (await page.$('#heft-import')).uploadFile(klasse);
  await page.waitForFunction(() => /Zeilen? übernommen/.test(document.getElementById('heft-imported').textContent),
    { timeout: 60000 });
  // The view shows the class's overview with the new rows in it; a
  // child's button opens its report, one goes back.
  await page.waitForFunction(() => document.getElementById('heft-text').textContent.startsWith('Kinder im Heft'));
  const overview = await page.$eval('#heft-text', (p) => p.textContent);
  for (const name of ['Ada', 'Ben', 'Zoë']) {
    assert.match(overview, new RegExp(`\\n${name} +3 +100 %  01\\.12\\.2026 +0 +0\\n`), overview);
  }
  await page.click('#heft-children button[data-child="Ben"]');
  await page.waitForFunction(() => document.getElementById('heft-text').textContent.startsWith('Heft von Ben\n3 Serien, 30 Aufgaben'));
  await page.click('#heft-children button');
  await page.waitForFunction(() => document.getElementById('heft-text').textContent.startsWith('Kinder im Heft'));
  await page.click('#heft-close');
  await page.waitForSelector('#heft-view:not([open])');
  await page.click('#learner');
  await page.waitForSelector('#learners[open]');
  assert.deepEqual(await page.$$eval('#learner-list .choose', (bs) => bs.map((b) => b.textContent)), ['Ada', 'Ben', 'Zoë']);
  fs.rmSync(folder, { recursive: true, force: true });
  await context.close();
});

// The page's own store module, once the page has loaded it.
async function storeModule(page) {
  const url = await page.waitForFunction(() => performance.getEntriesByType('resource').map((e) => e.name)
    .find((n) => /heft-store\.[0-9a-f]{10}\.js$/.test(n)), { timeout: 60000 });
  return url.jsonValue();
}

test('rows added one by one go into blocks of a thousand, in their order, and a rewrite writes blocks', async () => {
  const context = await env.browser.createBrowserContext();
  const page = await context.newPage();
  await openIn(page);
  const module = await storeModule(page);
  const added = rows('Kind', 2500);
  const seen = await page.evaluate(async (url, all) => {
    const { heftStore, database } = await import(url);
    for (const row of all) {
      const why = await heftStore.heftAnhaengen(row);
      if (why) {
        throw new Error(why);
      }
    }
    // The blocks are made after the rows are kept, holding the lock: the
    // lock once more, and they are done.
    await navigator.locks.request('kopfrechnen-heft', async () => {});
    const db = await database();
    const count = () => new Promise((resolve) => {
      const r = db.transaction('zeilen').objectStore('zeilen').count();
      r.onsuccess = () => resolve(r.result);
    });
    const records = await count();
    // Read as the program reads it, in pieces.
    let text = '';
    for (let p = await heftStore.heftTeil(true); p !== null; p = await heftStore.heftTeil(false)) {
      text += p;
    }
    // A rewrite: the same rows again, in blocks.
    await heftStore.heftSperren();
    await heftStore.heftErsetzen(text);
    return { records, text, rewritten: await count() };
  }, module, added);
  assert.equal(seen.text, added.join(''), 'every row once, in its order');
  assert.ok(seen.records <= 2500 - 2 * 999, `${seen.records} records for 2500 rows`);
  assert.equal(seen.rewritten, 3);
  assert.equal(await storedRecord(page), added.join(''));
  await context.close();
});

test('the store of an earlier release, a record per row, is taken over into blocks, every row in its place', async () => {
  const context = await env.browser.createBrowserContext();
  const page = await context.newPage();
  await openIn(page);
  const module = await storeModule(page);
  const old = rows('Kind', 3500);
  // As the earlier release kept them: a record each.
  await page.evaluate(async (url, all) => {
    const { database } = await import(url);
    const db = await database();
    await new Promise((resolve, reject) => {
      const tx = db.transaction(['zeilen', 'stand'], 'readwrite');
      tx.objectStore('zeilen').clear();
      for (const row of all) {
        tx.objectStore('zeilen').add(row);
      }
      tx.objectStore('stand').delete('in-bloecken-bis');
      tx.oncomplete = resolve;
      tx.onerror = () => reject(tx.error);
    });
  }, module, old);
  await page.reload();
  const s = new Screen(page, [], []);
  await s.countBells();
  await s.waitMenu();
  // The first answer opens the store; its rows are then put into blocks.
  await s.type('a');
  const task = await s.waitTask(1);
  await s.type(`${solve(task)}\r`);
  await s.waitText(1, 30, 'sehr gut');
  const count = () => page.evaluate(() => new Promise((resolve) => {
    const open = indexedDB.open('kopfrechnen');
    open.onsuccess = () => {
      const r = open.result.transaction('zeilen').objectStore('zeilen').count();
      r.onsuccess = () => { open.result.close(); resolve(r.result); };
    };
  }));
  await s.until(async () => (await count()) <= 3 + 501, `blocks: ${await count()} records`);
  const kept = await storedRecord(page);
  assert.equal(kept.slice(0, old.join('').length), old.join(''), 'every old row in its place');
  assert.equal(kept.split('\r\n').length - 1, 3501);
  await context.close();
});

test('an import shows its progress, and a second file given meanwhile waits its turn: no row lost or doubled', async () => {
  const context = await env.browser.createBrowserContext();
  const page = await context.newPage();
  await openIn(page);
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kopfrechnen-import-'));
  const first = path.join(folder, 'tablet1.csv');
  const second = path.join(folder, 'tablet2.csv');
  // The second file has half its rows in the first already.
  fs.writeFileSync(first, HEADER + rows('Kind', 60000).join(''));
  fs.writeFileSync(second, HEADER + rows('Kind', 20000, 50000).join(''));
  await page.click('#open-heft');
  await page.waitForSelector('#heft-view[open]:not([aria-busy])');
  // Every text the line shows, as it changes.
  await page.evaluate(() => {
    window.saidTexts = [];
    new MutationObserver(() => window.saidTexts.push(document.getElementById('heft-imported').textContent))
      .observe(document.getElementById('heft-imported'), { childList: true, characterData: true, subtree: true });
  });
  const input = await page.$('#heft-import');
  await input.uploadFile(first);
  await page.waitForFunction(() => /^Wird übernommen/.test(document.getElementById('heft-imported').textContent));
  await input.uploadFile(second);
  await page.waitForFunction(() => /^tablet2\.csv: /.test(document.getElementById('heft-imported').textContent), { timeout: 120000 });
  const said = await page.evaluate(() => window.saidTexts);
  assert.ok(said.some((t) => /^Wird übernommen … [\d.]+ von 60\.000 Zeilen$/.test(t)), said.join('\n'));
  assert.ok(said.includes('Die Datei wartet, bis die vorige übernommen ist …'), said.join('\n'));
  assert.ok(said.includes('tablet1.csv: 60000 Zeilen übernommen, 0 waren schon im Heft.'), said.join('\n'));
  assert.equal(await page.$eval('#heft-imported', (p) => p.textContent),
    'tablet2.csv: 10000 Zeilen übernommen, 10000 waren schon im Heft.');
  const kept = await storedRecord(page);
  assert.equal(kept, rows('Kind', 70000).join(''), 'each row once, in its order');
  fs.rmSync(folder, { recursive: true, force: true });
  await context.close();
});
