// The worksheet on the web: the settings dialog's "Arbeitsblatt" makes the
// set's sheet through the program, and its PDF, saved as a download, is
// read by the tools a teacher's computer has: qpdf, poppler's pdfinfo,
// pdftotext and pdftoppm, and zbarimg for its QR code, which opens the
// set's link. The native program makes the same bytes from the same
// number.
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
  const save = await page.waitForSelector('#settings-sheet-save', { timeout: 20000 });
  assert.match(await page.$eval('#settings-sheet-made', (p) => p.textContent),
    /^Blatt 4711, 20 Aufgaben, die Lösungen auf Seite 2: PDF speichern, zum Drucken öffnen/);
  await save.evaluate((a) => a.scrollIntoView());
  await page.click('#settings-sheet-save');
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
