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
// src/datei/datei_web.cpp), loaded with the program: each call waits for it.
let heftModule = null;
function heftStoreModule() {
  heftModule = heftModule || import('./heft-store.js').catch((error) => {
    heftModule = null;
    throw error;
  });
  return heftModule;
}

// The record's calls of the program's page, by the names programPage()
// gives them (session.js): each waits for the store and is called on the
// page object (`this`), which reads the rows on its own.
export const heftStore = new Proxy({}, {
  get: (target, name) => async function call(...args) {
    return (await heftStoreModule()).heftStore[name].apply(this, args);
  },
});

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
// The name of whoever practises on a device that has no children yet: a
// placeholder, not a child, until it has rows of its own.
export const DEFAULT_LEARNER = 'Kind';

// The children on this device as stored: the names added or taken in
// with rows, sorted.
function children() {
  let names = [];
  try {
    names = JSON.parse(stored(LEARNERS_KEY)) || [];
  } catch (e) {
    names = [];
  }
  return Array.isArray(names) ? names.filter((n) => typeof n === 'string') : [];
}

// Stores `names` as the children, sorted.
function keepChildren(names) {
  store(LEARNERS_KEY, JSON.stringify([...new Set(names)].sort((a, b) => a.localeCompare(b, 'de'))));
}

// Who practises at the start: the child last chosen, where it is one of
// the children; else the first of them; else the placeholder (or the
// name last chosen, where the storage kept that and not the children).
function startingLearner() {
  const chosen = stored(LEARNER_KEY);
  const names = children();
  if (chosen !== null && (names.includes(chosen) || names.length === 0)) {
    return chosen;
  }
  return names[0] || DEFAULT_LEARNER;
}

let currentLearner = startingLearner();

// The child who practises now.
export function learner() {
  return currentLearner;
}

// The children on this device, the current one among them; with none,
// whoever practises alone (the placeholder at first).
export function learners() {
  const names = children();
  return names.includes(currentLearner) ? names : [currentLearner, ...names];
}

// Whether whoever practises is the placeholder alone, no child on this
// device yet.
export function placeholderAlone() {
  return currentLearner === DEFAULT_LEARNER && children().length === 0;
}

// Makes `name` the child who practises, and keeps it among the children
// (the placeholder becomes one only by rows of its own, addLearners()).
export function setLearner(name) {
  currentLearner = name;
  store(LEARNER_KEY, name);
  keepChildren(name === DEFAULT_LEARNER ? children() : [...children(), name]);
}

// Adds `names` (the children found in rows taken in, the placeholder
// where it has rows of its own) to the children on this device. Where
// the placeholder practised and is not one of them, the first child
// practises now; returns whether who practises changed.
export function addLearners(names) {
  const all = [...children(), ...names];
  keepChildren(all);
  if (currentLearner === DEFAULT_LEARNER && all.length && !all.includes(DEFAULT_LEARNER)) {
    currentLearner = startingLearner();
    return currentLearner !== DEFAULT_LEARNER;
  }
  return false;
}

// Removes `name` from the children; the current child then is another.
export function dropLearner(name) {
  const names = children().filter((n) => n !== name);
  keepChildren(names);
  if (currentLearner === name) {
    currentLearner = names[0] || DEFAULT_LEARNER;
    store(LEARNER_KEY, currentLearner);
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
