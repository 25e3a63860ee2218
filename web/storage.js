// What the page keeps on the device: the children (who practises), the
// task set it runs with, and, through heft-store.js, the program's record.
// Without storage (a private window that refuses it) the page runs all the
// same and keeps these for the visit only.

// The stored value of `key`, or null.
export function stored(key) {
  try {
    return window.localStorage.getItem(key);
  } catch (e) {
    return null;
  }
}

// Stores `value` under `key` (null removes it); false where the storage
// refuses it (full, or not there).
export function store(key, value) {
  try {
    if (value === null) {
      window.localStorage.removeItem(key);
    } else {
      window.localStorage.setItem(key, value);
    }
    return true;
  } catch (e) {
    return false;
  }
}

// --- The record ---

// The store of the program's record (heft-store.js, for
// src/heft/datei_web.cpp), loaded with the program: each call waits for it.
let heftModule = null;
function heftStoreModule() {
  heftModule = heftModule || import('./heft-store.js').catch((error) => {
    heftModule = null;
    throw error;
  });
  return heftModule;
}

// The record's calls of the program's page (heftTeil, dateiLesen,
// heftAnhaengen, heftSperren, heftSchreiben, heftErsetzen), each called on
// the page object (`this`), which reads the rows on its own.
export const heftStore = Object.fromEntries(['heftTeil', 'dateiLesen', 'heftAnhaengen', 'heftSperren', 'heftSchreiben',
  'heftErsetzen'].map((name) => [name, async function call(...args) {
  return (await heftStoreModule()).heftStore[name].apply(this, args);
}]));

// Opens the record's store, moving the old rows into it the first time.
export async function openStore() {
  return (await heftStoreModule()).database();
}

// The whole record as heft.csv (a Blob of the store's blocks, or null
// without rows), whether it has any row, and the room the browser gives
// the site; `importProgress(tell)` has `tell(bytes, file)` told of each
// piece the program reads meanwhile (null: no more).
export const record = async () => (await heftStoreModule()).wholeFile();
export const hasRecord = async () => (await heftStoreModule()).hasRows();
export const room = async () => (await heftStoreModule()).room();
export const importProgress = async (tell) => (await heftStoreModule()).readProgress(tell);

// --- The children ---

const LEARNER_KEY = 'kopfrechnen.kind';
const LEARNERS_KEY = 'kopfrechnen.kinder';
export const DEFAULT_LEARNER = 'Kind';

let currentLearner = stored(LEARNER_KEY) || DEFAULT_LEARNER;

// The child who practises now.
export function learner() {
  return currentLearner;
}

// The children on this device, the current one among them.
export function learners() {
  let names = [];
  try {
    names = JSON.parse(stored(LEARNERS_KEY)) || [];
  } catch (e) {
    names = [];
  }
  names = Array.isArray(names) ? names.filter((n) => typeof n === 'string') : [];
  return names.includes(currentLearner) ? names : [currentLearner, ...names];
}

// Makes `name` the child who practises, and keeps it among the children.
export function setLearner(name) {
  const names = learners().filter((n) => n !== name);
  currentLearner = name;
  store(LEARNER_KEY, name);
  store(LEARNERS_KEY, JSON.stringify([name, ...names].sort((a, b) => a.localeCompare(b, 'de'))));
}

// Adds `names` (the children found in rows taken in) to the children on
// this device.
export function addLearners(names) {
  const all = new Set([...learners(), ...names]);
  store(LEARNERS_KEY, JSON.stringify([...all].sort((a, b) => a.localeCompare(b, 'de'))));
}

// Removes `name` from the children; the current child then is another
// (made current before it is kept, so that the one removed does not come
// back as the current one).
export function dropLearner(name) {
  const names = learners().filter((n) => n !== name);
  store(LEARNERS_KEY, JSON.stringify(names));
  if (currentLearner === name) {
    currentLearner = names[0] || DEFAULT_LEARNER;
    setLearner(currentLearner);
  }
}

// --- The task set ---

const SET_KEY = 'kopfrechnen.aufgaben';

// The set in the address (#aufgaben=CODE), or null.
export function linkedSet() {
  const m = window.location.hash.match(/^#aufgaben=(.*)$/s);
  if (!m) {
    return null;
  }
  try {
    return decodeURIComponent(m[1]);
  } catch (e) {
    return m[1];
  }
}

// The set remembered on this device, or null.
export function rememberedSet() {
  return stored(SET_KEY);
}

// Remembers `code` (null: the standard drill) on this device; without
// storage it holds for this visit only.
export function remember(code) {
  store(SET_KEY, code);
}

// Shows `code` in the address, so that it is the link to share.
export function showInAddress(code) {
  const url = window.location.pathname + window.location.search + (code === null ? '' : `#aufgaben=${code}`);
  window.history.replaceState(null, '', url);
}
