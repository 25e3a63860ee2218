// What the page adds to the drill: the keyboard's focus, the note that the
// drill has ended and the start again, and its own origin. The drill's
// screens themselves, the same as on a terminal, are the screen scripts
// of tests/scripts/, which scripts.test.mjs plays on the page.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { openDrill, startBrowser } from './page.mjs';

let env;
before(async () => { env = await startBrowser(); });
after(async () => { await env.close(); });

test('the terminal has the keyboard focus at once, within a frame or two', async () => {
  const s = await openDrill(env);
  await s.waitTerminalFocus();
  await s.page.close();
});

test('e says good bye, the page says the drill has ended, Enter starts again', async () => {
  const s = await openDrill(env);
  await s.type('e');
  await s.waitText(20, 50, 'good bye');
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

test('Ctrl-D on an emptied answer line ends the drill, and the page says so', async () => {
  const s = await openDrill(env);
  await s.type('a');
  await s.waitTask(1);
  await s.type('4\x7f\x04');
  await s.waitText(20, 50, 'good bye');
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
