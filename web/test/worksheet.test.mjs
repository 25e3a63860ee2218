// The worksheet on the web: the settings dialog's "Arbeitsblatt" makes the
// set's sheet through the program, or a sheet of the child's own (her
// open mistakes, what is due for her), and its PDF, saved as a download,
// is read by the tools a teacher's computer has: qpdf, poppler's pdfinfo,
// pdftotext and pdftoppm, and zbarimg for its QR code, which opens the
// set's link (the standard drill's for the standard mix). The native
// program makes the same bytes from the same number.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { openDrill, startBrowser } from './page.mjs';

let env;
before(async () => { env = await startBrowser(); });
after(async () => { await env.close(); });

const here = path.dirname(new URL(import.meta.url).pathname);
const NATIVE = path.resolve(here, '../../build/kopfrechnen');

// What `program` prints for `args`.
const run = (program, args) => execFileSync(program, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });

test('"Arbeitsblatt" makes the set\'s sheet with its answer key and the QR code of its link', async () => {
  const context = await env.browser.createBrowserContext();
  const s = await openDrill(env, { context });
  const { page } = s;
  const folder = await env.downloads(page, context);
  await page.click('#open-settings');
  await page.waitForSelector('#settings[open]');
  // Plus up to 20 with crossing ten, and the times table's row 3.
  await page.select('#settings fieldset[data-op="a"] [name="ue"]', 'u');
  await page.click('#settings fieldset[data-op="m"] [name="on"]');
  await page.click('#settings fieldset[data-op="m"] [name="row"][value="3"]');
  await s.until(async () => (await page.$eval('#settings-code', (o) => o.value)) === 'a20u,m3', 'the code a20u,m3');
  await page.select('#settings-sheet-count', '20');
  await page.type('#settings-sheet-number', '4711');
  await page.click('#settings-sheet');
  const save = await page.waitForSelector('#settings-sheet-made .pdf-save', { timeout: 20000 });
  assert.match(await page.$eval('#settings-sheet-made', (p) => p.textContent),
    /^Blatt 4711, 20 Aufgaben, die Lösungen auf Seite 2: PDF speichern, zum Drucken öffnen/);
  await save.evaluate((a) => a.scrollIntoView());
  await page.click('#settings-sheet-made .pdf-save');
  const bytes = await env.downloaded(folder, 'arbeitsblatt-4711.pdf', 10000);

  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kopfrechnen-blatt-'));
  try {
    const pdf = path.join(dir, 'blatt.pdf');
    fs.writeFileSync(pdf, bytes);
    execFileSync('qpdf', ['--check', pdf], { stdio: 'ignore' });
    const info = run('pdfinfo', [pdf]);
    assert.match(info, /^Pages: +2$/m);
    assert.match(info, /^Page size: +595\.28 x 841\.89 pts \(A4\)$/m);
    const one = run('pdftotext', ['-layout', '-f', '1', '-l', '1', pdf, '-']);
    const two = run('pdftotext', ['-layout', '-f', '2', '-l', '2', pdf, '-']);
    assert.match(one, /Name: _+/);
    assert.match(one, /Plan: plus bis 20 mit Übergang, Einmaleins 3/);
    assert.match(one, /Code: a20u,m3/);
    assert.match(two, /Lösungen/);
    const tasks = (text) => [...text.matchAll(/(\d+)\.\s+(\d+)\s*([-+x:·])\s*(\d+)\s*=(?:\s*(\d+)(?![\d.]))?/g)]
      .map((m) => ({ nr: Number(m[1]), task: `${m[2]} ${m[3]} ${m[4]}`, answer: m[5] }));
    const asked = tasks(one);
    const key = tasks(two);
    assert.equal(asked.length, 20, one);
    assert.deepEqual(key.map((t) => [t.nr, t.task]), asked.map((t) => [t.nr, t.task]), 'the same tasks in the key');
    for (const [n, t] of key.entries()) {
      assert.equal(asked[n].answer, undefined, `no answer on the tasks' page: ${asked[n].task}`);
      const [a, op, b] = t.task.split(' ');
      assert.equal(Number(t.answer), op === '+' ? Number(a) + Number(b) : Number(a) * Number(b), t.task);
    }
    // The QR code on the sheet opens the set's link.
    execFileSync('pdftoppm', ['-r', '150', '-png', '-singlefile', '-f', '1', '-l', '1', pdf, path.join(dir, 'eins')]);
    const scanned = execFileSync('zbarimg', ['-q', '--raw', path.join(dir, 'eins.png')],
      { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
    assert.equal(scanned, `${env.url}#aufgaben=a20u,m3\n`);

    // The same sheet from the native program, byte for byte, where it is
    // built beside the site.
    if (fs.existsSync(NATIVE)) {
      const native = path.join(dir, 'native.pdf');
      run(NATIVE, ['-t', 'a20u,m3', '--count', '20', '--sheet', '4711', '--link', env.url, '-w', native]);
      assert.ok(fs.readFileSync(native).equals(bytes), 'the native sheet is the same');
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
  assert.deepEqual(s.errors, []);
  await context.close();
});

// Makes the sheet the dialog is set to and saves it, under a name that
// `named` matches: what the dialog then says, the PDF's text, page by
// page, and what its QR code reads.
async function makeSheet(s, folder, named) {
  const { page } = s;
  await page.$eval('#settings-sheet-made', (p) => { p.textContent = ''; });
  await page.click('#settings-sheet');
  await page.waitForFunction(() => /: PDF speichern|^(?!Das Arbeitsblatt wird)./.test(document.getElementById('settings-sheet-made').textContent),
    { timeout: 20000 });
  const said = await page.$eval('#settings-sheet-made', (p) => p.textContent);
  const save = await page.$('#settings-sheet-made .pdf-save');
  assert.ok(save, said);
  const name = await save.evaluate((a) => a.download);
  assert.match(name, named, said);
  await save.evaluate((a) => a.scrollIntoView());
  await page.click('#settings-sheet-made .pdf-save');
  const bytes = await env.downloaded(folder, name, 10000);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kopfrechnen-blatt-'));
  try {
    const pdf = path.join(dir, 'blatt.pdf');
    fs.writeFileSync(pdf, bytes);
    execFileSync('qpdf', ['--check', pdf], { stdio: 'ignore' });
    const text = [1, 2].map((n) => run('pdftotext', ['-layout', '-f', String(n), '-l', String(n), pdf, '-']));
    execFileSync('pdftoppm', ['-r', '150', '-png', '-singlefile', '-f', '1', '-l', '1', pdf, path.join(dir, 'eins')]);
    let qr = null;
    try {
      qr = execFileSync('zbarimg', ['-q', '--raw', path.join(dir, 'eins.png')], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim();
    } catch (e) {
      qr = null; // no QR code on the sheet
    }
    return { said, text, qr };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// Opens the settings and waits until they show the code.
async function openSettings(page) {
  await page.click('#open-settings');
  await page.waitForSelector('#settings[open]');
  await page.waitForFunction(() => document.getElementById('settings-code').value !== '');
}

test('the sheet is of the set in use, untouched; with nothing chosen the standard mix, whose QR code opens the standard drill', async () => {
  const context = await env.browser.createBrowserContext();
  const s = await openDrill(env, { context, url: `${env.url}#aufgaben=a10e` });
  const folder = await env.downloads(s.page, context);
  await openSettings(s.page);
  let sheet = await makeSheet(s, folder, /^arbeitsblatt-\d+\.pdf$/);
  assert.match(sheet.text[0], /Plan: Ergänzen bis 10/);
  assert.match(sheet.text[0], /Code: a10e/);
  assert.equal(sheet.qr, `${env.url}#aufgaben=a10e`);

  // Every rule off: the standard mix, and the standard drill's link.
  await s.page.click('#settings fieldset[data-op="a"] [name="on"]');
  await s.page.waitForFunction(() => document.getElementById('settings-code').value === '(nichts gewählt)');
  await s.page.type('#settings-sheet-number', '17');
  sheet = await makeSheet(s, folder, /^arbeitsblatt-17\.pdf$/);
  assert.match(sheet.said, /^Blatt 17, 30 Aufgaben, die Lösungen auf Seite 2: /);
  assert.doesNotMatch(sheet.text[0], /Code:/);
  assert.equal(sheet.qr, `${env.url}#aufgaben=standard`);
  assert.deepEqual(s.errors, []);
  await context.close();
});

// Adds the child `name` in "Wer übt?": she practises now.
async function addChild(s, name) {
  await s.page.click('#learner');
  await s.page.waitForSelector('#learners[open]');
  await s.page.type('#learner-new', name);
  await s.anew(async () => {
    await s.page.click('#learner-add button[type="submit"]');
    await s.page.waitForSelector('#learners:not([open])');
  });
}

test('for the child who practises: a sheet of her open mistakes, the latest first, and one of what is due for her', async () => {
  const context = await env.browser.createBrowserContext();
  const s = await openDrill(env, { context, url: `${env.url}#aufgaben=m2-9` });
  const { page } = s;
  const folder = await env.downloads(page, context);
  // Lea on this device, a series of the set (each fact once) with tasks 2
  // and 5 wrong.
  await addChild(s, 'Lea');
  await s.type('m');
  const wrong = [];
  for (let k = 1; k <= 10; k++) {
    const task = await s.waitTask(k);
    const right = k !== 2 && k !== 5;
    if (!right) {
      wrong.unshift(`${task.first} · ${task.second}`);
    }
    await s.type(`${task.first * task.second + (right ? 0 : 1)}\r`);
    await s.waitText(k, right ? 30 : 55, right ? 'sehr gut' : 'falsch');
  }
  await s.waitText(25, 35, 'Taste druecken');
  await s.type(' ');
  await s.waitMenu();

  await openSettings(page);
  const kinds = await page.$$eval('#settings-sheet-kind option', (os) => os.map((o) => o.textContent));
  assert.deepEqual(kinds, ['des Plans', 'Lea: offene Fehler', 'Lea: was dran ist']);
  await page.select('#settings-sheet-kind', '--mistakes');
  assert.equal(await page.$eval('#settings-sheet-number', (i) => i.disabled), true, 'such a sheet has no number');
  await page.select('#settings-sheet-count', '20');
  let sheet = await makeSheet(s, folder, /^arbeitsblatt-lea-offene-fehler\.pdf$/);
  assert.match(sheet.said, /^Lea: offene Fehler, 20 Aufgaben, die Lösungen auf Seite 2: /);
  assert.match(sheet.text[0], /Name: Lea/);
  assert.match(sheet.text[0], /Lea: offene Fehler/);
  const tasks = [...sheet.text[0].matchAll(/(\d+)\.\s+(\d+)\s*([-+·:])\s*(\d+)\s*=/g)]
    .map((m) => ({ nr: Number(m[1]), task: `${m[2]} ${m[3]} ${m[4]}` })).sort((a, b) => a.nr - b.nr);
  assert.equal(tasks.length, 20, sheet.text[0]);
  assert.deepEqual(tasks.slice(0, 2).map((t) => t.task), wrong, `her mistakes first, the latest first: ${sheet.text[0]}`);

  await page.select('#settings-sheet-kind', '--practice');
  sheet = await makeSheet(s, folder, /^arbeitsblatt-lea-was-dran-ist\.pdf$/);
  assert.match(sheet.said, /^Lea: was dran ist, 20 Aufgaben, die Lösungen auf Seite 2: /);
  assert.match(sheet.text[0], /Lea: was dran ist/);
  assert.match(sheet.text[1], /Lösungen/);
  await page.keyboard.press('Escape');
  await page.waitForSelector('#settings:not([open])');

  // A child without open mistakes: the program says so, no sheet.
  await addChild(s, 'Ben');
  await openSettings(page);
  assert.equal(await page.$eval('#settings-sheet-kind option[value="--mistakes"]', (o) => o.textContent), 'Ben: offene Fehler');
  await page.select('#settings-sheet-kind', '--mistakes');
  await page.click('#settings-sheet');
  await page.waitForFunction(() => /keine offenen Fehler/.test(document.getElementById('settings-sheet-made').textContent));
  assert.equal(await page.$eval('#settings-sheet-made', (p) => p.textContent), 'Ben hat keine offenen Fehler; es gibt kein Blatt');
  assert.deepEqual(s.errors, []);
  await context.close();
});
