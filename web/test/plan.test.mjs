// Task sets on the web edition: a link that carries one, the settings
// dialog that builds one, and a link whose set the program refuses.
import assert from 'node:assert/strict';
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
  assert.equal(message, 'kopfrechnen: Aufgaben: „a5“: die Zahl nach a muss von 10 bis 100 gehen, zum Beispiel a20');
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
