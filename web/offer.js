// A PDF the program made in the page, offered to the grown-up: a link to
// save it, one to open it in the browser's viewer for printing, and, where
// the device shares files, a button to share it. Nothing of it leaves the
// device but by their hand.

// Each place's link to its last PDF, let go when the next one comes.
const urls = new WeakMap();

// Puts into `where` the words `said`, then the offers for the PDF `bytes`
// named `name`, shared under `title`.
export function offerPdf(where, bytes, name, title, said) {
  const file = new File([bytes], name, { type: 'application/pdf' });
  if (urls.has(where)) {
    URL.revokeObjectURL(urls.get(where));
  }
  const url = URL.createObjectURL(file);
  urls.set(where, url);
  const save = document.createElement('a');
  save.href = url;
  save.download = name;
  save.className = 'pdf-save';
  save.textContent = 'PDF speichern';
  const open = document.createElement('a');
  open.href = url;
  open.target = '_blank';
  open.rel = 'noopener';
  open.textContent = 'zum Drucken öffnen';
  const parts = [said, save, ', ', open];
  if (navigator.canShare && navigator.canShare({ files: [file] })) {
    const share = document.createElement('button');
    share.type = 'button';
    share.textContent = 'Teilen';
    share.addEventListener('click', () => navigator.share({ files: [file], title }).catch(() => {}));
    parts.push(' ', share);
  }
  where.replaceChildren(...parts);
}
