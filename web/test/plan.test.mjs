// Task sets on the web edition: a link that carries one, the settings
// dialog that builds one and opens on the set in use, a link whose set the
// program refuses, and the standard drill's link.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { openDrill, solve, startBrowser } from './page.mjs';

let env;
before(async () => { env = await startBrowser(); });
after(async () => { await env.close(); });

// Plays a whole series with `key`; every task must keep `keeps`, and no
// task comes twice.
async function playSeries(s, key, keeps) {
  await s.type(key);
  const seen = new Set();
  for (let k = 1; k <= 10; k++) {
    const task = await s.waitTask(k);
    const text = `${task.first} ${task.op} ${task.second}`;
    assert.ok(keeps(task), `task ${k}: ${text}`);
    assert.ok(!seen.has(text), `task ${k}, ${text}, came before`);
    seen.add(text);
    await s.type(`${solve(task)}\r`);
    await s.waitText(k, 30, 'sehr gut');
  }
  await s.waitText(14, 10, 'deine Bewertung: 6');
  await s.type(' ');
  await s.waitMenu();
}

const threeTimes = (t) => t.op === 'x' && (t.first === 3 || t.second === 3) && t.first * t.second <= 30;

test('a link with #aufgaben= plays a series within its set, and the device keeps the set', async () => {
  const s = await openDrill(env, { url: `${env.url}#aufgaben=m3` });
  await s.waitText(9, 1, 'Plan: Einmaleins 3');
  await playSeries(s, 'm', threeTimes);
  assert.equal(await s.row(9), 'Plan: Einmaleins 3');

  // Opened again without the fragment, as an installed app starts: the
  // set holds. A link with another set replaces it.
  await s.page.goto(env.url);
  await s.countBells();
  await s.waitMenu();
  await s.waitText(9, 1, 'Plan: Einmaleins 3');
  await s.page.goto(`${env.url}#aufgaben=a20o`);
  await s.page.reload();
  await s.countBells();
  await s.waitMenu();
  await s.waitText(9, 1, 'Plan: plus bis 20 ohne Übergang');
  await s.page.goto(`${env.url}?again`);
  await s.countBells();
  await s.waitMenu();
  await s.waitText(9, 1, 'Plan: plus bis 20 ohne Übergang');
  assert.deepEqual(s.errors, []);
  await s.page.evaluate(() => window.localStorage.clear());
  await s.page.close();
});

test('a link whose set breaks a rule shows the program\'s message and the standard drill', async () => {
  const s = await openDrill(env, { url: `${env.url}#aufgaben=a5,m3` });
  await s.page.waitForSelector('#notice[open]');
  const message = await s.page.$eval('#notice-text', (p) => p.textContent);
  assert.equal(message, 'kopfrechnen: Aufgaben: „a5“: die Zahl nach a muss von 10 bis 100 gehen oder ein voller Hunderter bis 1000 sein, zum Beispiel a20 oder a1000');
  // The standard drill: nothing below the menu, and its draws.
  assert.equal(await s.row(9), '');
  assert.equal(await s.page.evaluate(() => window.location.hash), '');
  await s.page.click('#notice-ok');
  await s.type('a');
  const task = await s.waitTask(1);
  assert.equal(task.op, '+');
  assert.ok(task.first <= 50 && task.second <= 50);
  assert.deepEqual(s.errors, []);
  await s.page.close();
});

test('the settings dialog builds a set, its link round-trips, and Standard goes back', async () => {
  const s = await openDrill(env);
  await s.page.click('#open-settings');
  await s.page.waitForSelector('#settings[open]');
  const form = '#settings-form';
  // Plus up to 20 without crossing ten (as the dialog starts), and the
  // times-table rows 2, 5 and 10.
  await s.page.select(`${form} fieldset[data-op="a"] [name="ue"]`, 'o');
  await s.page.click(`${form} fieldset[data-op="m"] [name="on"]`);
  for (const row of ['2', '5', '10']) {
    await s.page.click(`${form} fieldset[data-op="m"] [name="row"][value="${row}"]`);
  }
  assert.equal(await s.page.$eval('#settings-code', (o) => o.value), 'a20o,m2.5.10');
  const link = await s.page.$eval('#settings-link', (i) => i.value);
  assert.equal(link, `${env.url}#aufgaben=a20o,m2.5.10`);
  // The QR code is drawn, and carries the link.
  const qr = await s.page.$eval('#settings-qr', (c) => {
    const g = c.getContext('2d');
    const pixels = g.getImageData(0, 0, c.width, c.height).data;
    let dark = 0;
    for (let i = 0; i < pixels.length; i += 4) {
      dark += pixels[i] < 128 ? 1 : 0;
    }
    const box = c.getBoundingClientRect();
    return { text: c.dataset.text, dark, total: pixels.length / 4, shown: box.width > 0 && !c.hidden };
  });
  assert.equal(qr.text, link);
  assert.ok(qr.shown);
  assert.ok(qr.dark > qr.total / 5 && qr.dark < qr.total * 0.8, `${qr.dark} dark pixels of ${qr.total}`);

  // Keys typed in the dialog stay there.
  await s.page.keyboard.press('g');
  assert.equal(await s.text(7, 49, 1), ' ');

  await s.page.click('#settings-apply');
  await s.waitMenu();
  await s.waitText(9, 1, 'Plan: plus bis 20 ohne Übergang, Einmaleins 2, 5, 10');
  assert.equal(await s.page.evaluate(() => window.location.href), link);

  // The link opened on another device (a fresh page of its own).
  const other = await env.browser.createBrowserContext();
  const page = await other.newPage();
  await page.goto(link);
  await page.waitForFunction(() => window.term && window.term.buffer.active.getLine(8).translateToString(true)
    === 'Plan: plus bis 20 ohne Übergang, Einmaleins 2, 5, 10');
  await other.close();

  // Opened again, the dialog shows the set as applied; Standard goes back
  // to the standard drill.
  await s.page.click('#open-settings');
  await s.page.waitForSelector('#settings[open]');
  assert.equal(await s.page.$eval('#settings-code', (o) => o.value), 'a20o,m2.5.10');
  await s.page.click('#settings-standard');
  await s.waitMenu();
  await s.until(async () => (await s.row(9)) === '', 'the plan gone from the menu');
  assert.equal(await s.page.evaluate(() => window.location.hash), '');
  await s.page.reload();
  await s.countBells();
  await s.waitMenu();
  assert.equal(await s.row(9), '');
  assert.deepEqual(s.errors, []);
  await s.page.evaluate(() => window.localStorage.clear());
  await s.page.close();
});

test('on a phone the settings button is large enough and never over the keypad', async () => {
  for (const device of ['Pixel 5', 'Pixel 5 landscape', 'iPad']) {
    const s = await openDrill(env, { device });
    const boxes = await s.page.evaluate(() => {
      const box = (e) => e.getBoundingClientRect().toJSON();
      return {
        button: box(document.getElementById('open-settings')),
        keypad: box(document.getElementById('keypad')),
        terminal: box(window.term.element.querySelector('.xterm-screen')),
      };
    });
    const apart = (a, b) => a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
    assert.ok(boxes.button.width >= 44 && boxes.button.height >= 44, `${device}: ${JSON.stringify(boxes.button)}`);
    assert.ok(apart(boxes.button, boxes.keypad), `${device}: over the keypad`);
    assert.ok(apart(boxes.button, boxes.terminal), `${device}: over the terminal`);
    // A tap opens the dialog; a tap on Schließen closes it.
    await (await s.page.$('#open-settings')).tap();
    await s.page.waitForSelector('#settings[open]');
    await (await s.page.$('#settings-close')).tap();
    await s.page.waitForSelector('#settings:not([open])');
    await s.page.close();
  }
});

test('a link #aufgaben=a10e plays Ergänzen bis 10 on a phone, the gap in the large task line', async () => {
  const s = await openDrill(env, { device: 'Pixel 5', url: `${env.url}#aufgaben=a10e` });
  await s.waitText(9, 1, 'Plan: Ergänzen bis 10');
  await s.tap('Addition');
  const line = () => s.page.$eval('#task-line .now', (e) => e.textContent);
  for (let k = 1; k <= 10; k++) {
    let first = 0;
    await s.until(async () => {
      const m = (await s.text(k, 1, 25)).match(/^ *(\d+) +(\d) \+ +_ = +10$/);
      const [row, col] = await s.cursor();
      first = m && Number(m[1]) === k && row === k && col === 19 ? Number(m[2]) : 0;
      return first > 0;
    }, `task ${k} with its gap`);
    // The large line shows the task as the screen does, the gap in it,
    // and then the digit typed into the gap.
    await s.until(async () => /\d \+ _ = 10$/.test(await line()), `the gap in the task line: ${await line()}`);
    // One digit each; task 4 answered wrong.
    const answer = k !== 4 ? 10 - first : (10 - first === 9 ? 8 : 11 - first);
    await s.tap(String(answer));
    await s.waitText(k, 19, String(answer));
    await s.until(async () => (await line()).endsWith(`${first} + ${answer} = 10`), `the digit in the gap: ${await line()}`);
    await s.tap('OK');
    await s.waitText(k, k === 4 ? 55 : 30, k === 4 ? 'falsch' : 'sehr gut');
    assert.equal(await s.text(k, 18, 8), ` ${answer} =  10`);
  }
  await s.waitText(16, 10, '9 richtig    1 falsch');
  assert.deepEqual(s.errors, []);
  await s.page.evaluate(() => window.localStorage.clear());
  await s.page.close();
});

test('the settings dialog offers the forms of each operation and writes their code', async () => {
  const context = await env.browser.createBrowserContext();
  const s = await openDrill(env, { context });
  await s.page.click('#open-settings');
  await s.page.waitForSelector('#settings[open]');
  const code = () => s.page.$eval('#settings-code', (o) => o.value);
  const plus = '#settings fieldset[data-op="a"]';
  await s.page.select(`${plus} [name="bis"]`, '10');
  await s.page.select(`${plus} [name="form"]`, 'e');
  await s.until(async () => (await code()) === 'a10e', 'the code a10e');
  assert.equal(await s.page.$eval(`${plus} [name="ue"]`, (e) => e.disabled), true, 'Ergänzen crosses no ten of its own');
  await s.page.select(`${plus} [name="bis"]`, '100');
  await s.page.select(`${plus} [name="form"]`, 'z');
  await s.page.click('#settings fieldset[data-op="m"] [name="on"]');
  for (const row of ['2', '5', '10']) {
    await s.page.click(`#settings fieldset[data-op="m"] [name="row"][value="${row}"]`);
  }
  await s.page.click('#settings fieldset[data-op="m"] [name="p"]');
  await s.page.click('#settings fieldset[data-op="s"] [name="on"]');
  await s.page.click('#settings fieldset[data-op="s"] [name="p"]');
  await s.page.select(`${plus} [name="form"]`, 'p');
  await s.page.select(`${plus} [name="ue"]`, 'u');
  await s.until(async () => (await code()) === 'a100up,s20p,m2.5.10p', `the code a100up,s20p,m2.5.10p: ${await code()}`);
  await s.page.click('#settings-apply');
  await s.waitMenu();
  await s.waitText(9, 1, 'Plan: plus bis 100 mit Übergang, eine Zahl fehlt,');
  assert.deepEqual(s.errors, []);
  await context.close();
});

// Opens the settings and waits until they show the code.
async function openSettings(s) {
  await s.page.click('#open-settings');
  await s.page.waitForSelector('#settings[open]');
  await s.until(async () => (await code(s)) !== '', 'the code shown');
}
const code = (s) => s.page.$eval('#settings-code', (o) => o.value);

// The menu's plan line, from row 9 on as long as it runs.
async function planLine(s) {
  const rows = [];
  for (let r = 9; r <= 12 && (await s.row(r)) !== ''; r++) {
    rows.push(await s.row(r));
  }
  return rows.join(' ');
}

// What a phone's camera reads off the QR code the dialog shows.
async function scanned(s) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kopfrechnen-qr-'));
  try {
    const png = path.join(dir, 'qr.png');
    await (await s.page.$('#settings-qr')).screenshot({ path: png });
    return execFileSync('zbarimg', ['-q', '--raw', png], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim();
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// Sets the program takes, as a link may carry them, and their code in the
// one form the program writes: years 1 to 3, every form, two rules of one
// operation side by side, a bound the dialog's list does not offer.
const SETS = [
  ['a10e', 'a10e'], ['a37', 'a37'], ['a100up,s20p,m2.5.10p', 'a100up,s20p,m2.5.10p'],
  ['m1-10,m3-9z', 'm1-10,m3-9z'], ['d2-9r', 'd2-9r'], ['a1000h,s1000', 'a1000h,s1000'],
  ['d2-9r,d2.5z,d1-10p', 'd1-10p,d2.5z,d2-9r'], ['a500o,s300u,m3.4.5.6.7.8.9zp', 'a500o,s300u,m3-9zp'],
  ['m11-20,a1000z', 'a1000z,m11-20'],
];

test('the dialog opens on the set in use: its controls, code, link and QR code; Übernehmen without a change keeps it', async () => {
  const context = await env.browser.createBrowserContext();
  for (const [linked, written] of SETS) {
    const s = await openDrill(env, { context, url: `${env.url}#aufgaben=${linked}` });
    await s.waitText(9, 1, 'Plan: ');
    const plan = await planLine(s);
    await openSettings(s);
    assert.equal(await code(s), written, linked);
    const link = `${env.url}#aufgaben=${written}`;
    assert.equal(await s.page.$eval('#settings-link', (i) => i.value), link);
    assert.equal(await scanned(s), link, `${linked}: the QR code read`);
    // The set in words, as the menu's plan line has it.
    assert.equal(await s.page.$eval('#settings-words', (p) => p.textContent), plan);
    if (linked === 'a10e') {
      const plus = await s.page.$eval('#settings fieldset[data-op="a"]', (f) => ({
        on: f.querySelector('[name="on"]').checked, bis: f.querySelector('[name="bis"]').value,
        form: f.querySelector('[name="form"]').value, crossing: f.querySelector('[name="ue"]').disabled,
      }));
      assert.deepEqual(plus, { on: true, bis: '10', form: 'e', crossing: true });
    }
    await s.page.click('#settings-apply');
    await s.page.waitForSelector('#settings:not([open])');
    await s.countBells();
    await s.waitMenu();
    assert.equal(await planLine(s), plan, `${linked}: the set kept`);
    assert.equal(await s.page.evaluate(() => decodeURIComponent(window.location.hash)), `#aufgaben=${written}`);
    assert.deepEqual(s.errors, []);
    await s.page.close();
  }
  await context.close();
});

test('the dialog offers the rules of year 3, and a set the program refuses shows its reason', async () => {
  const context = await env.browser.createBrowserContext();
  const s = await openDrill(env, { context });
  await openSettings(s);
  const plus = '#settings fieldset[data-op="a"]';
  const form = (value) => s.page.$eval(`${plus} [name="form"] option[value="${value}"]`, (o) => o.disabled);
  // Ergänzen zum Hunderter from 200 on.
  assert.equal(await form('h'), true, 'h below 200');
  await s.page.select(`${plus} [name="bis"]`, '1000');
  assert.equal(await form('h'), false, 'h up to 1000');
  await s.page.select(`${plus} [name="form"]`, 'h');
  await s.until(async () => (await code(s)) === 'a1000h', `a1000h: ${await code(s)}`);
  // Back below 200 with h chosen: the program's reason, nothing to apply.
  await s.page.select(`${plus} [name="bis"]`, '100');
  await s.until(async () => (await code(s)).includes('gibt es erst ab a200'), `the reason: ${await code(s)}`);
  assert.equal(await s.page.$eval('#settings-apply', (b) => b.disabled), true);
  assert.equal(await s.page.$eval('#settings-qr', (c) => c.hidden), true);
  await s.page.select(`${plus} [name="bis"]`, '1000');
  // Minus to 1000; the times table with tens, rows 3 to 9; division with
  // remainder, rows 2 to 9: each kind's rows shown once it is on.
  await s.page.click('#settings fieldset[data-op="s"] [name="on"]');
  await s.page.select('#settings fieldset[data-op="s"] [name="bis"]', '1000');
  const kind = (op, sorte) => `#settings fieldset[data-op="${op}"] .sorte[data-sorte="${sorte}"]`;
  for (const [op, sorte, rows] of [['m', 'z', [3, 4, 5, 6, 7, 8, 9]], ['d', 'r', [2, 3, 4, 5, 6, 7, 8, 9]]]) {
    assert.equal(await s.page.$eval(`${kind(op, sorte)} .rows`, (r) => r.getBoundingClientRect().height), 0, 'rows hidden while off');
    await s.page.click(`${kind(op, sorte)} [name="on"]`);
    for (const row of rows) {
      await s.page.click(`${kind(op, sorte)} [name="row"][value="${row}"]`);
    }
  }
  // Division with remainder takes no missing number; its rows are 2 to 10.
  assert.equal(await s.page.$(`${kind('d', 'r')} [name="p"]`), null);
  assert.deepEqual(await s.page.$$eval(`${kind('d', 'r')} [name="row"]`, (bs) => bs.map((b) => Number(b.value))),
    [2, 3, 4, 5, 6, 7, 8, 9, 10]);
  await s.until(async () => (await code(s)) === 'a1000h,s1000,m3-9z,d2-9r', `the code: ${await code(s)}`);
  await s.page.click('#settings-apply');
  await s.waitMenu();
  await s.until(async () => (await planLine(s)) === 'Plan: Ergänzen zum Hunderter, bis 1000, minus bis 1000, mal mit '
    + 'Zehnerzahlen, Reihen 3 bis 9, geteilt durch 2 bis 9, mit Rest', `the set applied: ${await planLine(s)}`);
  assert.deepEqual(s.errors, []);
  await context.close();
});

// A standard sheet's QR code opens the page with #aufgaben=standard.
test('the link #aufgaben=standard starts the standard drill and forgets the set remembered', async () => {
  const context = await env.browser.createBrowserContext();
  const s = await openDrill(env, { context, url: `${env.url}#aufgaben=m3` });
  await s.waitText(9, 1, 'Plan: Einmaleins 3');
  await s.page.goto(`${env.url}#aufgaben=standard`);
  await s.page.reload();
  await s.countBells();
  await s.waitMenu();
  await s.until(async () => (await s.row(9)) === '', 'the standard drill');
  assert.equal(await s.page.evaluate(() => window.location.hash), '', 'the address without a set');
  await s.type('a');
  const task = await s.waitTask(1);
  assert.ok(task.op === '+' && task.first <= 50 && task.second <= 50, `${task.first} + ${task.second}`);
  // Opened again without the fragment: the set stays forgotten.
  await s.page.goto(env.url);
  await s.countBells();
  await s.waitMenu();
  assert.equal(await s.row(9), '');
  // Opened in the page that runs a set, as a link followed there.
  await s.page.evaluate(() => { window.location.hash = '#aufgaben=m3'; });
  await s.countBells();
  await s.waitText(9, 1, 'Plan: Einmaleins 3');
  await s.page.evaluate(() => { window.location.hash = '#aufgaben=standard'; });
  await s.countBells();
  await s.until(async () => (await s.row(9)) === '', 'the standard drill after the link');
  await s.waitMenu();
  assert.deepEqual(s.errors, []);
  await context.close();
});
