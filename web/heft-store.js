// The record's store on the web (the program's side: src/datei/datei_web.cpp),
// and the way rows reach the program and leave it.
//
// The rows of heft.csv live in the browser's IndexedDB, as records of the
// object store "zeilen" in the order of their keys. A record is either the
// text of rows (a string, each row with its line end: a row added by an
// answer, in a transaction of its own, so that an answer costs the same
// with an empty record and with five years'; or the blocks of an earlier
// release) or a block of rows as bytes (a Blob of about BLOCK_BYTES of
// UTF-8, whole rows). Blocks are what a rewrite writes (taking other
// devices' rows in, removing a child), and what the rows added one by one
// are put into afterwards, once there are enough of them, in a transaction
// of their own; a store of an earlier release is put into blocks in the
// same way, a step at a time. IndexedDB keeps a Blob as a file of its own
// beside its database: the program reads the rows as one stream of the
// blocks' files (a Blob made of the records, read in pieces straight into
// the program's memory), and the download is a Blob of the same parts,
// never copied into the page. Small blocks read slowly (each is a file to
// open), large ones are slow to write after a few answers: a quarter of a
// megabyte reads a million rows in about as long as the program takes to
// go through them. IndexedDB is there in every browser the edition supports
// (Safari, Firefox, Chromium), from a page as from a worker, with
// transactions. The origin-private file system writes a file from a page
// only asynchronously and as a whole new file (createWritable), with no
// transaction, so an append could be cut short.
//
// A rewrite goes as the native program's does (heft_ersetzen): the new
// record is written in blocks beside the old one, its keys after the old
// ones and named in META (NEW), while the old record is read; one
// transaction then removes the old records and the mark. A reload at any
// moment leaves the old record or the new, never a part: the records of a
// rewrite never finished are left out by every reader and removed by the
// next writer.
//
// One writer at a time: an append and a rewrite hold the Web Lock
// "kopfrechnen-heft", so that a tab's row never comes between another
// tab's reading and writing of the whole. The rows once kept in
// localStorage ("kopfrechnen.heft") move here at the first start: all of
// them, with a mark, in one transaction, and the old text goes only after
// it has committed; a start cut short before that finds the mark and never
// takes them twice.

import { Blocks, Chunks, Leser } from './heft-worker.js';

const DB_NAME = 'kopfrechnen';
// Version 2 holds blocks as Blobs, which an earlier release would read as
// the text "[object Blob]" and write back so: a window of that release
// still open holds the database at version 1, and this one waits for it
// (and says so) instead of sharing it.
const VERSION = 2;
const ROWS = 'zeilen';
const META = 'stand';
const MOVED = 'aus-localStorage';
const OLD_KEY = 'kopfrechnen.heft';
const LOCK = 'kopfrechnen-heft';
// Held, shared, by each reading of the rows from their start to their
// end, in any tab; putting rows into blocks, which moves them to another
// record, waits for no reader and is left for later while one reads, and
// a rewrite puts its new record in place once no one reads.
const READ_LOCK = 'kopfrechnen-heft-lesen';
// About how many bytes a block holds, and the most records a step of
// putting rows into blocks takes (rows added one by one are about 70
// bytes each).
const BLOCK_BYTES = 256 * 1024;
const BLOCK_ROWS = 3600;
// The key in META up to which the records are blocks of this release
// (an earlier release's mark, in blocks of its own, is dropped).
const BLOCKED = 'bloecke-bis';
const OLD_BLOCKED = 'in-bloecken-bis';
// The keys { von, bis } of the blocks of a rewrite not yet put in place.
const NEW = 'neu';
// The most records a reading takes at once.
const BATCH = 4096;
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

// The bytes (about: a string's characters) of a record.
function size(value) {
  return typeof value === 'string' ? value.length : value.size;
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

// Why the store cannot be opened while a window of an earlier release
// holds it.
const HELD_BACK = 'HeldBackError';

// The database being opened: { db, heldBack }, or null.
let opening = null;

// Opens the database; `held()` is called when the browser holds the
// opening back for a window that keeps an earlier version open.
function open(held) {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(DB_NAME, VERSION);
    request.onupgradeneeded = () => {
      const db = request.result;
      if (!db.objectStoreNames.contains(ROWS)) {
        db.createObjectStore(ROWS, { autoIncrement: true });
      }
      if (!db.objectStoreNames.contains(META)) {
        db.createObjectStore(META);
      }
      request.transaction.objectStore(META).delete(OLD_BLOCKED);
    };
    request.onsuccess = () => {
      const db = request.result;
      // A later release wants the database: this page lets it go, and
      // opens it anew should it need it again.
      db.onversionchange = () => {
        db.close();
        opening = null;
      };
      resolve(db);
    };
    request.onerror = () => reject(request.error);
    request.onblocked = held;
  });
}

// The database, opened once, the old rows moved into it. While a window
// of an earlier release holds it, every call fails (with why) and the
// opening goes on: once that window is gone, the store is there. A call
// then gives the opening a moment first, for the window may have just
// gone.
export function database() {
  if (!opening) {
    const state = { held: false };
    const heldBack = () => new DOMException('an earlier version is open', HELD_BACK);
    state.heldBack = new Promise((resolve, reject) => {
      state.hold = () => {
        state.held = true;
        reject(heldBack());
      };
    });
    state.heldBack.catch(() => {});
    state.moment = () => new Promise((resolve, reject) => {
      setTimeout(() => reject(heldBack()), 250);
    });
    state.db = open(() => state.hold()).then(async (db) => {
      await moveOld(db);
      takeOver(db);
      return db;
    });
    state.db.catch(() => {
      if (opening === state) {
        opening = null;
      }
    });
    opening = state;
  }
  return Promise.race([opening.db, opening.held ? opening.moment() : opening.heldBack]);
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
  if (error && error.name === HELD_BACK) {
    return 'ein anderes Fenster mit einer älteren Ausgabe dieser Seite ist noch offen';
  }
  return `der Speicher des Browsers ist nicht zu erreichen (${(error && error.name) || error})`;
}

// The blocks of a rewrite never finished (its tab closed or reloaded
// under it), removed; only by the holder of the store's lock, for a
// rewrite under way holds it.
async function tidy(db) {
  const tx = db.transaction([ROWS, META], 'readwrite');
  const done = committed(tx);
  const neu = await result(tx.objectStore(META).get(NEW));
  if (neu) {
    tx.objectStore(ROWS).delete(IDBKeyRange.bound(neu.von, neu.bis));
    tx.objectStore(META).delete(NEW);
  }
  await done;
}

// Puts the records after the last block into one block, in the place of
// the first, once they hold a block's worth (BLOCK_BYTES, or BLOCK_ROWS
// rows added one by one): in a transaction of its own, after the rows
// have been kept. One block a call, so that a store of an earlier release
// is put into blocks an answer at a time and never holds up the next.
// Whether one was made.
async function intoBlocks(db) {
  await tidy(db);
  const tx = db.transaction([ROWS, META], 'readwrite');
  const done = committed(tx);
  const rows = tx.objectStore(ROWS);
  const from = (await result(tx.objectStore(META).get(BLOCKED))) ?? 0;
  const range = IDBKeyRange.lowerBound(from, true);
  const count = await result(rows.count(range));
  let made = false;
  // Fewer rows than a block's, one by one: nothing to do yet (one look at
  // the first, which may be a block of an earlier release's).
  const first = count > 0 && count < BLOCK_ROWS ? await result(rows.openCursor(range)) : null;
  if (count >= BLOCK_ROWS || (first && size(first.value) * count >= BLOCK_BYTES)) {
    const [values, keys] = await Promise.all([result(rows.getAll(range, BLOCK_ROWS)), result(rows.getAllKeys(range, BLOCK_ROWS))]);
    let bytes = 0;
    let n = 0;
    while (n < values.length && bytes < BLOCK_BYTES) {
      bytes += size(values[n]);
      n += 1;
    }
    if (bytes >= BLOCK_BYTES || n === BLOCK_ROWS) {
      rows.put(new Blob(values.slice(0, n)), keys[0]);
      if (n > 1) {
        rows.delete(IDBKeyRange.bound(keys[0], keys[n - 1], true, false));
      }
      tx.objectStore(META).put(keys[n - 1], BLOCKED);
      made = true;
    }
  }
  await done;
  return made;
}

// One block made, holding the lock, where no tab reads the rows in
// pieces; whether one was made.
function oneBlock(db) {
  if (!navigator.locks) {
    return Promise.resolve(false);
  }
  return locked(() => navigator.locks.request(READ_LOCK, { mode: 'exclusive', ifAvailable: true },
    (lock) => (lock ? intoBlocks(db) : false)));
}

// Whether takeOver() is under way; the rows this page added since it last
// looked whether they make a block, which it does every so many, so that
// an answer mostly finds the lock free.
let takingOver = false;
let added = 0;
const LOOK_EVERY = 200;

// The store of an earlier release (rows one by one, or blocks as text)
// into blocks: a block a step, each step holding the lock on its own, a
// pause between steps, so that an answer meanwhile waits for one step at
// most, and seldom. Left for later while a tab reads.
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

// The page's thread given back to it for a moment once the program has
// run for a while: its pieces follow each other in promise reactions,
// which would hold every frame of the page until the last.
let running = 0;
async function breathe() {
  if (performance.now() - running < 40) {
    return;
  }
  await new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(null);
  });
  running = performance.now();
}

// The records of the rows, a batch at a time, as they are at the start:
// a rewrite's blocks not yet in place are left out, and so are rows added
// after the start.
class Batches {
  constructor(db) {
    this.db = db;
    this.after = null;
    this.ended = false;
    this.bounds = (async () => {
      const tx = db.transaction([ROWS, META], 'readonly');
      const [neu, last] = await Promise.all([
        result(tx.objectStore(META).get(NEW)),
        result(tx.objectStore(ROWS).openKeyCursor(null, 'prev')).then((c) => (c ? c.key : null)),
      ]);
      return { neu, last };
    })();
  }

  // The next batch's records (strings and Blobs), or null after the last.
  async next() {
    const { neu, last } = await this.bounds;
    while (!this.ended && last !== null && !(this.after !== null && this.after >= last)) {
      const range = this.after === null ? IDBKeyRange.upperBound(last) : IDBKeyRange.bound(this.after, last, true, false);
      const store = this.db.transaction(ROWS, 'readonly').objectStore(ROWS);
      const [values, keys] = await Promise.all([result(store.getAll(range, BATCH)), result(store.getAllKeys(range, BATCH))]);
      this.ended = keys.length < BATCH;
      if (!keys.length) {
        break;
      }
      this.after = keys[keys.length - 1];
      const kept = neu ? values.filter((v, i) => keys[i] < neu.von || keys[i] > neu.bis) : values;
      if (kept.length) {
        return kept;
      }
    }
    this.ended = true;
    return null;
  }
}

// The bytes a piece of a Blob read for the program holds, and how many
// pieces the worker reads ahead.
const PIECE_BYTES = 1 << 20;
const AHEAD = 3;

// The worker that moves the record's bytes (heft-worker.js), started with
// this module: resolves to it once it has started, or to null where it
// cannot be (the page then does its work itself). What it answers goes to
// the reading or the Blob it is for, by id.
let nextId = 1;
const asked = new Map();
const worker = new Promise((resolve) => {
  try {
    const w = new Worker(new URL('./heft-worker.js', import.meta.url), { type: 'module' });
    w.onmessage = ({ data }) => {
      if (data.ready) {
        resolve(w);
      } else if (asked.has(data.id)) {
        asked.get(data.id)(data);
      }
    };
    w.onerror = (event) => {
      event.preventDefault();
      resolve(null);
      for (const answer of asked.values()) {
        answer({ error: 'Worker' });
      }
    };
  } catch (e) {
    resolve(null);
  }
});

// Buffers for the worker to make blocks of, given back with each.
const spare = [];

// The blocks of a rewrite's new record made from the program's bytes as
// they come (Blocks): by the worker where there is one, else here.
// add(view) copies the bytes of `view` at once and resolves to the blocks
// they filled (the bytes go to the worker a megabyte at a time: null
// while they wait), end() to the last.
function blockMaker() {
  const maker = nextId++;
  let here = null;
  let buffer = null;
  let length = 0;
  // Hands the bytes gathered on (with `last`, the end): the blocks made.
  const send = (last) => {
    const bytes = buffer;
    const n = length;
    buffer = null;
    length = 0;
    return worker.then((w) => {
      if (!w) {
        here = here || new Blocks(BLOCK_BYTES);
        const blocks = bytes ? here.add(new Uint8Array(bytes, 0, n)) : [];
        if (bytes) {
          spare.push(bytes);
        }
        return last ? [...blocks, ...here.end()] : blocks;
      }
      return new Promise((resolve, reject) => {
        const id = nextId++;
        asked.set(id, (data) => {
          asked.delete(id);
          if (data.bytes) {
            spare.push(data.bytes);
          }
          if (data.blocks) {
            resolve(data.blocks);
          } else {
            reject(new DOMException('no blocks', data.error));
          }
        });
        w.postMessage({ kind: last ? 'end' : 'write', id, maker, size: BLOCK_BYTES, bytes, length: n }, bytes ? [bytes] : []);
      });
    });
  };
  return {
    add(view) {
      let blocks = null;
      for (let at = 0; at < view.length;) {
        if (buffer === null) {
          buffer = spare.pop() || new ArrayBuffer(PIECE_BYTES);
        }
        const n = Math.min(view.length - at, buffer.byteLength - length);
        new Uint8Array(buffer, length, n).set(view.subarray(at, at + n));
        length += n;
        at += n;
        if (length === buffer.byteLength) {
          const sent = send(false);
          blocks = blocks ? Promise.all([blocks, sent]).then(([a, b]) => [...a, ...b]) : sent;
        }
      }
      return blocks;
    },
    end() {
      return send(true);
    },
  };
}

// A Blob read by the worker: the pieces it hands over, each copied out
// and its buffer given back.
class Delivered extends Chunks {
  constructor(w, blob, names) {
    super();
    this.w = w;
    this.id = nextId++;
    this.queue = [];
    this.wake = null;
    this.ended = false;
    this.error = null;
    this.found = null;
    asked.set(this.id, (data) => this.message(data));
    const buffers = Array.from({ length: AHEAD }, () => new ArrayBuffer(PIECE_BYTES));
    w.postMessage({ kind: 'read', id: this.id, blob, names, buffers }, buffers);
  }

  // What the worker says.
  message(data) {
    if (data.buffer) {
      this.queue.push(new Uint8Array(data.buffer, 0, data.length));
    } else if (data.end) {
      this.ended = true;
      this.found = data.names;
      asked.delete(this.id);
    } else if (data.error) {
      this.error = new DOMException('the file could not be read', data.error);
      asked.delete(this.id);
    }
    if (this.wake) {
      this.wake();
      this.wake = null;
    }
  }

  // The next piece, the one before given back.
  async next(last) {
    if (last !== null && !this.ended) {
      this.w.postMessage({ kind: 'more', id: this.id, buffer: last.buffer }, [last.buffer]);
    }
    while (!this.queue.length && !this.ended && !this.error) {
      await new Promise((resolve) => {
        this.wake = resolve;
      });
    }
    if (this.error) {
      throw this.error;
    }
    return this.queue.length ? this.queue.shift() : null;
  }

  names() {
    return this.found;
  }

  stop() {
    if (asked.delete(this.id)) {
      this.w.postMessage({ kind: 'stop', id: this.id });
    }
  }
}

// A Blob to be read from its start (as Leser): by the worker, or here.
async function reading(blob, names) {
  const w = await worker;
  return w ? new Delivered(w, blob, names) : new Leser(blob, names);
}

// Blobs one after another (`next()` giving each, or null after the last)
// read in pieces into the views the program hands over.
class Pieces {
  constructor(next, names = false) {
    this.next = next;
    this.names = names;
    this.coming = next();
    this.source = null;
    this.found = null;
  }

  // Fills `into` (a view of the program's memory) as far as the bytes go:
  // how many it took, or -1 after the last.
  async fill(into) {
    let filled = 0;
    while (filled < into.length) {
      if (this.source === null) {
        const blob = await this.coming;
        if (blob === null) {
          break;
        }
        // The next is fetched meanwhile.
        this.coming = this.next();
        this.source = await reading(blob, this.names);
      }
      const n = await this.source.fill(into.subarray(filled));
      filled += n;
      if (filled < into.length) {
        this.found = this.source.names();
        this.source = null;
      }
    }
    return filled > 0 ? filled : -1;
  }

  // Stops reading.
  stop() {
    if (this.source) {
      this.source.stop();
      this.source = null;
    }
  }
}

// The rows' records, a Blob a batch, from the start.
function batchBlobs(db) {
  const batches = new Batches(db);
  return async () => {
    const values = await batches.next();
    return values === null ? null : new Blob(values);
  };
}

// This page reads the rows in pieces from now until their end: holds the
// read lock, shared, meanwhile; `release()` gives it back.
async function readLock() {
  if (!navigator.locks) {
    return () => {};
  }
  return new Promise((held) => {
    navigator.locks.request(READ_LOCK, { mode: 'shared' }, () => new Promise((release) => held(release)));
  });
}

// All rows as the file heft.csv (the header first), a Blob of the store's
// blocks as they are, or null when there are none.
export async function wholeFile() {
  const db = await database();
  const release = await readLock();
  try {
    const next = batchBlobs(db);
    const parts = [HEADER];
    for (let blob = await next(); blob !== null; blob = await next()) {
      parts.push(blob);
    }
    return parts.length > 1 ? new Blob(parts, { type: 'text/csv;charset=utf-8' }) : null;
  } finally {
    release();
  }
}

// Whether the store holds any row, without reading them.
export async function hasRows() {
  const db = await database();
  const tx = db.transaction([ROWS, META], 'readonly');
  const [neu, first] = await Promise.all([result(tx.objectStore(META).get(NEW)), result(tx.objectStore(ROWS).getAllKeys(null, 1))]);
  if (!first.length || !neu || first[0] < neu.von || first[0] > neu.bis) {
    return first.length > 0;
  }
  return (await result(tx.objectStore(ROWS).getAllKeys(IDBKeyRange.lowerBound(neu.bis, true), 1))).length > 0;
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
// Told of each piece the program is handed, or null.
let told = null;

// Has `tell(bytes, file, names)` told of each piece of the rows or of a
// file (a Blob; null for the record) that the program is handed from now
// on, how many bytes it held, and at the end of a file's first reading
// the names of its rows (null: nobody).
export function readProgress(tell) {
  told = tell;
}

// Each caller's reading of the rows (the program's page, as `this`).
const readings = new WeakMap();
// Each file's reading by the program (by its Blob).
const fileReadings = new WeakMap();

// The store's lock held for a rewrite, its release; and the rewrite's
// blocks being written.
let unlock = null;
let rewrite = null;

// The blocks of a rewrite, written beside the record as the rows come
// (whole rows to a block, made off the page's thread), in transactions of
// their own, at most a few megabytes waiting; their keys in META (NEW)
// with each.
class NewBlocks {
  constructor(db) {
    this.db = db;
    this.maker = blockMaker();
    this.von = null;
    this.bis = null;
    this.writing = Promise.resolve();
    this.pending = [];
    this.error = null;
  }

  // The next bytes of the new rows (a view of the program's memory, taken
  // at once).
  async add(bytes) {
    const blocks = this.maker.add(bytes);
    if (blocks) {
      this.keep(blocks);
    }
    while (this.pending.length > 6) {
      await this.pending.shift();
    }
  }

  // Writes the blocks `blocks` (a promise of them) in one transaction,
  // after those before.
  keep(blocks) {
    blocks.catch(() => {});
    this.writing = this.writing.then(async () => {
      const blobs = await blocks;
      if (this.error || !blobs.length) {
        return;
      }
      const tx = this.db.transaction([ROWS, META], 'readwrite');
      const done = committed(tx);
      for (const blob of blobs) {
        const key = await result(tx.objectStore(ROWS).add(blob));
        this.von = this.von ?? key;
        this.bis = key;
      }
      tx.objectStore(META).put({ von: this.von, bis: this.bis }, NEW);
      await done;
    }).catch((error) => {
      this.error = this.error || error;
    });
    this.pending.push(this.writing);
  }

  // The last rows written; throws what went wrong.
  async end() {
    this.keep(this.maker.end());
    await this.writing;
    if (this.error) {
      throw this.error;
    }
  }

  // Puts the new record in place of the old in one transaction, once no
  // tab reads the rows (a reader left hanging is waited for a few seconds
  // at most): the old records and the mark removed.
  async put() {
    const swap = async () => {
      const tx = this.db.transaction([ROWS, META], 'readwrite');
      const done = committed(tx);
      const rows = tx.objectStore(ROWS);
      if (this.von === null) {
        rows.clear();
      } else {
        rows.delete(IDBKeyRange.upperBound(this.von, true));
      }
      tx.objectStore(META).delete(NEW);
      tx.objectStore(META).put(this.bis ?? 0, BLOCKED);
      await done;
    };
    if (!navigator.locks) {
      await swap();
      return;
    }
    const signal = AbortSignal.timeout ? AbortSignal.timeout(5000) : undefined;
    try {
      await navigator.locks.request(READ_LOCK, { mode: 'exclusive', signal }, swap);
    } catch (error) {
      if (error.name !== 'AbortError' && error.name !== 'TimeoutError') {
        throw error;
      }
      await swap();
    }
  }

  // The blocks written, removed (nothing changes).
  async drop() {
    await this.writing;
    await tidy(this.db);
  }
}

// What the program's page calls (programPage() in session.js lists each
// with what it does): reading the rows and the files given in pieces,
// appending a row, and a rewrite under the lock.
export const heftStore = {
  // The next bytes of the rows into `into` (a view of the program's
  // memory), from their start when `fromStart`: how many, -1 after the
  // last, or why they cannot be read (a store that cannot be opened has
  // no rows). Each caller (`this`) reads on its own.
  async recordPiece(fromStart, into) {
    const who = this ?? heftStore;
    let r = readings.get(who);
    if (fromStart) {
      if (r) {
        r.end();
      }
      let db;
      try {
        db = await database();
      } catch (error) {
        readings.delete(who);
        return error && error.name === HELD_BACK ? reason(error) : -1;
      }
      const release = await readLock();
      const pieces = new Pieces(batchBlobs(db));
      r = {
        pieces,
        end() {
          pieces.stop();
          release();
        },
      };
      readings.set(who, r);
    }
    if (!r) {
      return -1;
    }
    await breathe();
    try {
      const n = await r.pieces.fill(into);
      if (n < 0) {
        r.end();
        readings.delete(who);
      } else if (told) {
        told(n, null, null);
      }
      return n;
    } catch (error) {
      r.end();
      readings.delete(who);
      return reason(error);
    }
  },
  // The next bytes of the file `file` (a Blob the page was given) into
  // `into`, from its start when `fromStart`: how many, -1 after its last,
  // or why it cannot be read. At the end of its first reading, the names
  // of its rows are told too.
  async filePiece(file, fromStart, into) {
    let r = fileReadings.get(file);
    if (fromStart || !r) {
      if (r) {
        r.pieces.stop();
      }
      let given = file;
      const first = !r;
      r = {
        first,
        pieces: new Pieces(async () => {
          const blob = given;
          given = null;
          return blob;
        }, first),
      };
      fileReadings.set(file, r);
    }
    await breathe();
    try {
      const n = await r.pieces.fill(into);
      if (told) {
        if (n > 0) {
          told(n, file, null);
        } else if (r.first) {
          told(0, file, r.pieces.found || []);
          r.first = false;
        }
      }
      return n;
    } catch (error) {
      r.pieces.stop();
      fileReadings.delete(file);
      return `die Datei kann nicht gelesen werden (${(error && error.name) || error})`;
    }
  },
  // Adds one row; resolves to "" or why it was not kept. At the first row
  // the page asks the browser to keep the site's storage even when it runs
  // short of room.
  async recordAppend(row) {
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
      // Once the row is kept, now and then: the rows added one by one
      // into blocks, holding the lock, while the drill goes on; not while
      // any tab reads the rows in pieces.
      added += 1;
      if (!takingOver && added % LOOK_EVERY === 0) {
        oneBlock(db).catch(() => {});
      }
      return '';
    } catch (error) {
      return reason(error);
    }
  },
  // Takes the lock for a rewrite and begins its new record; resolves once
  // it is held.
  async recordLock() {
    await new Promise((held) => {
      locked(() => new Promise((release) => {
        unlock = release;
        held();
      }));
    });
    rewrite = null;
    try {
      const db = await database();
      await tidy(db);
      rewrite = new NewBlocks(db);
    } catch (error) {
      rewrite = { error };
    }
  },
  // The next bytes of the new record's rows (a view of the program's
  // memory, valid until this resolves).
  async recordWrite(bytes) {
    if (rewrite && !rewrite.error) {
      await rewrite.add(bytes);
    }
    await breathe();
  },
  // With `commit`, puts the rows written in place of every row, else
  // drops them; gives the lock back. Resolves to "" or why not (nothing
  // changed then).
  async recordReplace(commit) {
    const release = unlock;
    const made = rewrite;
    unlock = null;
    rewrite = null;
    // The rewrite's reading of the old record ends with it, read to its
    // end or not (a rewrite that failed before).
    const who = this ?? heftStore;
    if (readings.has(who)) {
      readings.get(who).end();
      readings.delete(who);
    }
    try {
      if (made && made.error && !(made instanceof NewBlocks)) {
        throw made.error;
      }
      if (made) {
        if (commit) {
          try {
            await made.end();
            await made.put();
          } catch (error) {
            await made.drop().catch(() => {});
            throw error;
          }
        } else {
          await made.drop();
        }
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
