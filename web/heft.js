// The children on this device and the record (Heft): the chooser of who
// practises, with adding and removing a name, and the view of the child's
// record with its download. Loaded by main.js when first needed.
//
// The program decides here too: a new name is checked by its command line
// (--learner NAME --version), the report is its own (--report), and a name
// is removed by --forget, which leaves the other children's rows as they
// were.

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
  api.switchTo(name);
});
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

// The record's rows of this device as the file heft.csv.
document.getElementById('heft-download').addEventListener('click', () => {
  const record = api.record();
  if (!record) {
    return;
  }
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([record], { type: 'text/csv;charset=utf-8' }));
  link.download = 'heft.csv';
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
});
document.getElementById('heft-close').addEventListener('click', () => heftDialog.close());

// Opens the chooser of who practises.
export function openLearners(pageApi) {
  api = pageApi;
  message.textContent = '';
  fill();
  learnersDialog.showModal();
}

// Opens the current child's record, as the program reports it.
export async function openHeft(pageApi) {
  api = pageApi;
  const text = document.getElementById('heft-text');
  const { out, err } = await api.runProgram(['--learner', api.current(), '--report']);
  text.textContent = (err.length ? err : out).join('\n');
  document.getElementById('heft-download').disabled = !api.record();
  heftDialog.showModal();
}
