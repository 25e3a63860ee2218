// Vorlesen: the switch shown only with a German voice of the device, and
// what is said of the drill. The browsers here have no voices, so the page
// gets a stand-in speechSynthesis before it loads: it lists the voices a
// test chooses (a moment late, as browsers give them) and records every
// utterance, with its text, language, voice and rate, and every cancel.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { germanVoice } from '../speech.js';
import { ANNA, GOOGLE, openDrill, solve, standInVoice, startBrowser } from './page.mjs';

let env;
before(async () => { env = await startBrowser(); });
after(async () => { await env.close(); });

const SAMANTHA = { name: 'Samantha', lang: 'en-US', localService: true, default: true };
const ANNA_AT = { name: 'Anna (Österreich)', lang: 'de-AT', localService: true, default: true };

// The drill opened with the stand-in's `voices` (standInVoice()), in a
// context of its own, so that nothing the page remembered in another test
// is there.
async function open(voices, options) {
  const context = await env.browser.createBrowserContext();
  const s = await openDrill(env, { context, prepare: standInVoice(voices, options) });
  s.context = context;
  return s;
}

// The utterances alone, without the cancels and what was refused.
const utterances = (log) => log.filter((u) => typeof u === 'object' && 'text' in u);

// What the menu is said as: with a keyboard, each choice with its key; on
// a touch device, whose keypad shows words and no letters, the keypad's
// words alone.
const MENU_SAID = ['Wähle eine Rechenart.', 'Addition: Taste a.', 'Subtraktion: Taste s.',
  'Multiplikation: Taste m.', 'Division: Taste d.', 'gemischt: Taste g.', 'Ende: Taste e.'];
const MENU_SAID_TOUCH = ['Wähle eine Rechenart.', 'Addition.', 'Subtraktion.', 'Multiplikation.', 'Division.',
  'gemischt.', 'Ende.'];

// The texts said since `from` in the log of the page of `s`.
async function said(s, from = 0) {
  return (await s.page.evaluate(() => window.spoken)).slice(from);
}

// Waits until the log holds `text` (said after index `from`).
async function waitSaid(s, text, from = 0) {
  await s.until(async () => (await said(s, from)).some((u) => u.text === text), `"${text}" said`);
}

// Turns the switch on (or off), once it is shown.
async function toggle(s) {
  await s.page.waitForSelector('#vorlesen:not([hidden])');
  await s.page.click('#vorlesen');
}

test('which voice reads', () => {
  for (const [voices, want] of [
    [[ANNA], 'Anna'], [[], null], [[SAMANTHA], null], [[GOOGLE], null],
    [[GOOGLE, SAMANTHA, ANNA_AT, ANNA], 'Anna'], [[SAMANTHA, ANNA_AT], 'Anna (Österreich)'],
    [[{ ...ANNA, name: 'Helena' }, { ...ANNA, default: true }], 'Anna'],
    [[{ name: 'de_DE', lang: 'de_DE', localService: true }], 'de_DE'],
  ]) {
    assert.equal(germanVoice(voices)?.name ?? null, want, JSON.stringify(voices));
  }
});

// A task as a person reads its row aloud (from column 4): its numbers,
// its signs in words, a gap as "wie viel", the remainder's R as "Rest";
// a closing "=" with nothing after it (the result asked) is left out.
function heard(row) {
  const words = { '+': 'plus', '-': 'minus', x: 'mal', ':': 'geteilt durch', '=': 'ist', R: 'Rest' };
  const tokens = row.slice(3).trim().split(/ +/);
  if (tokens[tokens.length - 1] === '=') {
    tokens.pop();
  }
  return tokens.map((t) => (/^_+$/.test(t) ? 'wie viel' : words[t] || t)).join(' ');
}

test('each task is said as its row shows it: a gap as "wie viel", a remainder as "Rest wie viel"', async () => {
  const s = await open([ANNA]);
  await s.page.goto(`${env.url}#aufgaben=a20p,m2.5.10p,d2-9r`);
  await s.countBells();
  await s.waitText(9, 1, 'Plan: ');
  await toggle(s);
  await waitSaid(s, 'Ende: Taste e.');
  // A series of the key a, whose every task has a gap, and one of d,
  // whose every task asks a remainder.
  const kinds = new Set();
  for (const key of ['a', 'd']) {
    await s.type(key);
    for (let k = 1; k <= 10; k++) {
      await s.until(async () => (await s.cursor())[0] === k && /[_=]/.test(await s.row(k)), `task ${k} waiting`);
      const row = await s.row(k);
      const text = `${heard(row)}?`;
      await waitSaid(s, text);
      kinds.add(row.includes(' R ') ? 'Rest' : row.includes('_') ? 'gap' : 'result');
      // Any answer: a verdict follows.
      const at = (await said(s)).length;
      await s.type(row.includes(' R ') ? '1R1\r' : '1\r');
      await s.until(async () => utterances(await said(s, at)).some((u) => /^(sehr gut|falsch)\.$/.test(u.text)), `task ${k}'s verdict said`);
    }
    await s.waitText(14, 10, 'deine Bewertung');
    await s.type(' ');
    await s.waitMenu();
  }
  assert.ok(kinds.has('gap'), `a gap among the tasks: ${[...kinds]}`);
  assert.ok(kinds.has('Rest'), `a remainder among the tasks: ${[...kinds]}`);
  await s.context.close();
});

test('the switch is there only with a German voice of the device', async () => {
  for (const [voices, shown] of [[[ANNA], true], [[], false], [[SAMANTHA], false], [[GOOGLE, SAMANTHA], false]]) {
    const s = await open(voices);
    await s.page.waitForFunction(() => window.voicesGiven);
    if (shown) {
      await s.page.waitForSelector('#vorlesen:not([hidden])', { timeout: 3000 });
      assert.equal(await s.page.$eval('#vorlesen', (b) => b.getAttribute('aria-pressed')), 'false', 'off at first');
    } else {
      // The voices came; a frame later the button is still hidden.
      await new Promise((resolve) => setTimeout(resolve, 300));
      assert.equal(await s.page.$eval('#vorlesen', (b) => b.hidden), true, JSON.stringify(voices));
    }
    assert.deepEqual(utterances(await said(s)), [], 'nothing said while it is off');
    await s.context.close();
  }
});

test('a whole series is read aloud, and speech never holds the child up', async () => {
  const s = await open([SAMANTHA, ANNA]);
  await toggle(s);
  assert.equal(await s.page.$eval('#vorlesen', (b) => b.getAttribute('aria-pressed')), 'true');
  await waitSaid(s, 'Ende: Taste e.');
  const menu = utterances(await said(s)).map((u) => u.text);
  assert.deepEqual(menu, MENU_SAID);

  await s.type('m');
  const words = { '+': 'plus', '-': 'minus', x: 'mal', ':': 'geteilt durch' };
  const want = [];
  for (let k = 1; k <= 10; k++) {
    const task = await s.waitTask(k);
    const text = `${task.first} ${words[task.op]} ${task.second}?`;
    await waitSaid(s, text, 0);
    // While the voice speaks, the answer is taken at once.
    assert.equal(await s.page.evaluate(() => window.speechSynthesis.speaking), true);
    want.push(text);
    const right = k !== 4 && k !== 7;
    await s.type(`${solve(task) + (right ? 0 : 1)}\r`);
    await s.waitText(k, right ? 30 : 55, right ? 'sehr gut' : 'falsch');
    want.push(right ? 'sehr gut.' : 'falsch.');
  }
  await s.waitText(25, 35, 'Taste druecken');
  want.push('Deine Bewertung: 5.', 'Bravo!');
  await waitSaid(s, 'Bravo!');
  const log = await said(s);
  const series = log.slice(log.findIndex((u) => u.text === 'Ende: Taste e.') + 1);
  assert.deepEqual(utterances(series).map((u) => u.text), want);
  // Each new task (and the rating) first stops what was still being said.
  for (let at = 0; at < series.length; at++) {
    if (typeof series[at] === 'object' && /\?$|^Deine/.test(series[at].text)) {
      const before = series.slice(0, at).reverse();
      const lastCancel = before.indexOf('cancel');
      assert.ok(lastCancel >= 0 && before.slice(0, lastCancel).every((u) => !/\?$/.test(u.text)), series[at].text);
    }
  }
  for (const u of utterances(log)) {
    assert.equal(u.voice, 'Anna');
    assert.equal(u.lang, 'de-DE');
    assert.ok(u.rate < 1 && u.rate >= 0.7, `rate ${u.rate}`);
  }
  // An answer that is no number asks the same task again, unsaid.
  await s.type(' ');
  await s.waitMenu();
  await waitSaid(s, 'Wähle eine Rechenart.', log.length);
  await s.type('a');
  const task = await s.waitTask(1);
  const at = (await said(s)).length;
  await s.type('abc\r');
  await s.waitCursor(1, 23);
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.deepEqual(utterances(await said(s, at)), []);
  await s.type(`${solve(task)}\r`);
  await s.waitTask(2);
  await s.context.close();
});

test('the switch is remembered, and off, a hidden tab and the end are silent', async () => {
  const s = await open([ANNA]);
  await toggle(s);
  await waitSaid(s, 'Ende: Taste e.');
  await s.page.reload();
  await s.countBells();
  await s.waitMenu();
  await s.page.waitForSelector('#vorlesen[aria-pressed="true"]:not([hidden])');
  await s.type('a');
  const task = await s.waitTask(1);
  await waitSaid(s, `${task.first} plus ${task.second}?`);

  // A hidden tab stops the voice, and turning the switch off does.
  let at = (await said(s)).length;
  await s.page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  assert.deepEqual(await said(s, at), ['cancel']);
  await s.page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { value: false, configurable: true });
  });
  at = (await said(s)).length;
  await s.page.click('#vorlesen');
  await s.page.waitForSelector('#vorlesen[aria-pressed="false"]');
  assert.deepEqual(await said(s, at), ['cancel']);
  at = (await said(s)).length;
  await s.type(`${solve(task)}\r`);
  await s.waitTask(2);
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.deepEqual(utterances(await said(s, at)), [], 'nothing said while it is off');

  // On again, it reads the task that waits; the end of the drill stops it.
  await s.page.click('#vorlesen');
  await s.page.waitForSelector('#vorlesen[aria-pressed="true"]');
  await s.until(async () => (await said(s, at)).some((u) => /\?$/.test(u.text)), 'the task said again');
  at = (await said(s)).length;
  await s.type('\x04');
  await s.waitText(20, 50, 'good bye');
  await s.until(async () => (await said(s, at)).includes('cancel'), 'the voice stopped at the end');
  assert.deepEqual(utterances(await said(s, at)), []);
  await s.context.close();
});

// A browser refuses to speak before the page's first touch or key, after a
// reload too; the stand-in does the same. What was refused is said on the
// first touch anywhere, the terminal's included, and on the first key.
test('after a reload with Vorlesen on, the menu the browser refused is said on the first touch or key', async () => {
  for (const { device, first, want } of [
    { device: null, first: 'a click on the terminal', want: MENU_SAID },
    { device: null, first: 'a key', want: MENU_SAID },
    { device: 'Pixel 5', first: 'a tap on the terminal', want: MENU_SAID_TOUCH },
    { device: 'iPad landscape', first: 'a tap beside the keypad', want: MENU_SAID_TOUCH },
  ]) {
    const what = `${device || 'desktop'}, ${first}`;
    const browser = device ? await env.touch() : env.browser;
    const context = await browser.createBrowserContext();
    const s = await openDrill(env, { device, context, prepare: standInVoice([ANNA], { refuse: true }) });
    await s.page.evaluate(() => window.localStorage.setItem('kopfrechnen.vorlesen', '1'));
    await s.page.reload();
    await s.countBells();
    await s.waitMenu();
    await s.page.waitForSelector('#vorlesen[aria-pressed="true"]:not([hidden])');
    // The voices came, and the menu waits: nothing is said (a browser
    // that asks is refused; one that says beforehand is not asked).
    await s.page.waitForFunction(() => window.voicesGiven);
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.deepEqual(utterances(await said(s)), [], `${what}: nothing said before it`);
    if (first === 'a key') {
      await s.page.keyboard.press('x');
      await s.waitText(7, 49, 'x');
    } else if (first === 'a tap beside the keypad') {
      await s.page.touchscreen.tap(3, 3);
    } else if (device) {
      await (await s.page.$('.xterm-screen')).tap();
    } else {
      await s.page.click('.xterm-screen');
    }
    await s.until(async () => utterances(await said(s)).length >= want.length, `${what}: the menu said`);
    assert.deepEqual(utterances(await said(s)).map((u) => u.text), want, what);
    // Then on as always: the first task.
    const at = (await said(s)).length;
    if (device) {
      await s.tap('Addition');
    } else {
      await s.type('a');
    }
    const task = await s.waitTask(1);
    await waitSaid(s, `${task.first} plus ${task.second}?`, at);
    await context.close();
  }
});

test('on a touch device the menu is said as its keypad shows it, and with the keys once a keyboard types', async () => {
  const context = await (await env.touch()).createBrowserContext();
  const s = await openDrill(env, { device: 'iPad', context, prepare: standInVoice([ANNA]) });
  await (await s.page.waitForSelector('#vorlesen:not([hidden])')).tap();
  await s.until(async () => utterances(await said(s)).length >= MENU_SAID_TOUCH.length, 'the menu said');
  assert.deepEqual(utterances(await said(s)).map((u) => u.text), MENU_SAID_TOUCH);
  // A keyboard on the tablet: a key that is no choice, then the switch
  // off and on again, which says the menu anew.
  await s.page.keyboard.press('x');
  await s.waitText(7, 49, 'x');
  const at = (await said(s)).length;
  await (await s.page.$('#vorlesen')).tap();
  await s.page.waitForSelector('#vorlesen[aria-pressed="false"]');
  await (await s.page.$('#vorlesen')).tap();
  await s.until(async () => utterances(await said(s, at)).length >= MENU_SAID.length, 'the menu said again');
  assert.deepEqual(utterances(await said(s, at)).map((u) => u.text), MENU_SAID);
  await context.close();
});

// In a practice series, after "falsch" the right task is said once, the
// child copies it, and the next task comes; a menu with a note (no open
// mistakes) says the note first.
test('after "falsch" in a practice series the right task is said once, and a menu\'s note before its choices', async () => {
  const s = await open([ANNA]);
  await toggle(s);
  await waitSaid(s, 'Ende: Taste e.');
  let at = (await said(s)).length;
  await s.page.click('#practise-mistakes');
  await s.until(async () => utterances(await said(s, at)).length >= MENU_SAID.length + 1, 'the menu said anew');
  assert.deepEqual(utterances(await said(s, at)).map((u) => u.text), ['Keine offenen Fehler.', ...MENU_SAID]);

  await s.page.click('#practise');
  await s.countBells();
  await s.waitMenu();
  await s.type('m');
  const task = await s.waitTask(1);
  at = (await said(s)).length;
  await s.type(`${solve(task) + 1}\r`);
  await s.waitText(1, 55, 'falsch');
  const right = `${task.first} mal ${task.second} ist ${solve(task)}.`;
  await s.until(async () => utterances(await said(s, at)).length >= 2, 'the verdict and the right task said');
  assert.deepEqual(utterances(await said(s, at)).map((u) => u.text), ['falsch.', right]);
  // A wrong copy is asked again, unsaid; the right one brings the next task.
  await s.waitText(1, 30, `richtig: ${solve(task)}`);
  await s.type(`${solve(task) + 2}\r`);
  await s.waitCursor(1, 23);
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.deepEqual(utterances(await said(s, at)).map((u) => u.text), ['falsch.', right]);
  await s.type(`${solve(task)}\r`);
  const next = await s.waitTask(2);
  await waitSaid(s, `${next.first} mal ${next.second}?`, at);
  assert.equal(utterances(await said(s, at)).filter((u) => u.text === right).length, 1, 'the right task said once');
  await s.context.close();
});
