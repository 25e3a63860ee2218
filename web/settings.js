// The settings dialog for grown-ups: a task set built with controls, its
// code, the link that carries it (#aufgaben=CODE) and that link as a QR
// code, so that tablets can scan it from the board; and a worksheet of the
// set, or of the child's own open mistakes or of what is due for her.
// Loaded by main.js a second after the first menu, so that it never slows
// it.
//
// The dialog knows no operation, form or code of its own. Its controls
// are made from the program's vocabulary (its answer to "wortschatz");
// what they say is read by the program ("plan ..."), which writes the
// set's code in one form, or says why it refuses it; the set in use is
// read the same way into the controls; the QR code's squares are the
// program's ("qr ..."), as on the worksheet.

import { offerPdf } from './offer.js';

const dialog = document.getElementById('settings');
const form = document.getElementById('settings-form');
const codeOut = document.getElementById('settings-code');
const wordsOut = document.getElementById('settings-words');
const linkField = document.getElementById('settings-link');
const qrCanvas = document.getElementById('settings-qr');
const now = document.getElementById('settings-now');
const applyButton = document.getElementById('settings-apply');
const sheetKind = document.getElementById('settings-sheet-kind');
const sheetNumber = document.getElementById('settings-sheet-number');

// The set the dialog proposes where the standard drill runs, which is
// none: plus up to 20.
const PROPOSED = 'a20';

// What main.js gives (openSettings()).
let handlers = null;

// An element `tag` with `attributes` and `children`.
function element(tag, attributes = {}, ...children) {
  const e = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) {
    if (value !== false) {
      e.setAttribute(name, value === true ? '' : value);
    }
  }
  e.append(...children);
  return e;
}

// A check box `name` with its words.
const checkbox = (name, words) => element('label', {}, element('input', { type: 'checkbox', name }), ` ${words}`);

// A select `name` of `choices` (each { buchstabe, name }).
const choiceSelect = (name, label, choices) => element('select', { name, 'aria-label': label },
  ...choices.map((c) => element('option', { value: c.buchstabe, 'data-ab': c.ab || false, 'data-allein': c.allein || false }, c.name)));

// The controls of an operation `art` whose rule takes a bound (a
// fieldset): on, the bound, the crossing of the ten and the form; a form
// of two choices (the result, or a number missing) is a check box.
function boundControls(art) {
  const forms = art.formen.length > 2
    ? choiceSelect('form', `Aufgabenform bei ${art.name}`, art.formen)
    : checkbox(art.formen[1].buchstabe, art.formen[1].name);
  return element('fieldset', { 'data-op': art.buchstabe },
    element('legend', {}, checkbox('on', art.name)),
    element('label', {}, 'bis ', element('select', { name: 'bis' }, ...art.bis.map((n) => element('option', {}, String(n))))),
    ' ', choiceSelect('ue', `Übergang bei ${art.name}`, art.uebergang), ' ', forms);
}

// The controls of an operation `art` whose rules take rows (a fieldset):
// for each kind of its rules (the times table, with tens, with remainder)
// on, the form where the kind takes one, and its rows, shown while on.
function rowControls(art) {
  return element('fieldset', { 'data-op': art.buchstabe }, element('legend', {}, art.name),
    ...art.sorten.map((sorte) => {
      const [from, to] = sorte.reihen;
      const rows = element('div', { class: 'rows', role: 'group', 'aria-label': `Reihen: ${art.name}, ${sorte.name}` });
      for (let n = from; n <= to; n++) {
        rows.append(element('label', {}, element('input', { type: 'checkbox', name: 'row', value: String(n) }), String(n)));
      }
      return element('div', { class: 'sorte', 'data-sorte': sorte.buchstabe },
        checkbox('on', sorte.name), ...(sorte.allein ? [] : [' ', checkbox(art.formen[1].buchstabe, art.formen[1].name)]), rows);
    }));
}

// Makes the dialog's controls from the vocabulary, once; the bound of a
// rule not yet chosen is the proposal's.
let made = false;
async function makeControls(vocabulary) {
  if (made) {
    return;
  }
  made = true;
  const place = document.getElementById('settings-vorlesen');
  for (const art of vocabulary.rechenarten) {
    place.before(art.regel === 'reihen' ? rowControls(art) : boundControls(art));
  }
  const bound = (await handlers.ask(`plan ${PROPOSED}`)).regeln.find((r) => r.bis);
  for (const bis of form.querySelectorAll('[name="bis"]')) {
    bis.value = String(bound.bis);
  }
}

// The groups of controls that each make one rule: an operation's
// fieldset with a bound, a kind of an operation's rules with rows.
function ruleGroups() {
  return [...form.querySelectorAll('fieldset[data-op]')].flatMap((set) => {
    const kinds = [...set.querySelectorAll('.sorte')];
    return kinds.length ? kinds : [set];
  });
}
const artOf = (group) => group.closest('fieldset').dataset.op;

// The form a group's controls ask for: a select's choice, or a check
// box's letter where it is checked.
function formOf(group) {
  const select = group.querySelector('select[name="form"]');
  if (select) {
    return select.value;
  }
  const box = group.querySelector('input[type="checkbox"]:not([name="on"]):not([name="row"])');
  return box && box.checked ? box.name : '';
}

// What the controls say, as the program reads a set: each rule on, its
// letters as they stand (the operation, the bound, the crossing unless
// its form stands alone, or the rows, the kind, and the form), joined by
// commas; '' when nothing is chosen. The program writes the code from it.
function said() {
  const rules = [];
  for (const group of ruleGroups()) {
    if (!group.querySelector('[name="on"]').checked) {
      continue;
    }
    const bis = group.querySelector('[name="bis"]');
    if (bis) {
      const ue = group.querySelector('[name="ue"]');
      rules.push(`${artOf(group)}${bis.value}${ue.disabled ? '' : ue.value}${formOf(group)}`);
    } else {
      const rows = [...group.querySelectorAll('[name="row"]:checked')].map((b) => b.value);
      rules.push(`${artOf(group)}${rows.join('.')}${group.dataset.sorte}${formOf(group)}`);
    }
  }
  return rules.join(',');
}

// Sets the controls to the rules of a set (`regeln`, as the program reads
// them): each on, with its bound, crossing, rows and form; all else off.
function show(regeln) {
  for (const group of ruleGroups()) {
    const rule = regeln.find((r) => r.art === artOf(group) && r.sorte === (group.dataset.sorte || ''));
    group.querySelector('[name="on"]').checked = Boolean(rule);
    const select = group.querySelector('select[name="form"]');
    const box = group.querySelector('input[type="checkbox"]:not([name="on"]):not([name="row"])');
    if (select) {
      select.value = rule ? rule.form : '';
    } else if (box) {
      box.checked = Boolean(rule) && rule.form === box.name;
    }
    const bis = group.querySelector('[name="bis"]');
    if (bis) {
      if (rule) {
        // A bound the program takes that the list does not offer.
        const value = String(rule.bis);
        if (![...bis.options].some((o) => o.value === value)) {
          const before = [...bis.options].find((o) => Number(o.value) > rule.bis) || null;
          bis.insertBefore(element('option', {}, value), before);
        }
        bis.value = value;
        group.querySelector('[name="ue"]').value = rule.uebergang;
      }
    } else {
      for (const row of group.querySelectorAll('[name="row"]')) {
        row.checked = Boolean(rule) && rule.reihen.includes(Number(row.value));
      }
    }
  }
}

// The controls as they now allow: a form that stands alone has no
// crossing of its own; a form offered from a bound on is there from it;
// a kind's rows show while it is on.
function allow() {
  for (const group of ruleGroups()) {
    const select = group.querySelector('select[name="form"]');
    const bis = group.querySelector('[name="bis"]');
    if (select && bis) {
      for (const option of select.options) {
        option.disabled = option.dataset.ab !== undefined && Number(bis.value) < Number(option.dataset.ab);
      }
      group.querySelector('[name="ue"]').disabled = select.selectedOptions[0].dataset.allein !== undefined;
    }
    group.classList.toggle('on', group.querySelector('[name="on"]').checked);
  }
}

// The page's address with the set in its fragment.
export function linkOf(code) {
  return `${window.location.origin}${window.location.pathname}#aufgaben=${code}`;
}

// Draws the squares of a QR code (`rows`, the program's: a string of 0 and
// 1 per row) on the canvas, dark on white with the quiet zone of four
// modules around it, for `text`.
function drawQr(rows, text) {
  const count = rows.length;
  const scale = 4;
  const size = (count + 8) * scale;
  qrCanvas.width = size;
  qrCanvas.height = size;
  const g = qrCanvas.getContext('2d');
  g.fillStyle = '#ffffff';
  g.fillRect(0, 0, size, size);
  g.fillStyle = '#000000';
  rows.forEach((row, r) => {
    [...row].forEach((square, c) => {
      if (square === '1') {
        g.fillRect((c + 4) * scale, (r + 4) * scale, scale, scale);
      }
    });
  });
  qrCanvas.dataset.text = text;
}

// The set the controls say, as the program read it last ({ code, worte }
// or { warum }; null for none chosen), and the count of readings asked
// for, so that an answer overtaken by a later one is left.
let current = null;
let readings = 0;

// Shows the code, the set in words, the link and its QR code for the
// controls as they are, as the program reads them.
async function update() {
  allow();
  const words = said();
  const mine = ++readings;
  const set = words === '' ? null : await handlers.ask(`plan ${words}`);
  const qr = set && set.code ? await handlers.ask(`qr ${linkOf(set.code)}`) : null;
  if (mine !== readings) {
    return;
  }
  current = set;
  codeOut.value = set === null ? '(nichts gewählt)' : set.code || set.warum;
  codeOut.classList.toggle('refused', Boolean(set && set.warum));
  wordsOut.textContent = set && set.worte ? set.worte : '';
  applyButton.disabled = !(set && set.code);
  linkField.value = set && set.code ? linkOf(set.code) : '';
  qrCanvas.hidden = qr === null;
  if (qr !== null) {
    drawQr(qr.qr, linkOf(set.code));
  }
}

form.addEventListener('input', update);
form.addEventListener('change', update);
form.addEventListener('submit', (event) => event.preventDefault());

// Closing with changes not applied asks first, so that a stray tap on
// "Schließen" (or Escape) never loses a choice: `begun` is what the
// controls said as the dialog opened.
let begun = '';
const discard = document.getElementById('settings-discard');
function closeOrAsk() {
  if (said() === begun) {
    dialog.close();
  } else if (!discard.open) {
    discard.showModal();
  }
}
document.getElementById('settings-close').addEventListener('click', closeOrAsk);
dialog.addEventListener('cancel', (event) => {
  if (said() !== begun) {
    event.preventDefault();
    closeOrAsk();
  }
});
document.getElementById('discard-yes').addEventListener('click', () => {
  discard.close();
  dialog.close();
});
document.getElementById('discard-no').addEventListener('click', () => discard.close());
applyButton.addEventListener('click', async () => {
  const set = await handlers.ask(`plan ${said()}`);
  if (set.code) {
    dialog.close();
    handlers.apply(set.code);
  }
});
document.getElementById('settings-standard').addEventListener('click', () => {
  dialog.close();
  handlers.standard();
});
document.getElementById('settings-copy').addEventListener('click', async () => {
  const button = document.getElementById('settings-copy');
  try {
    await navigator.clipboard.writeText(linkField.value);
  } catch (e) {
    linkField.select();
    document.execCommand('copy');
  }
  button.textContent = 'Kopiert';
  setTimeout(() => { button.textContent = 'Kopieren'; }, 1500);
});

// A sheet of the child's own depends on her record and cannot be made
// again by its number.
sheetKind.addEventListener('change', () => {
  sheetNumber.disabled = sheetKind.value !== '';
});

// The worksheet, made by the program as --worksheet makes it: of the set
// the controls describe (the standard drill's mix where none is chosen),
// or for the child who practises, her open mistakes or what is due for
// her, with the set's tasks to fill up; with the QR code of the set's
// link where the page has a web address. Offered to save, to share where
// the device shares files, and to open for printing. Nothing of it leaves
// the device but by the grown-up's hand.
const sheetMade = document.getElementById('settings-sheet-made');
document.getElementById('settings-sheet').addEventListener('click', async () => {
  const words = said();
  const set = words === '' ? null : await handlers.ask(`plan ${words}`);
  const count = document.getElementById('settings-sheet-count').value;
  const number = sheetNumber.value.trim();
  const args = ['--worksheet', 'arbeitsblatt.pdf', '--count', count];
  if (set !== null) {
    args.push('--tasks', set.code || words);
  }
  if (sheetKind.value !== '') {
    args.push('--learner', handlers.learner, sheetKind.value);
  } else if (number) {
    args.push('--sheet', number);
  }
  const site = `${window.location.origin}${window.location.pathname}`;
  if (/^https?:$/.test(window.location.protocol) && site.length <= 120) {
    args.push('--link', site);
  }
  sheetMade.textContent = 'Das Arbeitsblatt wird gemacht …';
  const { out, err, made: files } = await handlers.runProgram(args);
  const pdf = files.get('arbeitsblatt.pdf');
  if (err.length || !pdf) {
    sheetMade.textContent = (err[0] || 'Das Arbeitsblatt ging nicht.')
      .replace(/^kopfrechnen: /, '').replace(/^Arbeitsblatt „[^“]*“: /, '');
    return;
  }
  // What the program says it made: "Blatt 4711, 20 Aufgaben, die
  // Lösungen auf Seite 2", or "Lea: offene Fehler, ...".
  const what = (out.find((line) => line.startsWith('Arbeitsblatt ')) || '').replace(/^Arbeitsblatt [^:]*: /, '');
  const head = what.split(',')[0];
  const sheet = head.match(/^Blatt (\d+)$/);
  const name = `arbeitsblatt-${sheet ? sheet[1] : head.toLowerCase().replace(/[^\p{L}\p{N}]+/gu, '-')}.pdf`;
  offerPdf(sheetMade, pdf, name, `Kopfrechnen, ${head}`, `${what}: `);
});

// Opens the dialog on the set in use. `page.current` is the set the drill
// uses now (null for the standard drill); `page.vocabulary` the program's
// vocabulary; `page.ask(question)` asks the program; `page.learner` is the
// child who practises; `page.apply(code)` and `page.standard()` start the
// drill anew; `page.runProgram(args)` runs the program for the worksheet.
export async function openSettings(page) {
  handlers = page;
  await makeControls(page.vocabulary);
  let set = await page.ask(`plan ${page.current ?? PROPOSED}`);
  if (!set.regeln) {
    set = await page.ask(`plan ${PROPOSED}`);
  }
  show(set.regeln);
  now.textContent = page.current ? `Jetzt eingestellt: ${page.current}` : 'Jetzt eingestellt: das normale Kopfrechnen';
  for (const option of sheetKind.options) {
    if (option.dataset.what) {
      option.textContent = `${page.learner}: ${option.dataset.what}`;
    }
  }
  sheetMade.textContent = '';
  await update();
  begun = said();
  dialog.showModal();
}
