// The drill waits in each of the places it waits, and goes on: a menu key
// (one that is no choice, a cursor key, then a choice), an answer (typed
// with Backspace, after blanks, after empty lines, a line too long for the
// program's input buffer, a line that is no number), the rating's key and
// the farewell's pause. Run on the module built with Asyncify's assertions
// too (scripts/test-web), where a wait beneath a function that Asyncify left
// as it is stops the program at once.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { openDrill, solve, startBrowser } from './page.mjs';

let env;
before(async () => { env = await startBrowser(); });
after(async () => { await env.close(); });

test('the drill goes on after waiting in every place it waits', async () => {
  const s = await openDrill(env);
  await s.type('x');
  await s.waitText(7, 49, 'x');
  await s.type('\x1b[A');
  await s.waitText(7, 49, ' ');
  await s.type('m');

  // Each way of typing an answer, a right one at the end of it. Last, on
  // the last task, empty lines (each echoed as a new line, as a terminal
  // in line mode does) and a line longer than the program's input buffer:
  // they go down the rows below it, which the rating then clears.
  const answers = [
    (right) => `9\x7f${right}\r`,
    (right) => `  ${right}\r`,
    (right) => `abc\r${right}\r`,
    (right) => `${right}\r`,
  ];
  for (let k = 1; k <= 10; k++) {
    const task = await s.waitTask(k);
    const right = solve(task);
    await s.type(k < 10 ? answers[(k - 1) % answers.length](right) : `\r\r${'7'.repeat(600)}\r${right}\r`);
    await s.waitText(k, 30, 'sehr gut');
  }
  await s.waitText(25, 35, 'Taste druecken');
  await s.type('q');
  await s.waitMenu();
  await s.type('e');
  await s.waitText(20, 50, 'good bye');
  await s.page.waitForSelector('#ended:not([hidden])', { timeout: 6000 });
  assert.deepEqual(s.errors, []);
  await s.page.close();
});
