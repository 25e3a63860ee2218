// The web edition on the devices children hold, as the browsers emulate
// them (viewport, touch, coarse pointer): the whole screen in view, the keypad
// for what the drill waits for, taps instead of a soft keyboard.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { KnownDevices } from 'puppeteer-core';
import { BROWSER, MENU, chromiumOnly, openDrill, solve, startBrowser } from './page.mjs';

let env;
before(async () => { env = await startBrowser(); });
after(async () => { await env.close(); });

// Where the terminal and the keypad stand, against the visible area.
async function layout(s) {
  return s.page.evaluate(() => {
    const box = (e) => {
      const r = e.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
    };
    const buttons = [...document.querySelectorAll('#keypad button')].filter((b) => b.getBoundingClientRect().width > 0);
    return {
      view: { width: window.visualViewport.width, height: window.visualViewport.height },
      terminal: box(window.term.element.querySelector('.xterm-screen')),
      keypad: buttons.length ? box(document.getElementById('keypad')) : null,
      // Each button's name, as a screen reader has it.
      buttons: buttons.map((b) => ({
        name: b.getAttribute('aria-label') || [...b.childNodes]
          .filter((n) => !(n.nodeType === Node.ELEMENT_NODE && n.getAttribute('aria-hidden') === 'true'))
          .map((n) => n.textContent).join(''),
        ...box(b),
      })),
      fontSize: window.term.options.fontSize,
      scrolls: document.documentElement.scrollWidth > window.innerWidth || document.documentElement.scrollHeight > window.innerHeight,
    };
  });
}

// What is wrong with the layout `l`, or '' when the terminal, and the
// keypad where it shows, lie inside the visible area without overlapping,
// with buttons for a child's finger and a font of at least `minFont`.
function misfit(l, minFont) {
  const inside = (b) => b.left >= 0 && b.top >= 0 && b.right <= l.view.width + 0.5 && b.bottom <= l.view.height + 0.5;
  if (!inside(l.terminal)) {
    return `terminal ${JSON.stringify(l.terminal)} outside ${JSON.stringify(l.view)}`;
  }
  if (l.fontSize < minFont) {
    return `font size ${l.fontSize} < ${minFont}`;
  }
  if (l.scrolls) {
    return 'the page scrolls';
  }
  if (l.keypad) {
    if (!inside(l.keypad)) {
      return `keypad ${JSON.stringify(l.keypad)} outside ${JSON.stringify(l.view)}`;
    }
    if (!(l.keypad.left >= l.terminal.right || l.keypad.top >= l.terminal.bottom)) {
      return 'keypad over the terminal';
    }
    for (const b of l.buttons) {
      if (b.width < 44 || b.height < 44) {
        return `button ${b.name} ${b.width} x ${b.height}`;
      }
    }
  }
  return '';
}

function assertFits(l, minFont, what) {
  assert.equal(misfit(l, minFont), '', what);
}

// The smallest font each size must get. Firefox's monospace cells are a
// little higher than Chromium's at the same font, so that 25 rows of 11 px
// do not fit a landscape phone's 393 px there.
const SIZES = [
  { device: 'Pixel 5', minFont: 10 },
  { device: 'Pixel 5 landscape', minFont: BROWSER === 'firefox' ? 10 : 11 },
  { device: 'iPad', minFont: 18 },
  { device: 'iPad landscape', minFont: 18 },
  { viewport: { width: 1280, height: 800 }, minFont: 20 },
];

test('the whole screen and the keypad are in view at every size, as large as fits', async () => {
  for (const size of SIZES) {
    const what = size.device || 'desktop';
    const s = await openDrill(env, size);
    const l = await layout(s);
    assertFits(l, size.minFont, what);
    if (size.device) {
      assert.deepEqual(l.buttons.map((b) => b.name), ['Addition', 'Subtraktion', 'Multiplikation', 'Division', 'gemischt', 'Ende'], what);
    } else {
      assert.equal(l.keypad, null, 'no keypad without touch');
      await s.waitTerminalFocus(); // the desktop terminal has the keyboard
    }
    await s.page.close();
  }
});

test('turning the tablet fits the screen again, the keypad for an answer too', async () => {
  const s = await openDrill(env, { device: 'iPad' });
  await s.tap('Multiplikation');
  await s.waitTask(1);
  for (const [device, minFont] of [['iPad landscape', 18], ['iPad', 18]]) {
    await s.page.emulate(KnownDevices[device]);
    await s.until(async () => {
      const l = await layout(s);
      return l.view.width === KnownDevices[device].viewport.width && l.buttons.length === 12 && misfit(l, minFont) === '';
    }, `${device} laid out`);
  }
  await s.page.close();
});

test('a whole series on a tablet, played by taps on the keypad alone', async () => {
  const s = await openDrill(env, { device: 'iPad' });
  await s.tap('Subtraktion');
  for (let k = 1; k <= 10; k++) {
    const task = await s.waitTask(k);
    assert.equal(task.op, '-');
    assert.deepEqual(await s.keys(), ['1', '2', '3', '4', '5', '6', '7', '8', '9', 'Löschen', '0', 'OK']);
    const right = k !== 4;
    const answer = String(solve(task) + (right ? 0 : 1));
    if (k === 1) {
      // A slip taken back.
      await s.tap('9');
      await s.waitText(k, 23, '9');
      await s.tap('Löschen');
      await s.waitText(k, 23, ' ');
    }
    for (const digit of answer) {
      await s.tap(digit);
    }
    await s.waitText(k, 23, answer);
    await s.tap('OK');
    await s.waitText(k, right ? 30 : 55, right ? 'sehr gut' : 'falsch');
    assert.equal(await s.text(k, 22, 4), answer.padStart(4));
  }
  await s.waitText(16, 10, '9 richtig    1 falsch');
  await s.waitText(25, 35, 'Taste druecken');
  assert.deepEqual(await s.keys(), ['weiter']);
  await s.tap('weiter');
  await s.waitMenu();
  assert.equal(await s.text(7, 49, 1), ' ', 'nothing of the rating reached the menu');
  await s.tap('Ende');
  await s.waitText(20, 50, 'good bye');
  assert.deepEqual(await s.keys(), [], 'nothing to press during the pause');
  await s.page.waitForSelector('#ended:not([hidden])', { timeout: 6000 });
  assert.deepEqual(s.errors, []);
  await s.page.close();
});

test('a tap never gives the terminal the focus; a tablet keyboard still types', async () => {
  const s = await openDrill(env, { device: 'iPad landscape' });
  const focusedTextarea = () => s.page.evaluate(() => document.activeElement === window.term.textarea);
  assert.equal(await focusedTextarea(), false);
  const screen = await s.page.$('.xterm-screen');
  await screen.tap();
  assert.equal(await focusedTextarea(), false, 'after a tap on the terminal');
  await s.tap('Division');
  await s.waitTask(1);
  await s.tap('5');
  await s.waitText(1, 23, '5');
  assert.equal(await focusedTextarea(), false, 'after a tap on the keypad');
  // A hardware keyboard, with nothing focused.
  await s.page.keyboard.press('Backspace');
  await s.waitText(1, 23, ' ');
  await s.page.keyboard.type('77');
  await s.waitText(1, 23, '77');
  await s.page.keyboard.press('Enter');
  await s.waitText(1, 55, 'falsch');
  await s.page.close();

  const menu = await openDrill(env, { device: 'iPad' });
  await menu.page.keyboard.press('x');
  await menu.waitText(7, 49, 'x');
  await menu.page.close();
});

test('the menu can be read out, and the keypad has German names',
  chromiumOnly('the page\'s accessibility tree as the browser gives it to a screen reader (Accessibility.getFullAXTree)'), async () => {
  const s = await openDrill(env, { device: 'iPad' });
  const names = [];
  const walk = (node) => {
    if (node.name) {
      names.push(node.name);
    }
    (node.children || []).forEach(walk);
  };
  await s.until(async () => {
    names.length = 0;
    walk(await s.page.accessibility.snapshot({ interestingOnly: false }));
    return names.some((n) => n.includes('Waehle eine Rechenart:'));
  }, 'the title in the accessibility tree');
  for (const [, text] of MENU) {
    assert.ok(names.some((n) => n.includes(text.trim())), `${text.trim()} in the accessibility tree`);
  }
  for (const name of ['Addition', 'Subtraktion', 'Multiplikation', 'Division', 'gemischt', 'Ende']) {
    assert.ok(names.includes(name), `button ${name}`);
  }
  await s.page.close();
});

test('the first menu stands on blue, like every later one', async () => {
  const BLUE = [0, 0, 128]; // palette 4, the drill's background, the Windows console's blue
  for (const size of [{ device: 'iPad' }, {}]) {
    const s = await openDrill(env, size);
    // A cell the menu wrote, and cells nothing has written yet.
    assert.deepEqual(await s.colours(1, 25), { bg: 4, fg: 14 });
    assert.deepEqual(await s.pixel(1, 25), BLUE);
    for (const [row, col] of [[6, 10], [12, 30], [25, 60]]) {
      assert.deepEqual(await s.pixel(row, col), BLUE, `(${row}, ${col})`);
    }
    await s.page.close();
  }
});

// Every button holds its words, on every phone and tablet the page meets,
// upright and turned, and at 320 x 568: no text wider than its button
// (a menu key too narrow for "Multiplikation" says "Mal", its name for
// screen readers the same), every button at least 44 px and inside the
// view, at the menu and at an answer.
test('every button holds its words and stays in view, upright and turned', async () => {
  const devices = ['iPhone SE', 'Galaxy S9+', 'Moto G4', 'Pixel 5', 'iPhone 12 Pro', 'iPhone 5', 'iPad'];
  for (const device of devices.flatMap((d) => [d, `${d} landscape`])) {
    const s = await openDrill(env, { device });
    for (const stage of ['menu', 'answer']) {
      if (stage === 'answer') {
        await s.tap('Multiplikation');
        await s.waitTask(1);
      }
      await s.until(async () => (await s.page.evaluate(() => document.getElementById('stage').dataset.waiting)) === (stage === 'menu' ? 'choice' : 'answer'), stage);
      const faults = await s.page.evaluate(() => {
        const found = [];
        for (const b of document.querySelectorAll('#keypad button, #tools button')) {
          const r = b.getBoundingClientRect();
          if (r.width === 0) {
            continue;
          }
          // The words shown: all but a word for screen readers alone.
          const boxes = [...b.childNodes].filter((n) => !(n.classList && n.classList.contains('visually-hidden')))
            .flatMap((n) => {
              const words = document.createRange();
              words.selectNode(n);
              return [...words.getClientRects()].filter((w) => w.width > 0);
            });
          const text = { width: Math.max(...boxes.map((w) => w.right)) - Math.min(...boxes.map((w) => w.left)) };
          const name = b.getAttribute('aria-label') || b.textContent;
          if (text.width > r.width + 0.5 || b.scrollWidth > b.clientWidth + 1) {
            found.push(`${name}: its words ${Math.round(text.width)} px in ${Math.round(r.width)} px`);
          }
          if (r.width < 44 || r.height < 44) {
            found.push(`${name}: ${Math.round(r.width)} x ${Math.round(r.height)} px`);
          }
          if (r.left < -0.5 || r.top < -0.5 || r.right > innerWidth + 0.5 || r.bottom > innerHeight + 0.5) {
            found.push(`${name}: beyond the view's edge`);
          }
        }
        return found;
      });
      assert.deepEqual(faults, [], `${device}, ${stage}`);
    }
    assert.deepEqual(await s.keys(), ['1', '2', '3', '4', '5', '6', '7', '8', '9', 'Löschen', '0', 'OK']);
    await s.page.close();
  }
});
