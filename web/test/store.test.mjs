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
import {
  HEFT_HEADER as HEADER, Screen, collectErrors, heftRows as rows, solve, startBrowser, storedRecord,
} from './page.mjs';

let env;
before(async () => { env = await startBrowser(); });
after(async () => { await env.close(); });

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

// The records of the page's store as they are: 'text' for a row or rows
// kept as text, 'bytes' for a block.
function records(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const open = indexedDB.open('kopfrechnen');
    open.onsuccess = () => {
      const all = open.result.transaction('zeilen').objectStore('zeilen').getAll();
      all.onsuccess = () => {
        open.result.close();
        resolve(all.result.map((v) => (typeof v === 'string' ? 'text' : 'bytes')));
      };
    };
  }));
}

test('rows added one by one go into a block once there are enough, read in pieces in their order; a rewrite writes blocks', async () => {
  const context = await env.browser.createBrowserContext();
  const page = await context.newPage();
  await openIn(page);
  const module = await storeModule(page);
  const added = rows('Kind', 4000);
  const seen = await page.evaluate(async (url, all) => {
    const { heftStore } = await import(url);
    for (const row of all) {
      const why = await heftStore.recordAppend(row);
      if (why) {
        throw new Error(why);
      }
    }
    // The blocks are made after the rows are kept, holding the lock: the
    // lock once more, and they are done.
    await navigator.locks.request('kopfrechnen-heft', async () => {});
    // Read as the program reads it, in pieces of its memory.
    const read = async () => {
      const into = new Uint8Array(65536);
      const parts = [];
      for (let n = await heftStore.recordPiece(true, into); n > 0; n = await heftStore.recordPiece(false, into)) {
        parts.push(into.slice(0, n));
      }
      return new Blob(parts).text();
    };
    const text = await read();
    // A rewrite: the same rows again, written in pieces of the program's,
    // and put in place.
    const bytes = new TextEncoder().encode(text);
    await heftStore.recordLock();
    for (let at = 0; at < bytes.length; at += 50000) {
      await heftStore.recordWrite(bytes.subarray(at, at + 50000));
    }
    const why = await heftStore.recordReplace(true);
    return { text, why, again: await read() };
  }, module, added);
  assert.equal(seen.text, added.join(''), 'every row once, in its order');
  assert.deepEqual(await records(page), ['bytes', 'bytes']);
  assert.equal(seen.why, '');
  assert.equal(seen.again, added.join(''));
  assert.equal(await storedRecord(page), added.join(''));
  await context.close();
});

test('the stores of earlier releases (a record per row, blocks as text) are taken over into blocks, every row in its place', async () => {
  for (const [layout, old] of [
    ['a record per row', rows('Kind', 8500)],
    ['blocks of a thousand rows as text', [...Array(8).keys()].map((k) => rows('Kind', 1000, 1000 * k).join('')).concat(rows('Kind', 500, 8000))],
  ]) {
    const context = await env.browser.createBrowserContext();
    const page = await context.newPage();
    // As the earlier release kept them, in its version of the database,
    // before this release's page opens it.
    await page.goto(`${env.url}LICENSE.txt`);
    await page.evaluate((all) => new Promise((resolve, reject) => {
      const request = indexedDB.open('kopfrechnen', 1);
      request.onupgradeneeded = () => {
        request.result.createObjectStore('zeilen', { autoIncrement: true });
        request.result.createObjectStore('stand');
      };
      request.onsuccess = () => {
        const tx = request.result.transaction(['zeilen', 'stand'], 'readwrite');
        for (const record of all) {
          tx.objectStore('zeilen').add(record);
        }
        if (all.length < 100) {
          tx.objectStore('stand').put(8, 'in-bloecken-bis');
        }
        tx.oncomplete = () => {
          request.result.close();
          resolve();
        };
        tx.onerror = () => reject(tx.error);
      };
    }), old);
    const s = await openIn(page);
    // The first answer opens the store; its rows are then put into blocks.
    await s.type('a');
    const task = await s.waitTask(1);
    await s.type(`${solve(task)}\r`);
    await s.waitText(1, 30, 'sehr gut');
    await s.until(async () => (await records(page)).filter((r) => r === 'bytes').length === 2,
      `${layout}: blocks ${await records(page)}`, 30000);
    const kept = await storedRecord(page);
    assert.equal(kept.slice(0, old.join('').length), old.join(''), `${layout}: every old row in its place`);
    assert.equal(kept.split('\r\n').length - 1, 8501, layout);
    await context.close();
  }
});

test('while a window of an earlier release holds the store, rows are not kept and the menu says why; then they are', async () => {
  const context = await env.browser.createBrowserContext();
  const older = await context.newPage();
  await older.goto(`${env.url}LICENSE.txt`);
  // As the earlier release holds it: open, at its version, never closed.
  await older.evaluate(() => new Promise((resolve) => {
    const request = indexedDB.open('kopfrechnen', 1);
    request.onupgradeneeded = () => {
      request.result.createObjectStore('zeilen', { autoIncrement: true });
      request.result.createObjectStore('stand');
    };
    request.onsuccess = () => {
      window.held = request.result;
      resolve();
    };
  }));
  const page = await context.newPage();
  const s = await openIn(page);
  await play(s, 'a');
  assert.equal(await s.row(9), 'Heft nicht gespeichert: ein anderes Fenster mit einer');
  assert.equal(await s.row(10), 'älteren Ausgabe dieser Seite ist noch offen');
  await older.close();
  await play(s, 'm');
  const kept = (await storedRecord(page)).split('\r\n').slice(0, -1);
  assert.equal(kept.length, 10);
  assert.ok(kept.every((l) => l.split(';')[4] === 'm'), kept.join('\n'));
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
  assert.ok(said.some((t) => /^Wird übernommen … [1-9]\d? %$/.test(t)), said.join('\n'));
  assert.ok(said.includes('Die Datei wartet, bis die vorige übernommen ist …'), said.join('\n'));
  assert.ok(said.includes('tablet1.csv: 60000 Zeilen übernommen, 0 waren schon im Heft.'), said.join('\n'));
  assert.equal(await page.$eval('#heft-imported', (p) => p.textContent),
    'tablet2.csv: 10000 Zeilen übernommen, 10000 waren schon im Heft.');
  const kept = await storedRecord(page);
  assert.equal(kept, rows('Kind', 70000).join(''), 'each row once, in its order');
  fs.rmSync(folder, { recursive: true, force: true });
  await context.close();
});
