// The record's store on the web (the program's side: src/heft/datei_web.cpp).
//
// Each row of heft.csv is a record of its own in the browser's IndexedDB,
// added in a transaction of its own, so that an answer costs the same with
// an empty record and with a school year's: nothing else is read or
// written, and a row is kept whole or not at all. IndexedDB is there in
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
// How many rows a piece of the file holds when the program reads it.
const PIECE = 20000;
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

// The rows from key `after` on, at most PIECE of them, and the last key.
async function piece(db, after) {
  const tx = db.transaction(ROWS, 'readonly');
  const store = tx.objectStore(ROWS);
  const range = after === null ? null : IDBKeyRange.lowerBound(after, true);
  const [rows, keys] = await Promise.all([result(store.getAll(range, PIECE)), result(store.getAllKeys(range, PIECE))]);
  return { rows, last: keys.length ? keys[keys.length - 1] : after };
}

// All rows, as the file heft.csv (the header first), or null when there
// are none.
export async function wholeFile() {
  const db = await database();
  const parts = [HEADER];
  for (let after = null; ;) {
    const p = await piece(db, after);
    if (!p.rows.length) {
      break;
    }
    parts.push(...p.rows);
    after = p.last;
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
let reading = null;
let unlock = null;

// What the program calls (Module.page): reading in pieces, appending a
// row, and a rewrite under the lock.
export const heftStore = {
  // The next piece of rows as one text (from the start when `fromStart`),
  // or null at the end.
  async heftTeil(fromStart) {
    if (fromStart) {
      reading = null;
    }
    try {
      const p = await piece(await database(), reading);
      reading = p.last;
      return p.rows.length ? p.rows.join('') : null;
    } catch (e) {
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
        const tx = db.transaction(ROWS, 'readwrite');
        const done = committed(tx);
        const store = tx.objectStore(ROWS);
        store.clear();
        for (const line of lines(text)) {
          store.add(line);
        }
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
