// The record (Heft) on the web edition: rows kept in the browser across a
// reload, offline and a new release, the program's own report, the
// download, the children apart, a name removed, and the mistakes again.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { collectErrors, openDrill, solve, startBrowser, storedRecord } from './page.mjs';

let env;
before(async () => { env = await startBrowser(); });
after(async () => { await env.close(); });

// A fresh browser profile of its own, as another device.
async function device() {
  const context = await env.browser.createBrowserContext();
  const page = await context.newPage();
  return { context, page };
}

// Plays a series with `key`, answering the tasks numbered in `wrong`
// wrong; resolves to the tasks shown.
async function play(s, key, wrong = []) {
  await s.type(key);
  const tasks = [];
  for (let k = 1; k <= 10; k++) {
    const task = await s.waitTask(k);
    tasks.push(task);
    const right = !wrong.includes(k);
    await s.type(`${solve(task) + (right ? 0 : 1)}\r`);
    await s.waitText(k, right ? 30 : 55, right ? 'sehr gut' : 'falsch');
  }
  await s.waitText(25, 35, 'Taste druecken');
  await s.type(' ');
  await s.waitMenu();
  return tasks;
}

// The Heft view's text of the current child, opened and closed again:
// with several children on the device the view opens on their overview,
// and the child's button opens its report.
async function report(s) {
  await s.page.click('#open-heft');
  await s.page.waitForSelector('#heft-view[open]:not([aria-busy])');
  const name = await s.page.$eval('#learner-name', (e) => e.textContent);
  if (await s.page.$('#heft-children button')) {
    assert.match(await s.page.$eval('#heft-text', (p) => p.textContent), /^Kinder im Heft\n/);
    await s.page.click(`#heft-children button[data-child="${name}"]`);
    await s.page.waitForFunction((n) => document.getElementById('heft-text').textContent.startsWith(`Heft von ${n}`), {}, name);
  }
  const text = await s.page.$eval('#heft-text', (p) => p.textContent);
  await s.page.click('#heft-close');
  await s.page.waitForSelector('#heft-view:not([open])');
  return text;
}

// Opens the drill in `page` (a fresh profile) and waits for its menu.
async function openIn(page, url = env.url) {
  const { Screen } = await import('./page.mjs');
  const requests = [];
  const errors = [];
  collectErrors(page, errors);
  await page.setViewport({ width: 1024, height: 768 });
  await page.goto(url);
  const s = new Screen(page, requests, errors);
  await s.countBells();
  await s.waitMenu();
  return s;
}

test('the rows are kept across a reload and offline, and the Heft shows the program\'s report', async () => {
  const { context, page } = await device();
  let s = await openIn(page);
  assert.equal(await s.page.$eval('#learner-name', (e) => e.textContent), 'Kind');
  await play(s, 'm', [2, 5, 9]);
  await s.page.reload();
  await s.countBells();
  await s.waitMenu();
  let text = await report(s);
  assert.match(text, /^Heft von Kind\n1 Serie, 10 Aufgaben, 7 richtig \(70 %\), \d Fehler offen\n/);
  assert.match(text, /\nEinmaleins: \d+ automatisiert, /);
  assert.match(text, /Datei: heft\.csv im Speicher dieses Browsers/);

  // Offline, once the worker keeps the site: the rows go on. What counts
  // is that the worker is active, for the reload's navigation goes to it;
  // this page itself may stay without one (a page whose load began while
  // the worker was still activating is missed by its claim).
  await s.page.waitForFunction(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return registration !== undefined && registration.active !== null && registration.active.state === 'activated';
  });
  await s.page.setOfflineMode(true);
  await s.page.reload();
  s = await openIn(page);
  await play(s, 'a', [1]);
  text = await report(s);
  assert.match(text, /^Heft von Kind\n2 Serien, 20 Aufgaben, 16 richtig \(80 %\), \d Fehler offen\n/);
  assert.deepEqual(s.errors, []);
  await context.close();
});

test('the download is heft.csv as the program wrote it', async () => {
  const { context, page } = await device();
  const s = await openIn(page);
  await play(s, 's', [3]);
  const folder = await env.downloads(page, context);
  await page.click('#open-heft');
  await page.waitForSelector('#heft-view[open]:not([aria-busy])');
  await page.click('#heft-download');
  const bytes = await env.downloaded(folder, 'heft.csv', 5000);
  assert.deepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf], 'a byte-order mark');
  const lines = bytes.toString('utf8').slice(1).split('\r\n');
  assert.equal(lines[0], 'Zeit;Name;Serie;Plan;Taste;Nr;Aufgabe;Ergebnis;Antwort;richtig;Sekunden');
  assert.equal(lines.length, 12, 'ten rows and the end of the last');
  for (const [n, line] of lines.slice(1, 11).entries()) {
    const f = line.split(';');
    assert.equal(f.length, 11, line);
    assert.equal(f[1], 'Kind');
    assert.equal(f[4], 's');
    assert.equal(f[5], String(n + 1));
    assert.equal(f[9], n === 2 ? 'nein' : 'ja');
  }
  await context.close();
});

test('two children apart, a wrong name refused, a name removed after a question', async () => {
  const { context, page } = await device();
  let s = await openIn(page);
  await play(s, 'a', [1, 2]);

  // A new child, by the chooser.
  await page.click('#learner');
  await page.waitForSelector('#learners[open]');
  await page.type('#learner-new', 'Lea;');
  await page.click('#learner-add button[type="submit"]');
  await page.waitForFunction(() => document.getElementById('learner-message').textContent !== '');
  assert.equal(await page.$eval('#learner-message', (p) => p.textContent),
    'Name „Lea;“: Ein Name besteht aus Buchstaben, Ziffern, Leerzeichen, - und .; andere Zeichen gehen nicht');
  await page.$eval('#learner-new', (i) => { i.value = ''; });
  await page.type('#learner-new', 'Zoë');
  await s.anew(async () => {
    await page.click('#learner-add button[type="submit"]');
    await page.waitForSelector('#learners:not([open])');
  });
  assert.equal(await page.$eval('#learner-name', (e) => e.textContent), 'Zoë');
  await play(s, 'd');
  assert.match(await report(s), /^Heft von Zoë\n1 Serie, 10 Aufgaben, 10 richtig \(100 %\), 0 Fehler offen\n/);

  // Back to the first child: her record alone.
  await page.click('#learner');
  await page.waitForSelector('#learners[open]');
  const names = await page.$$eval('#learner-list .choose', (bs) => bs.map((b) => b.textContent));
  assert.deepEqual(names, ['Kind', 'Zoë']);
  await s.anew(() => page.click('#learner-list li:first-child .choose'));
  assert.match(await report(s), /^Heft von Kind\n1 Serie, 10 Aufgaben, 8 richtig \(80 %\), \d Fehler offen\n/);

  // Zoë removed, after a question: her rows are gone, the others stay.
  await page.click('#learner');
  await page.waitForSelector('#learners[open]');
  await page.click('#learner-list li:nth-child(2) .remove');
  await page.waitForSelector('#confirm-remove[open]');
  assert.match(await page.$eval('#confirm-text', (p) => p.textContent), /Zoë/);
  await page.click('#confirm-yes');
  await page.waitForFunction(() => document.querySelectorAll('#learner-list .choose').length === 1);
  const record = await storedRecord(page);
  assert.equal(record.split('\r\n').filter((l) => l.includes(';Zoë;')).length, 0);
  assert.equal(record.split('\r\n').filter((l) => l.includes(';Kind;')).length, 10);
  await page.click('#learners-close');
  s = await openIn(page);
  assert.equal(await page.$eval('#learner-name', (e) => e.textContent), 'Kind');
  assert.deepEqual(s.errors, []);
  await context.close();
});

test('the child who practises now removed, after a reload too: gone from the list and the record, another practises', async () => {
  const { context, page } = await device();
  let s = await openIn(page);
  await play(s, 'a');
  await page.click('#learner');
  await page.waitForSelector('#learners[open]');
  await page.type('#learner-new', 'Lea');
  await page.click('#learner-add button[type="submit"]');
  await page.waitForSelector('#learners:not([open])');
  await s.countBells();
  await s.waitMenu();
  await play(s, 'm');
  s = await openIn(page);
  assert.equal(await page.$eval('#learner-name', (e) => e.textContent), 'Lea');
  await page.click('#learner');
  await page.waitForSelector('#learners[open]');
  await page.click('#learner-list .remove[aria-label="Lea entfernen"]');
  await page.waitForSelector('#confirm-remove[open]');
  await page.click('#confirm-yes');
  await page.waitForFunction(() => document.querySelectorAll('#learner-list .choose').length === 1);
  assert.deepEqual(await page.$$eval('#learner-list .choose', (bs) => bs.map((b) => b.textContent)), ['Kind']);
  assert.equal(await page.$eval('#learner-name', (e) => e.textContent), 'Kind');
  const record = (await storedRecord(page)).split('\r\n').slice(0, -1);
  assert.deepEqual([...new Set(record.map((l) => l.split(';')[1]))], ['Kind']);
  assert.equal(record.length, 10);
  await page.click('#learners-close');
  s = await openIn(page);
  assert.equal(await page.$eval('#learner-name', (e) => e.textContent), 'Kind');
  assert.deepEqual(s.errors, []);
  await context.close();
});

test('Fehler üben starts with the open mistakes, the latest first', async () => {
  const { context, page } = await device();
  // A set, so that no task comes twice in the series.
  const s = await openIn(page, `${env.url}#aufgaben=m1-10`);
  const tasks = await play(s, 'm', [3, 7]);
  await page.click('#practise-mistakes');
  await s.countBells();
  for (const [k, want] of [[1, tasks[6]], [2, tasks[2]]]) {
    const task = await s.waitTask(k);
    assert.deepEqual(task, want);
    await s.type(`${solve(task)}\r`);
    await s.waitText(k, 30, 'sehr gut');
  }
  const record = await storedRecord(page);
  assert.equal(record.split('\r\n').filter((l) => l.split(';')[4] === 'f').length, 2);
  await context.close();

  // With none open, the first menu says so.
  const other = await device();
  const fresh = await openIn(other.page);
  await other.page.click('#practise-mistakes');
  await fresh.countBells();
  await fresh.waitText(9, 1, 'Keine offenen Fehler');
  await other.context.close();
});

test('Üben starts practice series: the open mistakes first, the latest first', async () => {
  const { context, page } = await device();
  const s = await openIn(page, `${env.url}#aufgaben=m3`);
  const tasks = await play(s, 'm', [2, 6]);
  await page.click('#practise');
  assert.equal(await page.$eval('#practise', (b) => b.getAttribute('aria-pressed')), 'true');
  await s.countBells();
  await s.waitMenu();
  await s.type('m');
  const asked = [];
  for (let k = 1; k <= 10; k++) {
    const task = await s.waitTask(k);
    asked.push(`${task.first}${task.op}${task.second}`);
    if (k <= 2) {
      assert.deepEqual(task, tasks[k === 1 ? 5 : 1]);
    }
    await s.type(`${solve(task)}\r`);
    await s.waitText(k, 30, 'sehr gut');
  }
  assert.equal(new Set(asked).size, 10, 'no task twice');
  const record = await storedRecord(page);
  assert.equal(record.split('\r\n').filter((l) => l.split(';')[4] === 'm').length, 20);
  await context.close();
});
