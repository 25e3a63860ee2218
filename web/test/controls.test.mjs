// The page's controls on the phones and tablets children hold, as the
// browsers emulate them, upright and turned, with the read-aloud switch
// shown (a German voice of the device) and without: every button holds
// its words inside its border with room to spare, none lies over another
// or over the terminal; the large task line shows the whole task, answer
// and verdict, and the whole rating, large and apart from the terminal,
// as the terminal's row has it; a menu key too narrow for its word breaks
// it at a syllable, with the hyphen shown; "Noch einmal" names Enter only
// where there is a keyboard.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { ANNA, openDrill, solve, standInVoice, startBrowser } from './page.mjs';

let env;
before(async () => { env = await startBrowser(); });
after(async () => { await env.close(); });

const DEVICES = ['Moto G4', 'Pixel 5', 'iPhone SE', 'iPhone 12 Pro', 'Galaxy S9+', 'iPad'];
const TURNED = DEVICES.flatMap((d) => [d, `${d} landscape`]);

// The drill on `device` (null: a desktop) in a context of its own, with
// a stand-in voice of the device (`voice`) or none; once the switch shows
// or the voices have come without it.
async function open(device, voice, url = env.url) {
  const context = device ? await (await env.touch()).createBrowserContext() : await env.browser.createBrowserContext();
  const s = await openDrill(env, { device, context, url, prepare: standInVoice(voice ? [ANNA] : []) });
  await s.page.waitForFunction(() => window.voicesGiven);
  await s.page.waitForFunction((shown) => document.getElementById('vorlesen').hidden === !shown, {}, voice);
  s.close = () => context.close();
  return s;
}

// Waits until the page shows what the drill waits for (`what`) and has
// laid it out.
async function waitStage(s, what) {
  await s.until(async () => (await s.page.evaluate(() => document.getElementById('stage').dataset.waiting)) === what, what);
  await s.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

// What is wrong with the buttons shown now (the tools, the keypad, "Noch
// einmal"): a button's words outside its border or closer to it than
// `spare` px on either side, a button smaller than a finger (44 px) on a
// touch device,
// beyond the view, over another button, or over the terminal's screen.
function buttonFaults(spare) {
  return (() => {
    const found = [];
    const screen = window.term.element.querySelector('.xterm-screen').getBoundingClientRect();
    const buttons = [...document.querySelectorAll('#tools button, #keypad button, #again')]
      .filter((b) => b.getBoundingClientRect().width > 0);
    const name = (b) => b.getAttribute('aria-label') || b.textContent.replace(/\u00ad/g, '');
    const overlap = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
    const px = (n) => Math.round(n * 10) / 10;
    for (const b of buttons) {
      const r = b.getBoundingClientRect();
      const style = getComputedStyle(b);
      const inner = {
        left: r.left + parseFloat(style.borderLeftWidth) + spare,
        right: r.right - parseFloat(style.borderRightWidth) - spare,
        top: r.top + parseFloat(style.borderTopWidth),
        bottom: r.bottom - parseFloat(style.borderBottomWidth),
      };
      // The words shown: all but a word for screen readers alone.
      const shown = [...b.childNodes].filter((n) => !(n.classList && n.classList.contains('visually-hidden')))
        .flatMap((n) => {
          const words = document.createRange();
          words.selectNode(n);
          return [...words.getClientRects()];
        });
      for (const w of shown) {
        if (w.width > 0 && (w.left < inner.left || w.right > inner.right || w.top < inner.top - 0.5 || w.bottom > inner.bottom + 0.5)) {
          found.push(`${name(b)}: its words at ${px(w.left)} to ${px(w.right)} px, inside its border ${px(inner.left)} to ${px(inner.right)} px`);
          break;
        }
      }
      if (matchMedia('(pointer: coarse)').matches && (r.width < 44 || r.height < 44)) {
        found.push(`${name(b)}: ${px(r.width)} x ${px(r.height)} px`);
      }
      if (r.left < -0.5 || r.top < -0.5 || r.right > innerWidth + 0.5 || r.bottom > innerHeight + 0.5) {
        found.push(`${name(b)}: beyond the view's edge`);
      }
      if (overlap(r, screen)) {
        found.push(`${name(b)}: over the terminal`);
      }
      for (const other of buttons) {
        if (other !== b && b.compareDocumentPosition(other) & Node.DOCUMENT_POSITION_FOLLOWING && overlap(r, other.getBoundingClientRect())) {
          found.push(`${name(b)} over ${name(other)}`);
        }
      }
    }
    return found;
  }).toString().replace(/\bspare\b/g, String(spare));
}

// The faults of the buttons in the page of `s`, room to spare 3 px.
async function faults(s) {
  return s.page.evaluate(`(${buttonFaults(3)})()`);
}

test('every button holds its words and lies clear of every other and of the terminal, with read-aloud and without, upright and turned', async () => {
  for (const device of [...TURNED, null]) {
    for (const voice of [true, false]) {
      const what = `${device || 'desktop'}, ${voice ? 'with' : 'without'} read-aloud`;
      const s = await open(device, voice);
      await waitStage(s, 'choice');
      assert.deepEqual(await faults(s), [], `${what}, at the menu`);
      if (device) {
        await s.tap('Multiplikation');
        await s.waitTask(1);
        await waitStage(s, 'answer');
        assert.deepEqual(await faults(s), [], `${what}, at an answer`);
      }
      await s.close();
    }
  }
});

// The large task line's two lines as shown: each line's text, whether
// all of it is in view (inside its box, the box inside the view), its
// font size, and how far its text stands from the terminal's screen; with
// one character's width of its font.
async function taskLine(s) {
  return s.page.evaluate(() => {
    const screen = window.term.element.querySelector('.xterm-screen').getBoundingClientRect();
    const line = document.getElementById('task-line');
    return [...line.children].map((div) => {
      const box = div.getBoundingClientRect();
      const words = document.createRange();
      words.selectNodeContents(div);
      const text = words.getBoundingClientRect();
      const size = parseFloat(getComputedStyle(div).fontSize);
      const inView = text.width === 0 || (text.left >= box.left - 0.5 && text.right <= box.right + 0.5
        && text.left >= 0 && text.right <= innerWidth && text.top >= 0 && text.bottom <= innerHeight
        && div.scrollWidth <= div.clientWidth + 1);
      // Apart: beside the terminal or below it, the gap between them.
      const apart = text.width === 0 ? Infinity : Math.max(text.left - screen.right, text.top - screen.bottom, screen.left - text.right);
      const chars = [...div.textContent].length;
      return { text: div.textContent, inView, size, apart, char: chars ? text.width / chars : 0 };
    });
  });
}

// The terminal's row `row` (from 1) as the large line shows it: from
// column 4 on (the task number left out), each run of blanks one blank.
async function asShown(s, row) {
  return (await s.text(row, 4, 57)).trim().replace(/ +/g, ' ');
}

// Asserts that each of the task line's lines is whole, in view, at least
// 20 px and at least a character's width from the terminal.
function assertWhole(lines, what) {
  for (const l of lines.filter((x) => x.text !== '')) {
    assert.ok(l.inView, `${what}: "${l.text}" cut`);
    assert.ok(l.size >= 20, `${what}: "${l.text}" at ${l.size} px`);
    assert.ok(l.apart >= l.char - 0.5, `${what}: "${l.text}" ${l.apart.toFixed(1)} px from the terminal, a character ${l.char.toFixed(1)} px`);
  }
}

// Divisions of the large times table: "180 : 18 = 10 sehr gut", the
// widest rows the drill writes.
test('the large task line shows the whole task with its answer and verdict, and the whole rating, upright and turned', async () => {
  for (const device of TURNED) {
    const s = await open(device, true, `${env.url}#aufgaben=d11-20`);
    const small = await s.page.evaluate(() => document.getElementById('stage').dataset.small === 'true');
    if (!small) {
      // The terminal's own font is large enough: no task line.
      assert.ok(device.startsWith('iPad'), `${device} without the task line`);
      await s.close();
      continue;
    }
    await s.tap('Division');
    for (let k = 1; k <= 10; k++) {
      const task = await s.waitTask(k);
      const now = await asShown(s, k);
      await s.until(async () => (await taskLine(s))[1].text === now, `${device}: task ${k} in the task line`);
      if (k > 1) {
        const lines = await taskLine(s);
        assert.equal(lines[0].text, await asShown(s, k - 1), `${device}: the task before, judged`);
        assert.match(lines[0].text, /^\d+ : \d+ = \d+ (sehr gut|falsch)$/);
        assertWhole(lines, `${device}, task ${k}`);
      }
      for (const digit of String(solve(task) + (k === 3 ? 1 : 0))) {
        await s.tap(digit);
      }
      await s.tap('OK');
      await s.waitText(k, k === 3 ? 55 : 30, k === 3 ? 'falsch' : 'sehr gut');
    }
    await s.waitText(25, 35, 'Taste druecken');
    await s.until(async () => (await taskLine(s))[0].text === 'Bewertung: 5.5 bravo', `${device}: the rating in the task line`);
    const lines = await taskLine(s);
    assert.equal(lines[1].text, '9 richtig 1 falsch');
    assertWhole(lines, `${device}, the rating`);
    await s.close();
  }
});

// A child may type a number far longer than any answer: the line shows it
// whole all the same, as small as it must be.
test('a number longer than any answer stands whole in the large task line', async () => {
  const s = await open('iPhone SE landscape', true, `${env.url}#aufgaben=d11-20`);
  await s.tap('Division');
  await s.waitTask(1);
  for (const digit of '12345678') {
    await s.tap(digit);
  }
  await s.until(async () => (await taskLine(s))[1].text === await asShown(s, 1), 'the number typed in the task line');
  let [, now] = await taskLine(s);
  assert.ok(now.inView, `"${now.text}" cut`);
  await s.tap('OK');
  await s.waitText(1, 55, 'falsch');
  await s.waitTask(2);
  await s.until(async () => (await taskLine(s))[0].text === await asShown(s, 1), 'the task judged in the task line');
  [now] = await taskLine(s);
  assert.match(now.text, /12345678.* falsch$/);
  assert.ok(now.inView, `"${now.text}" cut`);
  await s.close();
});

// The line the drill waits on mirrors the terminal's row as it stands,
// whatever the program shows in a gap while its digits are typed.
test('the large task line mirrors the row while digits are typed into a gap', async () => {
  const s = await open('Pixel 5', true, `${env.url}#aufgaben=m1-10p`);
  await s.tap('Multiplikation');
  for (let k = 1; k <= 10; k++) {
    // The task, its gap (or the result asked for after " = ").
    let task = null;
    let row = '';
    await s.until(async () => {
      const [r] = await s.cursor();
      row = await s.text(k, 1, 60);
      task = r === k ? row.match(/^ *\d+ +(\d+|_+) x +(\d+|_+) = +(\d+|_+)? *$/) : null;
      return task !== null;
    }, `task ${k} waiting for its answer`);
    const [first, second, product] = task.slice(1, 4);
    await s.until(async () => (await taskLine(s))[1].text === await asShown(s, k), `task ${k} in the task line`);
    // One digit typed into a gap of two or three places: the line as the
    // row shows it.
    const gap = (row.match(/_+/) || [''])[0].length;
    if (gap > 1) {
      await s.tap('1');
      await s.until(async () => (await s.text(k, 1, 60)) !== row, `the digit typed into task ${k}`);
      const typed = await s.text(k, 1, 60);
      await s.until(async () => (await taskLine(s))[1].text === await asShown(s, k),
        `task ${k} with a digit typed: "${(await taskLine(s))[1].text}" for "${await asShown(s, k)}"`);
      assertWhole(await taskLine(s), `task ${k}, a digit typed`);
      // Taken back: the line as the row shows it then.
      await s.tap('Löschen');
      await s.until(async () => (await s.text(k, 1, 60)) !== typed, `the digit taken back in task ${k}`);
      await s.until(async () => (await taskLine(s))[1].text === await asShown(s, k), `task ${k} with the digit taken back`);
    }
    let answer = Number(first) * Number(second);
    if (first.startsWith('_')) {
      answer = Number(product) / Number(second);
    } else if (second.startsWith('_')) {
      answer = Number(product) / Number(first);
    }
    await s.type(`${answer}\r`);
    await s.waitText(k, 30, 'sehr gut');
  }
  await s.close();
});

// Where a menu key's word does not fit on one line, it breaks where the
// page marks its syllables, and the line before the break ends in the
// hyphen that the browser shows there: the character before the break is
// the soft hyphen (shown as "-" at a break), or the break is between
// words.
test('a menu key too narrow for its word breaks it at a syllable, with the hyphen shown', async () => {
  const syllables = {
    Addition: 'Ad-di-ti-on', Subtraktion: 'Sub-trak-ti-on', Multiplikation: 'Mul-ti-pli-ka-ti-on',
    Division: 'Di-vi-si-on', gemischt: 'ge-mischt', Ende: 'En-de',
  };
  for (const device of ['iPhone SE', 'Galaxy S9+', 'Moto G4', 'iPhone SE landscape', 'Pixel 5']) {
    const s = await open(device, true);
    await waitStage(s, 'choice');
    const keys = await s.page.$$eval('#keys-choice button', (buttons) => buttons.map((b) => {
      // The lines of the key's words: the offset of each character's top.
      // The words shown (hidden from screen readers, who have the whole
      // word beside them).
      const shown = b.querySelector('[aria-hidden="true"]') || b;
      const text = shown.textContent;
      const walker = document.createTreeWalker(shown, NodeFilter.SHOW_TEXT);
      const lines = [];
      let last = null;
      for (let t = walker.nextNode(); t; t = walker.nextNode()) {
        for (let i = 0; i < t.data.length; i++) {
          const range = document.createRange();
          range.setStart(t, i);
          range.setEnd(t, i + 1);
          // A character at the start of a line may also have a box at
          // the end of the line before, of no width.
          const rect = [...range.getClientRects()].filter((r) => r.width > 0).pop();
          if (!rect) {
            continue; // a soft hyphen where the line does not break
          }
          if (last === null || rect.top > last + 2) {
            lines.push('');
            last = rect.top;
          }
          lines[lines.length - 1] += t.data[i];
        }
      }
      const whole = b.querySelector('.visually-hidden');
      return { name: b.getAttribute('aria-label') || (whole ? whole.textContent : text), text, lines };
    }));
    for (const key of keys) {
      assert.ok(key.name in syllables, `${device}: ${key.name}`);
      assert.equal(key.text.replace(/\u00ad/g, '-'), syllables[key.name], `${device}: ${key.name}, its syllables marked`);
      for (const line of key.lines.slice(0, -1)) {
        assert.match(line, /\u00ad$/, `${device}: ${key.name} broken as ${JSON.stringify(key.lines)}`);
      }
    }
    await s.close();
  }
});

test('"Noch einmal" names Enter where there is a keyboard, and not on a touch device without one', async () => {
  for (const [device, keyboard, want] of [
    [null, false, 'Noch einmal (Enter)'], ['Pixel 5', false, 'Noch einmal'], ['iPad', true, 'Noch einmal (Enter)'],
  ]) {
    const s = await open(device, false);
    if (keyboard) {
      await s.page.keyboard.press('e');
    } else if (device) {
      await s.tap('Ende');
    } else {
      await s.type('e');
    }
    await s.waitText(20, 50, 'good bye');
    await s.page.waitForSelector('#ended:not([hidden])', { timeout: 6000 });
    assert.equal(await s.page.$eval('#again', (b) => b.textContent), want, device || 'desktop');
    assert.deepEqual(await faults(s), [], `${device || 'desktop'}, the drill ended`);
    await s.close();
  }
});

// Division with remainder on a phone, upright and turned: while a task
// asks a remainder too, the keypad has the key "R" (to the remainder's
// gap), which holds its words and lies clear of every other control; the
// large task line shows the row as the terminal has it, both gaps and the
// digits typed into them, and the task judged with its remainder, whole.
test('a series of #aufgaben=d2-9r played through the keypad\'s "R", its gaps in the large task line', async () => {
  for (const device of ['iPhone SE', 'iPhone SE landscape', 'Pixel 5', 'Galaxy S9+ landscape', 'iPad']) {
    const s = await open(device, true, `${env.url}#aufgaben=d2-9r`);
    await s.waitText(9, 1, 'Plan: geteilt durch 2 bis 9, mit Rest');
    await s.tap('Division');
    const small = await s.page.evaluate(() => document.getElementById('stage').dataset.small === 'true');
    const line = async () => (await taskLine(s))[1].text;
    for (let k = 1; k <= 10; k++) {
      let task = null;
      await s.until(async () => {
        const [row, col] = await s.cursor();
        task = row === k && col === 23 ? (await s.row(k)).match(/^ *(\d+) +(\d+) : +(\d+) = +(_+) R (_+)$/) : null;
        return task !== null;
      }, `${device}: task ${k} with its two gaps`);
      const [dividend, divisor] = [Number(task[2]), Number(task[3])];
      await waitStage(s, 'answer');
      assert.deepEqual(await s.keys(), ['1', '2', '3', '4', '5', '6', '7', '8', '9', 'Löschen', '0', 'OK', 'Rest'], `${device}, task ${k}`);
      if (k === 1) {
        assert.deepEqual(await faults(s), [], `${device}, the keypad with "R"`);
      }
      if (small) {
        await s.until(async () => (await line()) === await asShown(s, k), `${device}: task ${k}'s gaps in the task line: ${await line()}`);
      }
      const quotient = String(Math.floor(dividend / divisor) + (k === 3 ? 1 : 0));
      for (const digit of quotient) {
        await s.tap(digit);
      }
      await s.tap('Rest');
      await s.tap(String(dividend % divisor));
      await s.until(async () => (await s.row(k)).endsWith(`${quotient} R ${dividend % divisor}`), `${device}: task ${k} typed`);
      if (small) {
        await s.until(async () => (await line()) === await asShown(s, k), `${device}: task ${k}'s digits in the task line: ${await line()}`);
        assertWhole(await taskLine(s), `${device}, task ${k} typed`);
      }
      await s.tap('OK');
      await s.waitText(k, k === 3 ? 55 : 30, k === 3 ? 'falsch' : 'sehr gut');
      if (small && k < 10) {
        await s.until(async () => (await taskLine(s))[0].text === await asShown(s, k), `${device}: task ${k} judged in the task line`);
        assert.match((await taskLine(s))[0].text, /^\d+ : \d+ = \d+ R \d+ (sehr gut|falsch)$/);
        assertWhole(await taskLine(s), `${device}, task ${k} judged`);
      }
    }
    await s.waitText(16, 10, '9 richtig    1 falsch');
    await waitStage(s, 'key');
    assert.deepEqual(await s.keys(), ['weiter']);
    await s.close();
  }
});
