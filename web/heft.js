// The children on this device and the record (Heft): the chooser of who
// practises, with adding and removing a name, and the view of the child's
// record with its download. Loaded by main.js when first needed.
//
// The program decides here too: a new name is checked by its command line
// (--learner NAME --version), the report is its own (--report), and a name
// is removed by --forget, which leaves the other children's rows as they
// were.

import { offerPdf } from './offer.js';

const learnersDialog = document.getElementById('learners');
const list = document.getElementById('learner-list');
const message = document.getElementById('learner-message');
const confirmDialog = document.getElementById('confirm-remove');
const heftDialog = document.getElementById('heft-view');

let api = null;
let removing = null;

// Fills the chooser with the children, the current one marked.
function fill() {
  list.replaceChildren();
  for (const name of api.learners()) {
    const item = document.createElement('li');
    const choose = document.createElement('button');
    choose.type = 'button';
    choose.className = 'choose';
    choose.textContent = name;
    if (name === api.current()) {
      choose.setAttribute('aria-current', 'true');
    }
    choose.addEventListener('click', () => {
      learnersDialog.close();
      if (name !== api.current()) {
        api.switchTo(name);
      }
    });
    const remove = document.createElement('button');
    remove.type = 'button';
    remove.className = 'remove';
    remove.textContent = 'Entfernen';
    remove.setAttribute('aria-label', `${name} entfernen`);
    remove.addEventListener('click', () => {
      removing = name;
      document.getElementById('confirm-text').textContent = `Alles, was ${name} gerechnet hat, wird aus dem Heft dieses Geräts gelöscht.`;
      confirmDialog.showModal();
    });
    item.append(choose, remove);
    list.append(item);
  }
}

document.getElementById('learner-add').addEventListener('submit', async (event) => {
  event.preventDefault();
  const field = document.getElementById('learner-new');
  const name = field.value.trim();
  message.textContent = '';
  const { err } = await api.runProgram(['--learner', name, '--version']);
  if (err.length) {
    message.textContent = err[0].replace(/^kopfrechnen: /, '');
    return;
  }
  field.value = '';
  learnersDialog.close();
  api.addLearners(await placeholderWithRows());
  api.switchTo(name);
});

// Before the first child joins whoever practised alone under the
// placeholder's name: the placeholder, where it has rows of its own (the
// program's report of it says so), so that it stays a child of this
// device; else nothing, so that only the children are listed.
async function placeholderWithRows() {
  if (!api.placeholderAlone()) {
    return [];
  }
  const { out, err } = await api.runProgram(['--learner', api.placeholder, '--report']);
  return err.length || !out.includes('Im Heft steht noch nichts.') ? [api.placeholder] : [];
}
document.getElementById('learners-close').addEventListener('click', () => learnersDialog.close());
document.getElementById('confirm-no').addEventListener('click', () => confirmDialog.close());
document.getElementById('confirm-yes').addEventListener('click', async () => {
  const name = removing;
  confirmDialog.close();
  const { err } = await api.runProgram(['--forget', name]);
  if (err.length) {
    message.textContent = err[0].replace(/^kopfrechnen: /, '');
    return;
  }
  api.removed(name);
  fill();
});

// The record's rows of this device as the file heft.csv: a Blob of the
// store's blocks as they are, which the browser writes out without the
// page ever holding them.
document.getElementById('heft-download').addEventListener('click', async () => {
  const record = await api.record();
  if (!record) {
    return;
  }
  const link = document.createElement('a');
  link.href = URL.createObjectURL(record);
  link.download = 'heft.csv';
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
});
document.getElementById('heft-close').addEventListener('click', () => heftDialog.close());

// The program's arguments for the report of the child `who`, or with null
// the overview of every child.
const reportArgs = (who) => (who === null ? ['--report', '--all'] : ['--learner', who, '--report']);

// What the view shows, on paper: the overview with the class's grids, or
// the child's report, as --report --pdf writes it (A4), offered to save,
// print or share.
const pdfMade = document.getElementById('heft-pdf-made');
document.getElementById('heft-pdf').addEventListener('click', async () => {
  const who = shown.who;
  pdfMade.textContent = 'Das PDF wird gemacht …';
  const { err, made } = await api.runProgram([...reportArgs(who), '--pdf', 'heft.pdf']);
  const pdf = made.get('heft.pdf');
  if (err.length || !pdf) {
    pdfMade.textContent = (err[0] || 'Das PDF ging nicht.').replace(/^kopfrechnen: /, '');
    return;
  }
  const name = who === null ? 'klasse.pdf' : `heft-${who}.pdf`;
  offerPdf(pdfMade, pdf, name, who === null ? 'Kopfrechnen, Kinder im Heft' : `Kopfrechnen, Heft von ${who}`,
    who === null ? 'Die Übersicht auf Papier: ' : `Das Heft von ${who} auf Papier: `);
});

// Opens the chooser of who practises.
export function openLearners(pageApi) {
  api = pageApi;
  message.textContent = '';
  fill();
  learnersDialog.showModal();
}

// Other devices' records (each heft.csv downloaded there), taken in by
// the program as --import takes them: a row there already is not added
// again. Then what it said, and the report anew. The files are read by
// the program in pieces, never whole.
document.getElementById('heft-import').addEventListener('change', async (event) => {
  const input = event.target;
  const files = new Map();
  for (const file of input.files) {
    // Two tablets' files are both heft.csv: each gets a name of its own.
    let name = file.name;
    for (let n = 2; files.has(name); n++) {
      name = `${file.name} (${n})`;
    }
    files.set(name, file);
  }
  input.value = '';
  if (!files.size) {
    return;
  }
  // One import at a time: files given meanwhile wait their turn.
  const said = document.getElementById('heft-imported');
  said.textContent = importing ? 'Die Datei wartet, bis die vorige übernommen ist …' : 'Wird übernommen …';
  const turn = importing;
  importing = (async () => {
    await turn;
    await takeIn(files, said);
  })();
  const mine = importing;
  await mine;
  if (importing === mine) {
    importing = null;
  }
});

// The import under way, or null.
let importing = null;

// Takes the records `files` (name to File) in through the program, as
// --import does, saying how far it is: the share of what the program
// reads, each file three times (to check it, to know its rows, to add the
// new ones) and the record once. Then what it said, as soon as it is done,
// and the view anew.
async function takeIn(files, said) {
  said.textContent = 'Wird übernommen …';
  const record = await api.record().catch(() => null);
  let all = record ? record.size : 0;
  for (const file of files.values()) {
    all += 3 * file.size;
  }
  let read = 0;
  let shown = -1;
  // The children of the files' rows, told at the end of each file's first
  // reading.
  const names = new Set();
  await api.importProgress((bytes, file, found) => {
    read += bytes;
    for (const name of found || []) {
      names.add(name);
    }
    const share = Math.min(99, Math.floor((100 * read) / Math.max(all, 1)));
    if (share !== shown) {
      shown = share;
      said.textContent = `Wird übernommen … ${share} %`;
    }
  });
  const { out, err } = await api.runProgram(['--import', ...files.keys()], files);
  api.importProgress(null);
  // What the program said, as soon as it is done.
  said.textContent = (err.length ? err : out.filter((line) => !line.startsWith('Heft: '))).join('\n')
    .replace(/^kopfrechnen: /, '');
  if (!err.length) {
    // The children of the rows taken in are children of this device now,
    // to choose in "Wer übt?" without typing their names.
    api.addLearners([...await placeholderWithRows(), ...names]);
  }
  await showReport(firstView());
}

// What the Heft view shows first: with several children on the device,
// their overview (null); else the current child's report.
function firstView() {
  return api.learners().length > 1 ? null : api.current();
}

// The buttons above the text: on the overview one for each child's
// report; on a child's report, where there are several, one back.
function showChildren(who) {
  const nav = document.getElementById('heft-children');
  nav.replaceChildren();
  const names = api.learners();
  if (names.length < 2) {
    return;
  }
  const button = (label, name, go) => {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = label;
    if (name) {
      b.dataset.child = name;
      b.setAttribute('aria-label', `Heft von ${name}`);
    }
    b.addEventListener('click', () => showReport(go));
    nav.append(b);
  };
  if (who === null) {
    for (const name of names) {
      button(name, name, name);
    }
  } else {
    button('Zur Übersicht', null, null);
  }
}

// The narrowest report the program lays out, and its usual width.
const NARROWEST = 32;
const WIDEST = 60;

// How many columns of the report fit across its box at the page's body
// size: 60 where they fit, else fewer down to the narrowest (which a
// phone 360 px wide holds), so that nothing scrolls sideways; where not
// even those fit, the text is set just small enough for them. Measured
// while the dialog is open, across the room the report will have: the
// view's width is its own (style.css), not its content's, so that the
// box measures the same empty, before the first report, as with one.
function reportColumns() {
  const text = document.getElementById('heft-text');
  text.style.fontSize = '';
  const probe = document.createElement('span');
  probe.textContent = '0'.repeat(WIDEST);
  probe.style.position = 'absolute';
  probe.style.visibility = 'hidden';
  text.append(probe);
  const perColumn = probe.getBoundingClientRect().width / WIDEST;
  probe.remove();
  const style = getComputedStyle(text);
  const room = text.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  if (!(perColumn > 0) || !(room > 0)) {
    return WIDEST;
  }
  if (room < NARROWEST * perColumn) {
    const size = parseFloat(style.fontSize) * room / (NARROWEST * perColumn);
    text.style.fontSize = `${Math.floor(size * 10) / 10}px`;
  }
  return Math.max(NARROWEST, Math.min(WIDEST, Math.floor(room / perColumn)));
}

// What the view shows: whose report (null for the overview), in how many
// columns.
let shown = { who: undefined, columns: WIDEST };

// The report of the child `who`, or with null the overview of every
// child, as the program gives it, in as many columns as fit, and how much
// of the browser's room the record takes.
async function showReport(who) {
  const text = document.getElementById('heft-text');
  const columns = reportColumns();
  shown = { who, columns };
  const args = reportArgs(who);
  if (columns < WIDEST) {
    args.push('--width', String(columns));
  }
  const { out, err } = await api.runProgram(args);
  showChildren(who);
  text.textContent = (err.length ? err : out).join('\n');
  document.getElementById('heft-title').textContent = who === null ? 'Heft: alle Kinder' : 'Heft';
  document.getElementById('heft-pdf').textContent = who === null ? 'Übersicht als PDF' : 'Heft als PDF';
  pdfMade.textContent = '';
  document.getElementById('heft-download').disabled = !(await api.hasRecord());
  const room = await api.room();
  document.getElementById('heft-room').textContent = room && room.quota
    ? `Das Heft und die Seite belegen ${megabytes(room.usage)} von ${megabytes(room.quota)}, die der Browser ihnen gibt.`
    : '';
}

// Bytes in megabytes, German style: "1,2 MB".
function megabytes(bytes) {
  return `${(bytes / 1048576).toLocaleString('de-DE', { maximumFractionDigits: 1 })} MB`;
}

// Opens the current child's record, as the program reports it. The
// dialog opens first, so that the report's room can be measured, and is
// busy until the report stands in it.
export async function openHeft(pageApi) {
  api = pageApi;
  document.getElementById('heft-imported').textContent = '';
  document.getElementById('heft-text').textContent = '';
  heftDialog.setAttribute('aria-busy', 'true');
  heftDialog.showModal();
  try {
    await showReport(firstView());
  } finally {
    heftDialog.removeAttribute('aria-busy');
  }
}

// A phone turned, or a window made narrower or wider, while the view is
// open: the report again in the columns that now fit.
window.addEventListener('resize', () => {
  if (heftDialog.open && api && shown.who !== undefined && reportColumns() !== shown.columns) {
    showReport(shown.who);
  }
});
