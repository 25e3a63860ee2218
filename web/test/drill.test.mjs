// The web edition in headless Chromium: the drill as the child sees it in
// the page's xterm.js terminal, read from the terminal's buffer.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { MENU, openDrill, solve, startBrowser } from './page.mjs';

let env;
before(async () => { env = await startBrowser(); });
after(async () => { await env.close(); });

const BLUE = 4;
const LIGHT_AQUA = 14;

test('the menu stands in its cells and colours and echoes keys at (7, 49)', async () => {
  const s = await openDrill(env);
  assert.equal(await s.text(1, 1, 22), 'Waehle eine Rechenart:');
  for (const [row, text] of MENU) {
    assert.equal(await s.text(row, 25, 24), text);
    assert.deepEqual(await s.colours(row, 25), { bg: BLUE, fg: LIGHT_AQUA });
  }
  assert.equal(await s.row(6), '');
  // The terminal has the keyboard focus at once, within a frame or two.
  await s.waitTerminalFocus();

  for (const key of ['A', '7', 'x']) {
    await s.type(key);
    await s.waitText(7, 49, key);
  }
  // Enter is echoed as the new line it is, on a terminal in line mode too;
  // the next key's echo stands at (7, 49) again.
  await s.type('\r');
  await s.waitCursor(8, 1);
  await s.type('q');
  await s.waitText(7, 49, 'q');
  await s.page.close();
});

test('a series shows its rows in fixed columns and judges the answers', async () => {
  const s = await openDrill(env);
  await s.type('m');
  for (let k = 1; k <= 10; k++) {
    const task = await s.waitTask(k);
    assert.equal(task.op, 'x');
    assert.equal(await s.text(k, 1, 3), k < 10 ? `  ${k}` : ' 10');
    assert.equal(await s.text(k, 15, 3), ' x ');
    assert.equal(await s.text(k, 20, 3), ' = ');
    const right = k % 2 === 1;
    const answer = String(solve(task) + (right ? 0 : 1));
    // Typed with a slip taken back by Backspace, as a child types.
    await s.type('9');
    await s.waitText(k, 23, '9');
    await s.type('\x7f');
    await s.waitText(k, 23, ' ');
    await s.type(`${answer}\r`);
    await s.waitText(k, right ? 30 : 55, right ? 'sehr gut' : 'falsch');
    assert.equal(await s.text(k, 22, 4), answer.padStart(4));
    assert.equal(await s.text(k, 26, 3), '   ');
    assert.deepEqual(await s.colours(k, right ? 30 : 55), { bg: BLUE, fg: LIGHT_AQUA });
    assert.equal((await s.colours(k, 60)).bg, BLUE);
  }
  await s.waitText(16, 10, '5 richtig    5 falsch');
  await s.page.close();
});

test('an answer that is no number is erased and the same task asks again', async () => {
  const s = await openDrill(env);
  await s.type('a');
  const task = await s.waitTask(1);
  for (const bad of ['abc', '-', '99999999999']) {
    await s.type(`${bad}\r`);
    await s.waitText(1, 23, ' '.repeat(12));
    await s.waitCursor(1, 23);
    assert.equal(await s.text(1, 55, 6), '      ');
  }
  await s.type(`${solve(task)}\r`);
  await s.waitText(1, 30, 'sehr gut');
  // "12abc": 12 answers task 2, the rest is a bad answer for task 3.
  await s.waitTask(2);
  await s.type('12abc\r');
  await s.waitText(2, 24, '12');
  const three = await s.waitTask(3);
  assert.equal(await s.text(3, 23, 10), ' '.repeat(10));
  await s.type(`${solve(three)}\r`);
  await s.waitText(3, 30, 'sehr gut');
  await s.page.close();
});

test('ten right answers give the rating with bravo and three bells', async () => {
  const s = await openDrill(env);
  await s.type('s');
  await s.answerSeries(10);
  await s.waitText(25, 35, 'Taste druecken');
  await s.waitCursor(25, 49);
  assert.equal(await s.row(14), `${' '.repeat(9)}deine Bewertung: 6     bravo`);
  assert.equal(await s.row(16), `${' '.repeat(9)}10 richtig    0 falsch`);
  for (const r of [11, 12, 13, 15, 17, 24]) {
    assert.equal(await s.row(r), '', `row ${r}`);
  }
  await s.until(async () => (await s.bells()) === 3, 'three bells');
  await s.type(' ');
  await s.waitMenu();
  assert.equal(await s.text(1, 1, 22), 'Waehle eine Rechenart:');
  assert.equal(await s.row(14), '');
  await s.page.close();
});

test('e says good bye, the page says the drill has ended, Enter starts again', async () => {
  const s = await openDrill(env);
  await s.type('e');
  await s.waitText(20, 50, 'good bye');
  assert.equal(await s.row(1), '');
  // Cleared in blue; the farewell in light aqua.
  assert.equal((await s.colours(1, 1)).bg, BLUE);
  assert.deepEqual(await s.colours(20, 50), { bg: BLUE, fg: LIGHT_AQUA });
  // The farewell colours are set for the pause, the note not shown yet.
  await s.until(async () => s.page.evaluate(() => document.getElementById('ended').hidden), 'pause');
  const note = await s.page.waitForSelector('#ended:not([hidden])', { timeout: 6000 });
  assert.match(await note.evaluate((e) => e.textContent), /Das Kopfrechnen ist zu Ende/);
  // The terminal keeps its last screen.
  assert.equal(await s.text(20, 50, 8), 'good bye');

  await s.type('\r');
  await s.page.waitForSelector('#ended[hidden]');
  await s.countBells();
  await s.waitMenu();
  assert.equal(await s.text(20, 50, 8), '        ', 'a fresh terminal');
  await s.type('a');
  await s.waitTask(1);
  assert.deepEqual(s.errors, []);
  await s.page.close();
});

test('Ctrl-D on an empty answer line ends the input and goes to the farewell', async () => {
  const s = await openDrill(env);
  await s.type('a');
  await s.waitTask(1);
  await s.type('4\x7f\x04');
  await s.waitText(20, 50, 'good bye');
  assert.equal(await s.row(1), '');
  await s.page.waitForSelector('#ended:not([hidden])', { timeout: 6000 });
  await s.page.close();
});

test('the button starts the drill again, and a key typed at once after the click reaches it', async () => {
  const s = await openDrill(env);
  await s.type('e');
  await s.page.waitForSelector('#ended:not([hidden])', { timeout: 6000 });
  // The key comes from the keyboard, to whatever has the focus the moment
  // after the click: the button, the page, or the terminal already.
  await s.page.click('#again');
  await s.page.keyboard.press('x');
  await s.waitText(7, 49, 'x');
  await s.waitCursor(7, 50);
  await s.waitTerminalFocus();
  // And the drill takes the next one as a menu key.
  await s.page.keyboard.press('a');
  await s.waitTask(1);
  assert.deepEqual(s.errors, []);
  await s.page.close();
});

test('keys are whole: a letter is echoed whole, cursor keys show a blank', async () => {
  const s = await openDrill(env);
  for (const [key, echo] of [['ä', 'ä'], ['ß', 'ß'], ['\x1b[A', ' '], ['\x1bOP', ' '], ['\x1b[1;5C', ' '], ['\x1b', ' ']]) {
    await s.type('q');
    await s.waitText(7, 49, 'q');
    await s.type(key);
    await s.waitText(7, 49, echo);
    await s.waitCursor(7, 50);
    await new Promise((resolve) => setTimeout(resolve, 150));
    assert.equal(await s.text(7, 49, 32), echo + ' '.repeat(31), JSON.stringify(key));
    assert.equal(await s.row(8), '');
  }
  await s.page.close();
});

test('an arrow key closes the rating and nothing of it reaches the menu', async () => {
  const s = await openDrill(env);
  await s.type('d');
  await s.answerSeries(0);
  await s.waitText(25, 35, 'Taste druecken');
  await s.type('\x1b[B');
  await s.waitMenu();
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.equal(await s.text(7, 49, 1), ' ');
  assert.deepEqual(await s.cursor(), [7, 49]);
  await s.page.close();
});

test('the page asks nothing of another origin', async () => {
  const s = await openDrill(env);
  await s.type('a');
  await s.waitTask(1);
  const origin = new URL(env.url).origin;
  assert.ok(s.requests.length >= 5, s.requests.join('\n'));
  for (const url of s.requests) {
    assert.equal(new URL(url).origin, origin, url);
  }
  const csp = await s.page.$eval('meta[http-equiv="Content-Security-Policy"]', (m) => m.content);
  assert.match(csp, /default-src 'self'/);
  assert.match(csp, /script-src 'self' 'wasm-unsafe-eval'/);
  await s.page.close();
});
