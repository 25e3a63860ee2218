// The grown-ups' dialogs as a teacher meets them on a phone, a tablet and a
// desktop: the settings' buttons never over its controls, its QR code
// whole when scrolled to, and a change never lost by a stray tap on
// "Schließen"; the Heft's report laid out across the room it will have,
// at its first opening too; and "Wer übt?" listing the children, not the
// placeholder "Kind" beside them.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { HEFT_HEADER, heftRows, openDrill, startBrowser } from './page.mjs';

let env;
before(async () => { env = await startBrowser(); });
after(async () => { await env.close(); });

// The drill on `device` (null: a desktop, 1024 x 768) in a fresh browser
// profile of its own, as another device.
async function open(device = null) {
  const context = device ? await (await env.touch()).createBrowserContext() : await env.browser.createBrowserContext();
  const s = await openDrill(env, { device, context });
  s.close = () => context.close();
  return s;
}

// Opens the settings and waits until they are laid out.
async function openSettings(s) {
  await s.page.click('#open-settings');
  await s.page.waitForSelector('#settings[open]');
  await s.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

// What is wrong with the settings as they stand: each of the body's
// controls and its QR code, scrolled to, whole inside the body's visible
// part and the one a tap at its middle reaches (never the buttons' bar);
// the bar in one row at the dialog's foot, nothing of the body below it;
// the dialog inside the view.
function settingsFaults() {
  const found = [];
  const dialog = document.getElementById('settings');
  const body = dialog.querySelector('.settings-body');
  const bar = dialog.querySelector('.actions');
  const name = (e) => e.getAttribute('aria-label') || e.name || e.id || e.textContent.trim().slice(0, 20) || e.tagName;
  const d = dialog.getBoundingClientRect();
  if (d.top < 0 || d.left < 0 || d.bottom > innerHeight + 0.5 || d.right > innerWidth + 0.5) {
    found.push('the dialog beyond the view');
  }
  const b = bar.getBoundingClientRect();
  const buttons = [...bar.querySelectorAll('button')].map((x) => x.getBoundingClientRect());
  if (new Set(buttons.map((x) => Math.round(x.top))).size !== 1) {
    found.push(`the buttons in ${new Set(buttons.map((x) => Math.round(x.top))).size} rows`);
  }
  if (b.bottom < d.bottom - parseFloat(getComputedStyle(dialog).borderBottomWidth) - 0.5) {
    found.push(`the body shows below the buttons: ${b.bottom} < ${d.bottom}`);
  }
  const controls = [...body.querySelectorAll('input, select, button, summary, canvas')]
    .filter((e) => e.getBoundingClientRect().width > 0);
  for (const e of controls) {
    e.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    const r = e.getBoundingClientRect();
    const v = body.getBoundingClientRect();
    const visible = { top: v.top + body.clientTop, bottom: v.top + body.clientTop + body.clientHeight };
    // Scrolled to whole pixels: a pixel's leeway.
    if (r.top < visible.top - 1.5 || r.bottom > visible.bottom + 1.5 || (r.top < b.bottom && r.bottom > b.top + 1.5)) {
      found.push(`${name(e)}: scrolled to, ${Math.round(r.top)} to ${Math.round(r.bottom)} px, not whole in ${Math.round(visible.top)} to ${Math.round(visible.bottom)} px`);
      continue;
    }
    const hit = document.elementFromPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    if (!(hit === e || e.contains(hit) || (hit && hit.tagName === 'LABEL' && hit.contains(e)))) {
      found.push(`${name(e)}: a tap at its middle reaches ${hit ? hit.outerHTML.slice(0, 60) : 'nothing'}`);
    }
  }
  return found;
}

test('the settings\' buttons never lie over its controls, and its QR code is whole when scrolled to', async () => {
  for (const device of ['iPhone SE', 'iPhone SE landscape', 'Galaxy S9+ landscape', 'Moto G4 landscape', 'Pixel 5',
    'Pixel 5 landscape', 'iPad', 'iPad landscape', null]) {
    const s = await open(device);
    await openSettings(s);
    // With every operation on, so that all its controls show.
    for (const op of ['s', 'm', 'd']) {
      await s.page.$eval(`#settings fieldset[data-op="${op}"] [name="on"]`, (box) => box.click());
    }
    await s.page.$eval('#settings-vorlesen', (d) => { d.open = true; });
    assert.deepEqual(await s.page.evaluate(settingsFaults), [], device || 'desktop');
    assert.equal(await s.page.evaluate(() => document.scrollingElement.scrollTop), 0, 'the page behind never scrolls');
    await s.close();
  }
});

// The settings' question, once the dialog is asked to close.
const asked = (s) => s.page.waitForSelector('#settings-discard[open]');

test('closing the settings with a change not applied asks first, and keeps the change unless it is thrown away', async () => {
  const s = await open('iPhone SE');
  await openSettings(s);
  const code = () => s.page.$eval('#settings-code', (o) => o.value);
  const first = await code();
  // Untouched, Schließen closes at once.
  await (await s.page.$('#settings-close')).tap();
  await s.page.waitForSelector('#settings:not([open])');
  await openSettings(s);
  // A tap on "Mal: Einmaleins" and a row, scrolled to as a finger would.
  const times = await s.page.$('#settings fieldset[data-op="m"] [name="on"]');
  await times.evaluate((box) => box.scrollIntoView({ block: 'end' }));
  await times.tap();
  const row = await s.page.$('#settings fieldset[data-op="m"] [name="row"][value="7"]');
  await row.evaluate((box) => box.scrollIntoView({ block: 'end' }));
  await row.tap();
  await s.until(async () => (await code()) === `${first},m7`, `the code ${first},m7`);
  assert.equal(await s.page.$eval('#settings', (d) => d.open), true, 'the dialog stays open');
  // Schließen asks; going on keeps the change.
  await (await s.page.$('#settings-close')).tap();
  await asked(s);
  await (await s.page.$('#discard-no')).tap();
  await s.page.waitForSelector('#settings-discard:not([open])');
  assert.equal(await s.page.$eval('#settings', (d) => d.open), true);
  assert.equal(await code(), `${first},m7`);
  // Asked again, thrown away: the drill as it was.
  await (await s.page.$('#settings-close')).tap();
  await asked(s);
  await (await s.page.$('#discard-yes')).tap();
  await s.page.waitForSelector('#settings:not([open])');
  await s.page.waitForSelector('#settings-discard:not([open])');
  assert.equal(await s.row(9), '', 'the standard drill still');
  await openSettings(s);
  assert.equal(await code(), first, 'the change thrown away');
  await s.close();

  // On a desktop, Escape asks as Schließen does.
  const desk = await open();
  await openSettings(desk);
  await desk.page.click('#settings fieldset[data-op="s"] [name="on"]');
  await desk.page.keyboard.press('Escape');
  await asked(desk);
  await desk.page.click('#discard-no');
  await desk.page.waitForSelector('#settings-discard:not([open])');
  assert.equal(await desk.page.$eval('#settings', (d) => d.open), true);
  await desk.close();
});

// Plays a series of `key` on the screen `s`, every answer right, and
// goes back to the menu.
async function play(s, key) {
  await s.type(key);
  await s.answerSeries(10);
  await s.waitText(25, 35, 'Taste druecken');
  await s.type(' ');
  await s.waitMenu();
}

// The Heft view's report as it opens, and whether it scrolls sideways;
// closed again.
async function heftReport(s) {
  await s.page.click('#open-heft');
  await s.page.waitForSelector('#heft-view[open]:not([aria-busy])');
  const shown = await s.page.$eval('#heft-text', (p) => ({ text: p.textContent, sideways: p.scrollWidth > p.clientWidth + 1 }));
  await s.page.click('#heft-close');
  await s.page.waitForSelector('#heft-view:not([open])');
  return shown;
}

test('the Heft\'s report is laid out across the room it will have, at its first opening after a load too', async () => {
  for (const [device, columns] of [[null, 60], ['Pixel 5', 40]]) {
    const s = await open(device);
    await play(s, 'm');
    await s.page.reload();
    await s.countBells();
    await s.waitMenu();
    const first = await heftReport(s);
    const second = await heftReport(s);
    const what = device || 'desktop';
    assert.equal(first.text, second.text, `${what}: the first opening as the next`);
    assert.equal(first.sideways, false, `${what}: nothing scrolls sideways`);
    const widest = Math.max(...first.text.split('\n').map((l) => [...l].length));
    assert.ok(widest > columns - 12 && widest <= columns, `${what}: the widest line ${widest} columns, as many as fit: ${columns}`);
    await s.close();
  }
});

// The names "Wer übt?" lists, and the child shown in the corner.
async function chooser(s) {
  await s.page.click('#learner');
  await s.page.waitForSelector('#learners[open]');
  const names = await s.page.$$eval('#learner-list .choose', (bs) => bs.map((b) => b.textContent));
  await s.page.click('#learners-close');
  await s.page.waitForSelector('#learners:not([open])');
  return { names, current: await s.page.$eval('#learner-name', (e) => e.textContent) };
}

// Takes the record `text` in through "Heft übernehmen"; back at the menu,
// the Heft view closed.
async function takeIn(s, text) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kopfrechnen-klasse-'));
  const file = path.join(folder, 'heft.csv');
  fs.writeFileSync(file, text);
  await s.page.click('#open-heft');
  await s.page.waitForSelector('#heft-view[open]:not([aria-busy])');
  await (await s.page.$('#heft-import')).uploadFile(file);
  await s.page.waitForFunction(() => /Zeilen? übernommen/.test(document.getElementById('heft-imported').textContent),
    { timeout: 60000 });
  await s.page.waitForFunction(() => document.getElementById('heft-text').textContent.startsWith('Kinder im Heft'));
  const buttons = await s.page.$$eval('#heft-children button', (bs) => bs.map((b) => b.textContent));
  await s.page.click('#heft-close');
  await s.page.waitForSelector('#heft-view:not([open])');
  fs.rmSync(folder, { recursive: true, force: true });
  return buttons;
}

test('once the device has children, "Wer übt?" and the Heft\'s overview list them alone, and the child last chosen practises', async () => {
  // A class's record taken in on a fresh device: its children, not
  // "Kind", who has no rows; the first of them practises.
  const s = await open();
  const klasse = HEFT_HEADER + heftRows('Ada', 20).join('') + heftRows('Ben', 20, 20).join('');
  assert.deepEqual(await takeIn(s, klasse), ['Ada', 'Ben'], 'the overview\'s children');
  await s.waitMenu();
  assert.deepEqual(await chooser(s), { names: ['Ada', 'Ben'], current: 'Ada' });
  await s.page.reload();
  await s.countBells();
  await s.waitMenu();
  assert.deepEqual(await chooser(s), { names: ['Ada', 'Ben'], current: 'Ada' }, 'after a reload');
  // Ben chosen: Ben practises, after a reload too.
  await s.page.click('#learner');
  await s.page.waitForSelector('#learners[open]');
  await s.page.click('#learner-list li:nth-child(2) .choose');
  await s.countBells();
  await s.waitMenu();
  await s.page.reload();
  await s.countBells();
  await s.waitMenu();
  assert.deepEqual(await chooser(s), { names: ['Ada', 'Ben'], current: 'Ben' });
  await s.close();

  // "Kind" who practised before the class came is one of the children,
  // and practises on.
  const home = await open();
  await play(home, 'a');
  assert.deepEqual(await takeIn(home, klasse), ['Ada', 'Ben', 'Kind']);
  assert.deepEqual(await chooser(home), { names: ['Ada', 'Ben', 'Kind'], current: 'Kind' });
  await home.close();

  // A name added on a fresh device: that child alone.
  const fresh = await open();
  await fresh.page.click('#learner');
  await fresh.page.waitForSelector('#learners[open]');
  await fresh.page.type('#learner-new', 'Lea');
  await fresh.anew(async () => {
    await fresh.page.click('#learner-add button[type="submit"]');
    await fresh.page.waitForSelector('#learners:not([open])');
  });
  assert.deepEqual(await chooser(fresh), { names: ['Lea'], current: 'Lea' });
  await fresh.close();
});
