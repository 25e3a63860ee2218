// The settings dialog for grown-ups: a task set built with controls, its
// code, the link that carries it (#aufgaben=CODE) and that link as a QR
// code, so that tablets can scan it from the board. Loaded by main.js when
// the dialog is first opened, so that it never slows the first menu.
//
// The dialog only builds codes. Whether a code is right is the program's
// word alone: main.js hands it to the drill, whose parser decides.
import qrcode from './qrcode.mjs';

const OPS = ['a', 's', 'm', 'd'];
const SAVED = 'kopfrechnen.einstellungen';

const dialog = document.getElementById('settings');
const form = document.getElementById('settings-form');
const codeOut = document.getElementById('settings-code');
const linkField = document.getElementById('settings-link');
const qrCanvas = document.getElementById('settings-qr');
const now = document.getElementById('settings-now');

// Check boxes for the times-table rows 1 to 10 and 11 to 20.
for (const rows of form.querySelectorAll('.rows')) {
  for (let n = 1; n <= 20; n++) {
    const label = document.createElement('label');
    const box = document.createElement('input');
    box.type = 'checkbox';
    box.name = 'row';
    box.value = String(n);
    label.append(box, String(n));
    rows.append(label);
  }
}

// The form a fieldset's controls ask for: '' (the result), 'p' (a number
// missing), for plus also 'e' and 'z' (Ergänzen).
function formOf(set) {
  const select = set.querySelector('select[name="form"]');
  if (select) {
    return select.value;
  }
  return set.querySelector('[name="p"]').checked ? 'p' : '';
}

// What the controls say now: per operation whether it is on, its range
// and crossing ten, or its rows, and its form.
function read() {
  const state = {};
  for (const op of OPS) {
    const set = form.querySelector(`fieldset[data-op="${op}"]`);
    const on = set.querySelector('[name="on"]').checked;
    if (op === 'a' || op === 's') {
      state[op] = { on, bis: set.querySelector('[name="bis"]').value, ue: set.querySelector('[name="ue"]').value };
    } else {
      state[op] = { on, rows: [...set.querySelectorAll('[name="row"]:checked')].map((b) => Number(b.value)) };
    }
    state[op].form = formOf(set);
  }
  return state;
}

// Sets the controls to `state` (as read() gives it).
function write(state) {
  for (const op of OPS) {
    const set = form.querySelector(`fieldset[data-op="${op}"]`);
    const s = state[op] || {};
    set.querySelector('[name="on"]').checked = Boolean(s.on);
    const select = set.querySelector('select[name="form"]');
    if (select) {
      select.value = s.form || '';
    } else {
      set.querySelector('[name="p"]').checked = s.form === 'p';
    }
    if (op === 'a' || op === 's') {
      set.querySelector('[name="bis"]').value = s.bis || '20';
      set.querySelector('[name="ue"]').value = s.ue || '';
    } else {
      for (const box of set.querySelectorAll('[name="row"]')) {
        box.checked = (s.rows || []).includes(Number(box.value));
      }
    }
  }
}

// Rows ascending, three or more in a run as a range: 1-10, 2.5.10.
function rowsCode(rows) {
  const parts = [];
  for (let i = 0; i < rows.length;) {
    let j = i;
    while (j + 1 < rows.length && rows[j + 1] === rows[j] + 1) {
      j += 1;
    }
    if (j - i >= 2) {
      parts.push(`${rows[i]}-${rows[j]}`);
    } else {
      parts.push(...rows.slice(i, j + 1).map(String));
    }
    i = j + 1;
  }
  return parts.join('.');
}

// The code of the set the controls describe; '' when nothing is chosen.
export function codeOf(state) {
  const rules = [];
  for (const op of OPS) {
    const s = state[op];
    if (!s.on) {
      continue;
    }
    const ergaenzen = s.form === 'e' || s.form === 'z';
    if (op === 'a' || op === 's') {
      // Ergänzen stands alone after the number, without crossing ten.
      rules.push(`${op}${s.bis}${ergaenzen ? '' : s.ue}${s.form || ''}`);
    } else if (s.rows.length) {
      rules.push(op + rowsCode([...s.rows].sort((x, y) => x - y)) + (s.form || ''));
    }
  }
  return rules.join(',');
}

// The page's address with the set in its fragment.
export function linkOf(code) {
  return `${window.location.origin}${window.location.pathname}#aufgaben=${code}`;
}

// Draws `text` as a QR code on the canvas, dark on white with the quiet
// zone of four modules around it.
function drawQr(text) {
  const qr = qrcode(0, 'M');
  qr.addData(text);
  qr.make();
  const count = qr.getModuleCount();
  const scale = 4;
  const size = (count + 8) * scale;
  qrCanvas.width = size;
  qrCanvas.height = size;
  const g = qrCanvas.getContext('2d');
  g.fillStyle = '#ffffff';
  g.fillRect(0, 0, size, size);
  g.fillStyle = '#000000';
  for (let r = 0; r < count; r++) {
    for (let c = 0; c < count; c++) {
      if (qr.isDark(r, c)) {
        g.fillRect((c + 4) * scale, (r + 4) * scale, scale, scale);
      }
    }
  }
  qrCanvas.dataset.text = text;
}

// Shows the code, the link and its QR code for the controls as they are.
function update() {
  // Ergänzen knows no crossing ten of its own.
  const plus = form.querySelector('fieldset[data-op="a"]');
  plus.querySelector('[name="ue"]').disabled = ['e', 'z'].includes(plus.querySelector('[name="form"]').value);
  const code = codeOf(read());
  codeOut.value = code || '(nichts gewählt)';
  document.getElementById('settings-apply').disabled = code === '';
  linkField.value = code ? linkOf(code) : '';
  qrCanvas.hidden = code === '';
  if (code) {
    drawQr(linkOf(code));
  }
}

let handlers = null;
form.addEventListener('input', update);
form.addEventListener('change', update);
form.addEventListener('submit', (event) => event.preventDefault());

// Closing with changes not applied asks first, so that a stray tap on
// "Schließen" (or Escape) never loses a choice: `begun` is the code of
// the controls as the dialog opened.
let begun = '';
const discard = document.getElementById('settings-discard');
function closeOrAsk() {
  if (codeOf(read()) === begun) {
    dialog.close();
  } else if (!discard.open) {
    discard.showModal();
  }
}
document.getElementById('settings-close').addEventListener('click', closeOrAsk);
dialog.addEventListener('cancel', (event) => {
  if (codeOf(read()) !== begun) {
    event.preventDefault();
    closeOrAsk();
  }
});
document.getElementById('discard-yes').addEventListener('click', () => {
  discard.close();
  dialog.close();
});
document.getElementById('discard-no').addEventListener('click', () => discard.close());
document.getElementById('settings-apply').addEventListener('click', () => {
  const state = read();
  const code = codeOf(state);
  if (!code) {
    return;
  }
  // Without storage the dialog starts from its defaults next time.
  handlers.store(SAVED, JSON.stringify(state));
  dialog.close();
  handlers.apply(code);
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

// The worksheet of the set the controls describe (the standard drill's
// mix where none is chosen), made by the program as --worksheet makes it,
// with the QR code of the set's link where the page has a web address:
// offered to save, to share where the device shares files, and to open
// for printing. Nothing of it leaves the device but by the grown-up's
// hand.
const sheetMade = document.getElementById('settings-sheet-made');
let sheetUrl = null;
document.getElementById('settings-sheet').addEventListener('click', async () => {
  const code = codeOf(read());
  const count = document.getElementById('settings-sheet-count').value;
  const number = document.getElementById('settings-sheet-number').value.trim();
  const args = ['--worksheet', 'arbeitsblatt.pdf', '--count', count];
  if (code) {
    args.push('--tasks', code);
  }
  if (number) {
    args.push('--sheet', number);
  }
  const site = `${window.location.origin}${window.location.pathname}`;
  if (/^https?:$/.test(window.location.protocol) && site.length <= 120) {
    args.push('--link', site);
  }
  sheetMade.textContent = 'Das Arbeitsblatt wird gemacht …';
  const { out, err, made } = await handlers.runProgram(args);
  const pdf = made.get('arbeitsblatt.pdf');
  if (err.length || !pdf) {
    sheetMade.textContent = (err[0] || 'Das Arbeitsblatt ging nicht.').replace(/^kopfrechnen: /, '');
    return;
  }
  const sheet = (out.join('\n').match(/Blatt (\d+)/) || [])[1];
  const name = `arbeitsblatt-${sheet}.pdf`;
  const file = new File([pdf], name, { type: 'application/pdf' });
  if (sheetUrl) {
    URL.revokeObjectURL(sheetUrl);
  }
  sheetUrl = URL.createObjectURL(file);
  const save = document.createElement('a');
  save.href = sheetUrl;
  save.download = name;
  save.id = 'settings-sheet-save';
  save.textContent = 'PDF speichern';
  const open = document.createElement('a');
  open.href = sheetUrl;
  open.target = '_blank';
  open.rel = 'noopener';
  open.textContent = 'zum Drucken öffnen';
  const parts = [`Blatt ${sheet}, ${count} Aufgaben, die Lösungen auf Seite 2: `, save, ', ', open];
  if (navigator.canShare && navigator.canShare({ files: [file] })) {
    const share = document.createElement('button');
    share.type = 'button';
    share.textContent = 'Teilen';
    share.addEventListener('click', () => navigator.share({ files: [file], title: `Kopfrechnen, Blatt ${sheet}` }).catch(() => {}));
    parts.push(' ', share);
  }
  sheetMade.replaceChildren(...parts);
});

// Opens the dialog with the controls as last applied. `page.current` is
// the set the drill uses now (null for the standard drill);
// `page.apply(code)` and `page.standard()` start the drill anew;
// `page.stored(key)` and `page.store(key, value)` are the page's storage;
// `page.runProgram(args)` runs the program for the worksheet.
export function openSettings(page) {
  handlers = page;
  const current = page.current;
  let saved = null;
  try {
    saved = JSON.parse(page.stored(SAVED));
  } catch (e) {
    saved = null;
  }
  write(saved || { a: { on: true, bis: '20', ue: '' } });
  now.textContent = current ? `Jetzt eingestellt: ${current}` : 'Jetzt eingestellt: das normale Kopfrechnen';
  sheetMade.textContent = '';
  update();
  begun = codeOf(read());
  dialog.showModal();
}
