// The record's store on the web (the program's side: src/heft/datei_web.cpp).
//
// Each row of heft.csv is added as a record of its own in the browser's
// IndexedDB, in a transaction of its own, so that an answer costs the same
// with an empty record and with a school year's: nothing else is read or
// written, and a row is kept whole or not at all. Rows are kept in blocks
// of a thousand too: a rewrite writes them so, and once a thousand rows
// have been added one by one, a transaction of its own afterwards puts
// them into one record in the place of the first; so a school year is
// read and written in a few hundred records instead of 200,000. A record
// is the text of its rows, each with its line end, whether it holds one
// row or a block: the store of an earlier release is read as it is. IndexedDB is there in
// every browser the edition supports (Safari, Firefox, Chromium), from a
// page as from a worker, with transactions. The origin-private file system
// writes a file from a page only asynchronously and as a whole new file
// (createWritable), with no transaction, so an append could be cut short.
//
// One writer at a time: an append and a rewrite (removing a child,
// taking in other devices' rows) hold the Web Lock "kopfrechnen-heft", so
// that a tab's row never comes between another tab's reading and writing
// of the whole. The rows once kept in localStorage ("kopfrechnen.heft")
// move here at the first start: all of them, with a mark, in one
// transaction, and the old text goes only after it has committed; a start
// cut short before that finds the mark and never takes them twice.

const DB_NAME = 'kopfrechnen';
const ROWS = 'zeilen';
const META = 'stand';
const MOVED = 'aus-localStorage';
const OLD_KEY = 'kopfrechnen.heft';
const LOCK = 'kopfrechnen-heft';
// Held, shared, by each reading of the file in pieces from its start to its
// end, in any tab; putting rows into blocks, which moves them to another
// record, waits for no reader and is left for later while one reads.
const READ_LOCK = 'kopfrechnen-heft-lesen';
// About how many characters a piece of the file holds when the program
// reads it, and the most records a piece takes.
const PIECE_CHARS = 2000000;
const PIECE = 20000;
// Rows to a block; the key in META up to which the rows are in blocks.
const BLOCK = 1000;
const BLOCKED = 'in-bloecken-bis';
export const HEADER = '\ufeffZeit;Name;Serie;Plan;Taste;Nr;Aufgabe;Ergebnis;Antwort;richtig;Sekunden\r\n';

// A request's result.
function result(request) {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

// The end of a transaction: resolved when it committed.
function committed(tx) {
  return new Promise((resolve, reject) => {
    tx.oncomplete = () => resolve();
    tx.onerror = () => reject(tx.error);
    tx.onabort = () => reject(tx.error || new DOMException('aborted', 'AbortError'));
  });
}

// The lines of a text, each with its line end; a last line without one
// gets it, so that no row is joined to the next.
export function lines(text) {
  const out = [];
  for (let at = 0; at < text.length;) {
    const end = text.indexOf('\n', at);
    if (end < 0) {
      out.push(`${text.slice(at)}\r\n`);
      break;
    }
    out.push(text.slice(at, end + 1));
    at = end + 1;
  }
  return out;
}

// Takes the rows kept in localStorage into the store, once.
async function moveOld(db) {
  let old = null;
  try {
    old = window.localStorage.getItem(OLD_KEY);
  } catch (e) {
    return;
  }
  if (old === null) {
    return;
  }
  const tx = db.transaction([ROWS, META], 'readwrite');
  const done = committed(tx);
  const moved = await result(tx.objectStore(META).get(MOVED));
  if (!moved) {
    const rows = tx.objectStore(ROWS);
    // After the header; a text that is not the program's file stays
    // where it is.
    if (old.startsWith(HEADER.slice(0, HEADER.length - 2))) {
      for (const line of lines(old.slice(old.indexOf('\n') + 1))) {
        rows.add(line);
      }
      tx.objectStore(META).put(true, MOVED);
    }
  }
  await done;
  if (moved || old.startsWith(HEADER.slice(0, HEADER.length - 2))) {
    window.localStorage.removeItem(OLD_KEY);
  }
}

let opened = null;

// The database, opened once, the old rows moved into it.
export function database() {
  opened = opened || new Promise((resolve, reject) => {
    const request = indexedDB.open(DB_NAME, 1);
    request.onupgradeneeded = () => {
      request.result.createObjectStore(ROWS, { autoIncrement: true });
      request.result.createObjectStore(META);
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
    request.onblocked = () => reject(new DOMException('blocked', 'InvalidStateError'));
  }).then(async (db) => {
    await moveOld(db);
    takeOver(db);
    return db;
  }).catch((error) => {
    opened = null;
    throw error;
  });
  return opened;
}

// Runs `work` holding the store's lock, where the browser has Web Locks.
function locked(work) {
  return navigator.locks ? navigator.locks.request(LOCK, work) : work();
}

// Why the store refused, in German, for the program's messages.
function reason(error) {
  if (error && error.name === 'QuotaExceededError') {
    return 'der Speicher des Browsers nimmt nichts mehr an';
  }
  return `der Speicher des Browsers ist nicht zu erreichen (${(error && error.name) || error})`;
}

// The records from key `after` on, `count` of them at most, the last key,
// and how many records the next piece should take to hold about
// PIECE_CHARS characters (a record is a row or a block of them).
async function piece(db, after, count = 50) {
  const tx = db.transaction(ROWS, 'readonly');
  const store = tx.objectStore(ROWS);
  const range = after === null ? null : IDBKeyRange.lowerBound(after, true);
  const [rows, keys] = await Promise.all([result(store.getAll(range, count)), result(store.getAllKeys(range, count))]);
  let chars = 0;
  for (const row of rows) {
    chars += row.length;
  }
  const next = chars ? Math.max(1, Math.min(PIECE, Math.floor((count * PIECE_CHARS) / chars))) : count;
  return { rows, last: keys.length ? keys[keys.length - 1] : after, next };
}

// The rows of `text` (each with its line end) in blocks of BLOCK rows.
function blocks(text) {
  const out = [];
  for (let at = 0; at < text.length;) {
    let end = at;
    for (let n = 0; n < BLOCK && end < text.length; n++) {
      const line = text.indexOf('\n', end);
      end = line < 0 ? text.length : line + 1;
    }
    const block = text.slice(at, end);
    out.push(block.endsWith('\n') ? block : `${block}\r\n`);
    at = end;
  }
  return out;
}

// Puts the first BLOCK records after the last block into one, in the
// place of the first, once BLOCK of them are there: in a transaction of
// its own, after the rows have been kept. One block a call, so that a
// store of an earlier release, all single rows, is put into blocks an
// answer at a time and never holds up the next.
async function intoBlocks(db) {
  const tx = db.transaction([ROWS, META], 'readwrite');
  const done = committed(tx);
  const rows = tx.objectStore(ROWS);
  const from = (await result(tx.objectStore(META).get(BLOCKED))) ?? 0;
  const range = IDBKeyRange.lowerBound(from, true);
  const keys = await result(rows.getAllKeys(range, BLOCK));
  const whole = keys.length === BLOCK;
  if (whole) {
    const texts = await result(rows.getAll(range, BLOCK));
    const last = keys[keys.length - 1];
    rows.put(texts.join(''), keys[0]);
    rows.delete(IDBKeyRange.bound(keys[0], last, true, false));
    tx.objectStore(META).put(last, BLOCKED);
  }
  await done;
  return whole;
}

// One block made, holding the lock, where no tab reads the file in
// pieces; whether one was made.
function oneBlock(db) {
  if (!navigator.locks) {
    return Promise.resolve(false);
  }
  return locked(() => navigator.locks.request(READ_LOCK, { mode: 'exclusive', ifAvailable: true },
    (lock) => (lock ? intoBlocks(db) : false)));
}

// Whether takeOver() is under way.
let takingOver = false;

// The store of an earlier release, all single rows, into blocks: a block
// a step, each step holding the lock on its own, a pause between steps, so
// that an answer meanwhile waits for one step at most, and seldom. Left
// for later while a tab reads.
async function takeOver(db) {
  takingOver = true;
  try {
    while (await oneBlock(db).catch(() => false)) {
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  } finally {
    takingOver = false;
  }
}

// All rows, as the file heft.csv (the header first), or null when there
// are none.
export async function wholeFile() {
  const db = await database();
  const parts = [HEADER];
  for (let after = null, count = 50; ;) {
    const p = await piece(db, after, count);
    if (!p.rows.length) {
      break;
    }
    parts.push(...p.rows);
    after = p.last;
    count = p.next;
  }
  return parts.length > 1 ? parts : null;
}

// Whether the store holds any row, without reading them.
export async function hasRows() {
  const db = await database();
  const keys = await result(db.transaction(ROWS, 'readonly').objectStore(ROWS).getAllKeys(null, 1));
  return keys.length > 0;
}

// How much of the browser's room the site takes, or null.
export async function room() {
  if (!navigator.storage || !navigator.storage.estimate) {
    return null;
  }
  try {
    return await navigator.storage.estimate();
  } catch (e) {
    return null;
  }
}

let persistAsked = false;
// Told how many rows of how many a rewrite has written, or null.
let progress = null;

// Has `tell(written, all)` told the progress of the next rewrites (null:
// nobody).
export function rewriteProgress(tell) {
  progress = tell;
}
let reading = null;
let readCount = 50;
let readRelease = null;
let unlock = null;

// This page reads the file in pieces from now until its end: holds the
// read lock, shared, meanwhile.
async function startReading() {
  endReading();
  if (navigator.locks) {
    await new Promise((held) => {
      navigator.locks.request(READ_LOCK, { mode: 'shared' }, () => new Promise((release) => {
        readRelease = release;
        held();
      }));
    });
  }
}

function endReading() {
  if (readRelease) {
    readRelease();
    readRelease = null;
  }
}

// What the program calls (Module.page): reading in pieces, appending a
// row, and a rewrite under the lock.
export const heftStore = {
  // The next piece of rows as one text (from the start when `fromStart`),
  // or null at the end.
  async heftTeil(fromStart) {
    if (fromStart) {
      reading = null;
      readCount = 50;
      await startReading();
    }
    try {
      const p = await piece(await database(), reading, readCount);
      reading = p.last;
      readCount = p.next;
      if (!p.rows.length) {
        endReading();
      }
      return p.rows.length ? p.rows.join('') : null;
    } catch (e) {
      endReading();
      return null; // no store: no rows
    }
  },
  // Adds one row; resolves to "" or why it was not kept. At the first row
  // the page asks the browser to keep the site's storage even when it runs
  // short of room.
  async heftAnhaengen(row) {
    if (!persistAsked && navigator.storage && navigator.storage.persist) {
      persistAsked = true;
      navigator.storage.persist().catch(() => {});
    }
    try {
      const db = await database();
      await locked(async () => {
        const tx = db.transaction(ROWS, 'readwrite');
        const done = committed(tx);
        tx.objectStore(ROWS).add(row);
        await done;
      });
      // Once the row is kept: the rows added one by one into blocks,
      // holding the lock, while the drill goes on; not while any tab
      // reads the file in pieces.
      if (!takingOver) {
        oneBlock(db).catch(() => {});
      }
      return '';
    } catch (error) {
      return reason(error);
    }
  },
  // Takes the lock for a rewrite; resolves once it is held.
  heftSperren() {
    return new Promise((held) => {
      locked(() => new Promise((release) => {
        unlock = release;
        held();
      }));
    });
  },
  // Puts `text` (rows, each with its line end) in place of every row, in
  // one transaction, and gives the lock back; null changes nothing.
  // Resolves to "" or why not.
  async heftErsetzen(text) {
    const release = unlock;
    unlock = null;
    try {
      if (text !== null) {
        const db = await database();
        const tx = db.transaction([ROWS, META], 'readwrite');
        const done = committed(tx);
        const store = tx.objectStore(ROWS);
        store.clear();
        let last = 0;
        const all = blocks(text);
        let rows = 0;
        for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) {
          rows += 1;
        }
        for (let n = 0; n < all.length; n++) {
          last = await result(store.add(all[n]));
          if (progress && (n % 10 === 9 || n === all.length - 1)) {
            progress(Math.min((n + 1) * BLOCK, rows), rows);
          }
        }
        tx.objectStore(META).put(last, BLOCKED);
        await done;
      }
      return '';
    } catch (error) {
      return reason(error);
    } finally {
      if (release) {
        release();
      }
    }
  },
};
