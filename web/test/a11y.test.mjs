// The page checked by axe-core (from npm) as a person with assistive
// technology meets it: at the menu, in a series, at the rating, in the
// settings dialog, in the Heft and in the name chooser, on a desktop, an
// iPad and a phone: no violation; Lighthouse's accessibility and best
// practices at 100 on a phone. And the drill's colours are the Windows
// console's own, light aqua on blue at 12.8 : 1.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import { after, before, test } from 'node:test';
import { chromiumOnly, lighthouseReport, openDrill, solve, startBrowser } from './page.mjs';

const require = createRequire(import.meta.url);
const AXE = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

let env;
before(async () => { env = await startBrowser(['--remote-debugging-port=0']); });
after(async () => { await env.close(); });

// The violations axe-core finds on the page as it stands, one line each.
async function violations(page) {
  // Evaluated by the browser's own protocol, which the page's content
  // security policy does not stop.
  await page.evaluate(AXE);
  return page.evaluate(async () => (await window.axe.run()).violations
    .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).slice(0, 3).join(', ')}`));
}

// Opens a dialog by its button and waits for it.
async function opened(page, button, dialog) {
  await page.click(button);
  await page.waitForSelector(`${dialog}[open]:not([aria-busy])`);
  await new Promise((resolve) => setTimeout(resolve, 300));
}

for (const device of [null, 'iPad', 'Pixel 5']) {
  test(`no accessibility fault in any state, on ${device || 'a desktop'}`, async () => {
    const s = await openDrill(env, { device });
    const found = {};
    found.menu = await violations(s.page);
    await s.type('a');
    const task = await s.waitTask(1);
    found.series = await violations(s.page);
    await s.type(`${solve(task)}\r`);
    for (let k = 2; k <= 10; k++) {
      const t = await s.waitTask(k);
      await s.type(`${solve(t)}\r`);
    }
    await s.waitText(25, 35, 'Taste druecken');
    found.rating = await violations(s.page);
    await s.type(' ');
    await s.waitMenu();
    await opened(s.page, '#open-settings', '#settings');
    found.settings = await violations(s.page);
    await s.page.keyboard.press('Escape');
    await s.page.waitForSelector('#settings:not([open])');
    await opened(s.page, '#open-heft', '#heft-view');
    await s.page.waitForFunction(() => document.getElementById('heft-text').textContent !== '');
    found.heft = await violations(s.page);
    await s.page.click('#heft-close');
    await opened(s.page, '#learner', '#learners');
    found.learners = await violations(s.page);
    for (const [state, list] of Object.entries(found)) {
      assert.deepEqual(list, [], `${state}: ${list.join('; ')}`);
    }
    await s.page.close();
  });
}

// The states the settings dialog and the keypad come to with the rules of
// year 3: every kind of rule on with its rows, a set the program refuses
// with its reason, a child's sheet made; a task with remainder, its key R
// on the keypad.
for (const device of [null, 'Pixel 5']) {
  test(`no accessibility fault in the settings' states and with the key R, on ${device || 'a desktop'}`, async () => {
    const s = await openDrill(env, { device, url: `${env.url}#aufgaben=m1-10,m3-9z,d2-9r,a1000h` });
    const found = {};
    await s.type('d');
    await s.until(async () => (await s.page.$eval('#keys-answer', (k) => k.classList.contains('rest'))), 'the key R offered');
    found.rest = await violations(s.page);
    await s.type('\x04');
    await s.page.waitForSelector('#ended:not([hidden])', { timeout: 6000 });
    await opened(s.page, '#open-settings', '#settings');
    for (const op of ['s', 'd']) {
      for (const box of await s.page.$$(`#settings fieldset[data-op="${op}"] [name="on"]`)) {
        await box.evaluate((b) => { if (!b.checked) { b.click(); } });
      }
    }
    await s.page.waitForFunction(() => document.getElementById('settings-code').value.includes('„'));
    found.refused = await violations(s.page);
    await s.page.select('#settings fieldset[data-op="a"] [name="bis"]', '100');
    await s.page.select('#settings-sheet-kind', '--practice');
    await s.page.click('#settings-sheet');
    await s.page.waitForSelector('#settings-sheet-made:not(:empty)');
    await s.page.waitForFunction(() => !/wird gemacht/.test(document.getElementById('settings-sheet-made').textContent), { timeout: 20000 });
    found.sheet = await violations(s.page);
    for (const [state, list] of Object.entries(found)) {
      assert.deepEqual(list, [], `${state}: ${list.join('; ')}`);
    }
    await s.page.evaluate(() => window.localStorage.clear());
    await s.page.close();
  });
}

test('the drill stands in the console\'s light aqua on its blue', async () => {
  const s = await openDrill(env);
  assert.deepEqual(await s.pixel(1, 25), [0, 0, 128]);
  const colours = await s.page.evaluate(() => {
    const cell = document.querySelector('.xterm-rows .xterm-fg-14');
    return cell && getComputedStyle(cell).color;
  });
  assert.equal(colours, 'rgb(0, 255, 255)');
  assert.equal(await s.page.evaluate(() => getComputedStyle(document.body).backgroundColor), 'rgb(0, 0, 128)');
  await s.page.close();
});

// The task being answered is at least 20 CSS px on every device: on a
// phone a large line above the keypad shows the task the drill waits on,
// exactly the task (no task number glued to it), and the task before it
// with its answer and verdict; on the rating screen the score, the cheer
// and the counts, as large. Screen readers are not given it twice. On a
// tablet or a desktop the terminal itself is that large.
for (const device of ['Pixel 5', 'iPhone SE', 'Galaxy S9+', 'Moto G4', 'iPhone 12 Pro', 'iPhone 5', 'iPad', null]) {
  test(`the task, its verdict and the rating are large enough to read, on ${device || 'a desktop'}`, async () => {
    const s = await openDrill(env, { device });
    await s.type('a');
    const task = await s.waitTask(1);
    await s.type(`${solve(task)}\r`);
    const next = await s.waitTask(2);
    await s.type('7');
    await s.waitText(2, 23, '7');
    const seen = async () => s.page.evaluate(() => {
      const line = document.getElementById('task-line');
      const size = (e) => parseFloat(getComputedStyle(e).fontSize);
      return {
        terminal: window.term.options.fontSize,
        shown: getComputedStyle(line).display !== 'none' && getComputedStyle(line).visibility === 'visible',
        sizes: [size(line.querySelector('.done')), size(line.querySelector('.now'))],
        now: line.querySelector('.now').textContent,
        done: line.querySelector('.done').textContent,
        hidden: line.getAttribute('aria-hidden'),
        cut: [...line.children].some((e) => e.scrollWidth > e.clientWidth),
      };
    });
    const small = (await seen()).terminal < 20;
    if (!small) {
      assert.equal((await seen()).shown, false, 'no second line where the terminal is large enough');
      await s.page.close();
      return;
    }
    assert.ok(device !== null && device !== 'iPad', `a terminal of ${(await seen()).terminal} px on ${device}`);
    // The line follows the terminal with the frame that paints it.
    const want = `${next.first} ${next.op} ${next.second} = 7`;
    await s.until(async () => (await seen()).now === want, `the task line "${want}": ${(await seen()).now}`);
    let line = await seen();
    assert.equal(line.shown, true);
    assert.ok(line.sizes.every((px) => px >= 20), `${line.sizes} px`);
    assert.equal(line.done, `${task.first} ${task.op} ${task.second} = ${solve(task)} sehr gut`);
    assert.equal(line.hidden, 'true');
    assert.equal(line.cut, false, 'the line is not cut');
    // The rating: the score with the cheer, and the counts.
    await s.type('\x7f\x7f');
    await s.waitText(2, 23, ' ');
    await s.type(`${solve(next)}\r`);
    for (let k = 3; k <= 10; k++) {
      const t = await s.waitTask(k);
      await s.type(`${solve(t) + (k === 10 ? 1 : 0)}\r`);
    }
    await s.waitText(25, 35, 'Taste druecken');
    await s.until(async () => (await seen()).done === 'Bewertung: 5.5 bravo', `the rating in the line: ${(await seen()).done}`);
    line = await seen();
    assert.equal(line.now, '9 richtig 1 falsch');
    assert.equal(line.shown, true);
    assert.ok(line.sizes.every((px) => px >= 20), `${line.sizes} px`);
    assert.equal(line.cut, false, 'the rating is not cut');
    await s.page.close();
  });
}

// The Heft fits the screen's width on a phone: nothing of the report runs
// off its right edge, nothing needs scrolling sideways, and from 360 px
// its text, grids included, is as large as the page's body text. A
// desktop has the report's 60 columns at that size.
for (const device of ['Moto G4', 'Pixel 5', 'iPhone 12 Pro', 'iPhone SE', 'Galaxy S9+', null]) {
  test(`the Heft fits the width of ${device || 'a desktop'}, at body size from 360 px`, async () => {
    const s = await openDrill(env, { device, url: `${env.url}#aufgaben=m2.5.10` });
    await s.type('m');
    for (let k = 1; k <= 10; k++) {
      const task = await s.waitTask(k);
      await s.type(`${solve(task) + (k % 3 === 0 ? 1 : 0)}\r`);
    }
    await s.waitText(25, 35, 'Taste druecken');
    await s.type(' ');
    await s.waitMenu();
    await opened(s.page, '#open-heft', '#heft-view');
    await s.page.waitForFunction(() => /Einmaleins: /.test(document.getElementById('heft-text').textContent));
    const box = await s.page.$eval('#heft-text', (e) => ({ scroll: e.scrollWidth, client: e.clientWidth,
      right: e.getBoundingClientRect().right, view: window.innerWidth,
      size: parseFloat(getComputedStyle(e).fontSize), body: parseFloat(getComputedStyle(document.body).fontSize),
      text: e.textContent, bar: (() => {
        // The width of the dialog's scroll bar, where it takes room (a
        // desktop browser's; a phone's lies over the page).
        const d = e.closest('dialog');
        const border = parseFloat(getComputedStyle(d).borderLeftWidth) + parseFloat(getComputedStyle(d).borderRightWidth);
        return d.offsetWidth - d.clientWidth - border;
      })() }));
    assert.ok(box.scroll <= box.client, `${box.scroll} px of report in ${box.client} px`);
    assert.ok(box.right <= box.view, `the report ends at ${box.right} of ${box.view} px`);
    if (box.view >= 360 && box.bar === 0) {
      assert.ok(box.size >= box.body, `the report at ${box.size} px, the body text at ${box.body} px`);
    }
    // The grid whole: its head with every column, and a row of ten cells.
    const lines = box.text.split('\n');
    const head = lines.find((l) => /^ +1 +2 +3 +4 +5 +6 +7 +8 +9 +10$/.test(l));
    assert.ok(head, box.text);
    assert.equal(lines[lines.indexOf(head) + 1].trim().split(/ +/).length, 11, box.text);
    assert.equal(head.length, device ? 32 : 43, head);
    await s.page.close();
  });
}

// The settings dialog in view: on a desktop and a tablet its QR code and
// "Übernehmen" are in view when it opens, nothing to scroll; on a phone
// its buttons stay in view while the rest scrolls.
for (const [name, options, whole] of [['a desktop', { viewport: { width: 1280, height: 800 } }, true],
  ['an iPad', { device: 'iPad' }, true], ['a Pixel 5', { device: 'Pixel 5' }, false]]) {
  test(`the settings dialog in view on ${name}`, async () => {
    const s = await openDrill(env, options);
    await opened(s.page, '#open-settings', '#settings');
    const inView = () => s.page.evaluate(() => {
      const seen = (id) => {
        const b = document.getElementById(id).getBoundingClientRect();
        return b.top >= 0 && b.bottom <= window.innerHeight && b.left >= 0 && b.right <= window.innerWidth;
      };
      const body = document.querySelector('#settings .settings-body');
      return { qr: seen('settings-qr'), apply: seen('settings-apply'), scrolls: body.scrollHeight > body.clientHeight };
    });
    let seen = await inView();
    assert.equal(seen.apply, true, 'Übernehmen in view');
    if (whole) {
      assert.equal(seen.qr, true, 'the QR code in view');
      assert.equal(seen.scrolls, false, 'nothing to scroll');
    } else {
      await s.page.$eval('#settings .settings-body', (d) => { d.scrollTop = d.scrollHeight / 3; });
      seen = await inView();
      assert.equal(seen.apply, true, 'Übernehmen in view while the dialog scrolls');
    }
    await s.page.close();
  });
}

test('Lighthouse rates the page 100 for accessibility and for best practices on a phone',
  chromiumOnly('Lighthouse, which audits a page through Chromium\'s own protocol'), async () => {
  const lhr = await lighthouseReport(env, env.url, ['accessibility', 'best-practices']);
  assert.equal(lhr.configSettings.formFactor, 'mobile');
  const failed = Object.values(lhr.audits)
    .filter((a) => a.score !== null && a.score < 1 && ['binary', 'numeric', 'metricSavings'].includes(a.scoreDisplayMode))
    .map((a) => `${a.id}: ${a.title}`);
  assert.deepEqual(Object.fromEntries(Object.entries(lhr.categories).map(([id, c]) => [id, c.score])),
    { accessibility: 1, 'best-practices': 1 }, failed.join('\n'));
});
