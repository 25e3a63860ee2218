// The class on the web, as a teacher meets it on a phone: the other
// devices' records taken in, the Heft's overview with the class's grids of
// the Einmaleins, laid out across a phone's 360 px at the body's type size
// without sideways scrolling, the program's own text; and the overview on
// paper, a PDF that qpdf finds whole and whose words pdftotext reads back.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { HEFT_HEADER, heftRows, openDrill, startBrowser } from './page.mjs';

let env;
before(async () => { env = await startBrowser(); });
after(async () => { await env.close(); });

// Rows of `name` on the days `days` (1 = December 1st), each the 19 facts
// of the times table's rows `rows` (2 x 7 and 7 x 2) answered in 2 s,
// right but for those in `wrong` ("2 x 7").
function classRows(name, days, rows, wrong = []) {
  const facts = [];
  for (const r of rows) {
    for (let b = 1; b <= 10; b++) {
      facts.push(...(b === r ? [[r, b]] : [[r, b], [b, r]]));
    }
  }
  const out = [];
  for (const day of days) {
    const date = `2026-12-${String(day).padStart(2, '0')}`;
    facts.forEach(([a, b], n) => {
      const zeit = `${date} 09:${String(Math.floor(n / 60)).padStart(2, '0')}:${String(n % 60).padStart(2, '0')}`;
      const task = `${a} x ${b}`;
      const answer = wrong.includes(task) ? a * b + 1 : a * b;
      out.push(`${zeit};${name};${date} 09:00:00;;m;${1 + (n % 10)};${task};${a * b};${answer};${answer === a * b ? 'ja' : 'nein'};2\r\n`);
    });
  }
  return out.join('');
}

test('after "Heft übernehmen" on a phone the overview shows the class\'s grid across 360 px, and gives it as a PDF', async () => {
  const context = await (await env.touch()).createBrowserContext();
  const s = await openDrill(env, { device: 'Moto G4', context });
  const downloads = await env.downloads(s.page, context);
  assert.equal(await s.page.evaluate(() => innerWidth), 360);
  // Ada knows the rows 2 and 5 by heart (three days), Ben practised 2
  // once and got two of them wrong, Änne has the row 10: in a German
  // dictionary's order, Ada, Änne, Ben.
  const klasse = HEFT_HEADER + classRows('Ada', [1, 2, 3], [2, 5]) + classRows('Ben', [3], [2], ['2 x 3', '2 x 7'])
    + classRows('\u00c4nne', [2], [10]) + heftRows('Ben', 0).join('');
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kopfrechnen-klasse-'));
  const file = path.join(folder, 'heft.csv');
  fs.writeFileSync(file, klasse);
  await (await s.page.waitForSelector('#open-heft', { visible: true })).tap();
  await s.page.waitForSelector('#heft-view[open]:not([aria-busy])');
  await (await s.page.$('#heft-import')).uploadFile(file);
  await s.page.waitForFunction(() => /Zeilen? übernommen/.test(document.getElementById('heft-imported').textContent),
    { timeout: 60000 });
  await s.page.waitForFunction(() => document.getElementById('heft-text').textContent.includes('Klasse: Einmaleins'));
  const shown = await s.page.$eval('#heft-text', (p) => ({
    text: p.textContent,
    sideways: p.scrollWidth > p.clientWidth + 1,
    size: parseFloat(getComputedStyle(p).fontSize),
    body: parseFloat(getComputedStyle(document.body).fontSize),
    // How many of the report's columns fit across its box.
    fit: (() => {
      const probe = document.createElement('span');
      probe.textContent = '0'.repeat(60);
      probe.style.position = 'absolute';
      p.append(probe);
      const each = probe.getBoundingClientRect().width / 60;
      probe.remove();
      const style = getComputedStyle(p);
      return Math.floor((p.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight)) / each);
    })(),
  }));
  assert.equal(shown.sideways, false, 'nothing scrolls sideways');
  assert.equal(shown.size, shown.body, 'the report at the body\'s type size');
  const lines = shown.text.split('\n');
  assert.ok(shown.fit >= 32 && shown.fit < 60, `a phone's width: ${shown.fit} columns`);
  assert.ok(Math.max(...lines.map((l) => [...l].length)) <= shown.fit, 'within the columns that fit');

  // The program's own overview of the same rows at the same width.
  const native = execFileSync(path.resolve('../build/kopfrechnen'), ['--report', '--all', '--width', String(shown.fit)], {
    env: { ...process.env, KOPFRECHNEN_HEFT: file }, encoding: 'utf8',
  }).split('\n');
  const grid = (text) => text.slice(text.findIndex((l) => l.startsWith('Klasse: Einmaleins')),
    text.findIndex((l) => l.startsWith('Datei: ')));
  assert.deepEqual(grid(lines).map((l) => l.replace(/\d\d\.\d\d\.\d\d\d\d/, 'DATUM')),
    grid(native).map((l) => l.replace(/\d\d\.\d\d\.\d\d\d\d/, 'DATUM')), 'the grid as the native program draws it');
  // Each child's cells: Ada's rows 2 and 5 known by heart (●), Ben's row
  // 2 with two last wrong (✗), Änne's row 10 practised once (○).
  const cells = (name) => {
    const at = lines.findIndex((l, n) => n > lines.findIndex((x) => x.startsWith('Klasse: Einmaleins')) && l.startsWith(name));
    return lines[at + 1].trim().split(/\s+/);
  };
  assert.equal(cells('Ada')[1], '\u25cf');
  assert.equal(cells('Ada')[4], '\u25cf');
  assert.equal(cells('Ben')[1], '\u2717');
  assert.equal(cells('\u00c4nne')[9], '\u25cb');
  const order = lines.filter((l) => /^(Ada|Ben|\u00c4nne)\s/.test(l)).map((l) => l.split(/\s/)[0]);
  assert.deepEqual([...new Set(order)], ['Ada', '\u00c4nne', 'Ben']);

  // On paper.
  assert.equal(await s.page.$eval('#heft-pdf', (b) => b.textContent), 'Übersicht als PDF');
  await (await s.page.waitForSelector('#heft-pdf', { visible: true })).tap();
  const save = await s.page.waitForSelector('#heft-pdf-made .pdf-save', { visible: true });
  assert.match(await s.page.$eval('#heft-pdf-made', (p) => p.textContent),
    /^Die Übersicht auf Papier: PDF speichern, zum Drucken öffnen/);
  await save.evaluate((a) => a.scrollIntoView());
  await save.tap();
  const pdf = path.join(folder, 'klasse.pdf');
  fs.writeFileSync(pdf, await env.downloaded(downloads, 'klasse.pdf', 10000));
  execFileSync('qpdf', ['--check', pdf], { stdio: 'ignore' });
  const words = execFileSync('pdftotext', ['-layout', pdf, '-'], { encoding: 'utf8' });
  for (const word of ['Kinder im Heft', 'Klasse: Einmaleins', 'Ada', '\u00c4nne', 'Ben', 'automatisiert']) {
    assert.ok(words.includes(word), `the PDF says "${word}"`);
  }
  assert.deepEqual(s.errors, []);
  await context.close();
  fs.rmSync(folder, { recursive: true, force: true });
});
