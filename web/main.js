// The page of kopfrechnen's web edition: the program, compiled to
// WebAssembly (kopfrechnen.js), runs in a 60 x 25 xterm.js terminal, the
// columns and rows its screens use.
//
// The program's console layer (src/console/console_web.cpp) calls the
// object `page` handed to it: write() puts its bytes on the terminal,
// takeByte() and nextByte() give it the bytes typed (UTF-8), waiting() says
// what it waits for, ended() that it has ended. Each start gets a fresh
// terminal and a fresh instance of the program. The terminal is
// `window.term`, for the tests.
//
// On a touch device (primary pointer coarse) the page shows a keypad for
// what the program waits for, and the terminal never takes the focus, so
// that no soft keyboard and no input method come between the child and the
// drill; a hardware keyboard still types, through the page. Elsewhere the
// terminal has the keyboard.
//
// A task set (a code such as a20o,m2.5.10) comes in the address's fragment,
// #aufgaben=CODE, or from the settings dialog (settings.js), and is handed
// to the program as its command line (--tasks CODE): the program's parser
// decides. A set the program took is remembered on the device; one it
// refused is shown with the program's message, and the standard drill
// starts.
//
// The standard drill's first screen comes with the page (first-screen.mjs
// put it in at build time, from the program's own first write), so that
// the terminal shows it at once; the program is fetched and started once
// that is painted.

// xterm.js, a classic script, has run before this page.
const { Terminal } = globalThis;

const COLS = 60;
const ROWS = 25;
// The drill's colours as the Windows console has them, as the terminal's
// own: "color 1B", blue behind light aqua (12.8 : 1), and the farewell's
// "0F", bright white on black; the first screen, which is not cleared,
// stands on blue like every later one.
const BLUE = '#000080';
const LIGHT_AQUA = '#00ffff';
const BLACK = '#000000';
const BRIGHT_WHITE = '#ffffff';

const stage = document.getElementById('stage');
const container = document.getElementById('terminal');
const keypad = document.getElementById('keypad');
const endedNote = document.getElementById('ended');
const again = document.getElementById('again');
const screenText = document.getElementById('screen-text');
const notice = document.getElementById('notice');
let session = null;

// --- The page's storage ---

// The stored value of `key`, or null.
function stored(key) {
  try {
    return window.localStorage.getItem(key);
  } catch (e) {
    return null;
  }
}

// Stores `value` under `key` (null removes it); false where the storage
// refuses it (full, or not there).
function store(key, value) {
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

// --- The record and the child ---

const LEARNER_KEY = 'kopfrechnen.kind';
const LEARNERS_KEY = 'kopfrechnen.kinder';
const DEFAULT_LEARNER = 'Kind';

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
const heftStore = Object.fromEntries(['heftTeil', 'heftAnhaengen', 'heftSperren', 'heftErsetzen'].map((name) => [
  name, async (...args) => (await heftStoreModule()).heftStore[name](...args)]));

// The children on this device, the current one among them.
function learners() {
  let names = [];
  try {
    names = JSON.parse(stored(LEARNERS_KEY)) || [];
  } catch (e) {
    names = [];
  }
  names = Array.isArray(names) ? names.filter((n) => typeof n === 'string') : [];
  return names.includes(currentLearner) ? names : [currentLearner, ...names];
}

let currentLearner = stored(LEARNER_KEY) || DEFAULT_LEARNER;

// Shows the current child's name in its corner.
function showLearner() {
  document.getElementById('learner-name').textContent = currentLearner;
  document.getElementById('learner').setAttribute('aria-label', `Kind: ${currentLearner}, wechseln`);
}

// Makes `name` the child who practises, and keeps it among the children.
function setLearner(name) {
  const names = learners().filter((n) => n !== name);
  currentLearner = name;
  store(LEARNER_KEY, name);
  store(LEARNERS_KEY, JSON.stringify([name, ...names].sort((a, b) => a.localeCompare(b, 'de'))));
  showLearner();
}

// Removes `name` from the children; the current child then is another.
function dropLearner(name) {
  const names = learners().filter((n) => n !== name);
  store(LEARNERS_KEY, JSON.stringify(names));
  if (currentLearner === name) {
    setLearner(names[0] || DEFAULT_LEARNER);
  }
}

// Whether the next start is a series of the child's open mistakes.
let mistakesNext = false;
// Whether the drill starts anew in practice series (--practice): each
// series drawn from what the record says is due.
let practising = false;

// --- The task set ---

const SET_KEY = 'kopfrechnen.aufgaben';

// The set in the address (#aufgaben=CODE), or null.
function linkedSet() {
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
function rememberedSet() {
  return stored(SET_KEY);
}

// Remembers `code` (null: the standard drill) on this device; without
// storage it holds for this visit only.
function remember(code) {
  store(SET_KEY, code);
}

// Shows `code` in the address, so that it is the link to share.
function showInAddress(code) {
  const url = window.location.pathname + window.location.search + (code === null ? '' : `#aufgaben=${code}`);
  window.history.replaceState(null, '', url);
}

// The set the drill runs with: the link's, else the one remembered.
let currentSet = linkedSet() ?? rememberedSet();

// Tells the grown-up what the program refused or could not do, in its
// own words, and `then` what the page does instead.
function refused(message, then = '') {
  document.getElementById('notice-text').textContent = message;
  document.getElementById('notice-then').textContent = then;
  if (!notice.open) {
    notice.showModal();
  }
}
document.getElementById('notice-ok').addEventListener('click', () => notice.close());

const coarse = window.matchMedia('(pointer: coarse)');
function touch() {
  return coarse.matches;
}

// Sounds a short beep for a bell; bells that come together sound one after
// the other.
let audio = null;
let nextBeep = 0;
function beep() {
  try {
    audio = audio || new AudioContext();
    if (audio.state === 'suspended') {
      audio.resume();
    }
    const start = Math.max(audio.currentTime, nextBeep);
    const tone = audio.createOscillator();
    const volume = audio.createGain();
    tone.frequency.value = 880;
    volume.gain.value = 0.2;
    tone.connect(volume).connect(audio.destination);
    tone.start(start);
    tone.stop(start + 0.12);
    nextBeep = start + 0.2;
  } catch (e) {
    // No sound on this machine; the drill goes on without.
  }
}

// --- Fitting the terminal and the keypad into the visible area ---

// The font size at which the terminal's size is first measured, to be
// scaled from.
const PROBE_FONT_SIZE = 20;

// The size of the terminal's screen as rendered now.
function rendered(term) {
  const rect = term.element.querySelector('.xterm-screen').getBoundingClientRect();
  return { width: rect.width, height: rect.height };
}

// The terminal's font.
const FONT_FAMILY = 'monospace';

// The size of a character of the terminal's font at `fontSize`, measured
// as xterm.js measures it: on a canvas where the browser has OffscreenCanvas
// and the font box's metrics, else on a span of 32 of them.
function charSize(fontSize) {
  try {
    const context = new OffscreenCanvas(100, 100).getContext('2d');
    context.font = `${fontSize}px ${FONT_FAMILY}`;
    const metrics = context.measureText('W');
    if ('fontBoundingBoxAscent' in metrics && 'fontBoundingBoxDescent' in metrics) {
      return { width: metrics.width, height: metrics.fontBoundingBoxAscent + metrics.fontBoundingBoxDescent };
    }
  } catch (e) {
    // No OffscreenCanvas: the span, as xterm.js falls back to.
  }
  const probe = document.createElement('span');
  probe.style.cssText = `position: absolute; visibility: hidden; white-space: pre; font-kerning: none; line-height: normal; font-family: ${FONT_FAMILY}; font-size: ${fontSize}px`;
  probe.textContent = 'W'.repeat(32);
  document.body.appendChild(probe);
  const size = { width: probe.offsetWidth / 32, height: probe.offsetHeight };
  probe.remove();
  return size;
}

// The terminal's screen size at `fontSize`, worked out as xterm.js's
// renderer works it out from the character's size, before there is a
// terminal: a cell as wide as the character in device pixels, as high as
// it rounded up to them, the screen rounded to whole CSS pixels. So the
// place kept for the terminal is the place it then takes, to the pixel,
// whatever the fonts and the device's pixel ratio.
function estimated(fontSize) {
  const ratio = window.devicePixelRatio || 1;
  const char = charSize(fontSize);
  const cellWidth = char.width * ratio;
  const cellHeight = Math.ceil(char.height * ratio);
  return { width: Math.round(cellWidth * COLS / ratio), height: Math.round(cellHeight * ROWS / ratio) };
}

// Picks the layout and the largest font at which a terminal of `size`
// at font size `at` would, scaled, lie inside the visible area with the
// keypad beside or below it on a touch device (or the note below it
// elsewhere).
function pick(size, at) {
  const view = window.visualViewport || { width: window.innerWidth, height: window.innerHeight };
  const layouts = touch() ? ['beside', 'below'] : ['desktop'];
  let best = null;
  for (const layout of layouts) {
    stage.dataset.layout = layout;
    const controls = document.getElementById('controls').getBoundingClientRect();
    const room = layout === 'beside'
      ? { width: view.width - controls.width, height: view.height }
      : { width: view.width, height: view.height - controls.height };
    const scale = Math.min(room.width / size.width, room.height / size.height);
    const fontSize = Math.max(1, Math.floor(at * scale));
    if (!best || fontSize > best.fontSize) {
      best = { layout, room, fontSize };
    }
  }
  stage.dataset.layout = best.layout;
  return best;
}

// The terminal's font below which a phone also shows the row the drill
// waits on in large (#task-line): the task is never smaller than this.
const TASK_LINE_BELOW = 20;

// Chooses the layout and the font as pick() does, with the large task
// line beside the keypad where the terminal's font would be too small to
// read the task.
function choose(size, at) {
  stage.dataset.small = 'false';
  let best = pick(size, at);
  if (touch() && best.fontSize < TASK_LINE_BELOW) {
    stage.dataset.small = 'true';
    best = pick(size, at);
  }
  return best;
}

// Makes the chosen font size smaller while the terminal worked out at it
// would not lie inside its room, as apply() would once it is rendered: so
// that the terminal takes the size of the place kept for it.
function shrink(best) {
  for (; best.fontSize > 1; best.fontSize -= 1) {
    const size = estimated(best.fontSize);
    if (size.width <= best.room.width && size.height <= best.room.height) {
      break;
    }
  }
  return best;
}

// Gives the terminal the chosen font size, then checks it as rendered and
// makes it smaller while it does not fit.
function apply(term, best) {
  for (let fontSize = best.fontSize; ; fontSize -= 1) {
    if (term.options.fontSize !== fontSize) {
      term.options.fontSize = fontSize;
    }
    const size = rendered(term);
    if (fontSize <= 1 || (size.width <= best.room.width && size.height <= best.room.height)) {
      return;
    }
  }
}

// Fits the terminal again (a new window size, a turned device), scaling
// from its size at its present font.
function fit(term) {
  apply(term, choose(rendered(term), term.options.fontSize));
}

// --- What is typed: keys, taps on the keypad, the keyboard of a tablet ---

// What the keypad's named buttons and the page's keyboard send, as the
// terminal sends these keys.
const KEY_BYTES = {
  Enter: '\r', Backspace: '\x7f', Tab: '\t', Escape: '\x1b',
  ArrowUp: '\x1b[A', ArrowDown: '\x1b[B', ArrowRight: '\x1b[C', ArrowLeft: '\x1b[D',
};

// The bytes a key typed outside the terminal sends, or null for none.
function keyBytes(event) {
  if (event.metaKey || event.altKey) {
    return null;
  }
  if (event.ctrlKey) {
    return /^[a-z]$/i.test(event.key) ? String.fromCharCode(event.key.toUpperCase().charCodeAt(0) & 0x1f) : null;
  }
  if (KEY_BYTES[event.key]) {
    return KEY_BYTES[event.key];
  }
  return [...event.key].length === 1 ? event.key : null;
}

// The program: its JavaScript (kopfrechnen.js, which defines
// createKopfrechnen) and its module, fetched and compiled once, when the
// first start needs them: once the first screen is painted where the page
// draws it, so that neither slows it down.
let program = null;
function loadProgram() {
  program = program || Promise.all([
    new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = 'kopfrechnen.js';
      script.onload = () => resolve(globalThis.createKopfrechnen);
      script.onerror = () => reject(new Error(`${script.src} did not load`));
      document.head.appendChild(script);
    }),
    WebAssembly.compileStreaming(fetch('kopfrechnen.wasm')),
    // The record's store, opened (the old rows moved into it) before the
    // program reads it; without it the drill runs all the same, and says
    // that it keeps nothing.
    heftStoreModule().then((store) => store.database()).catch(() => {}),
  ]).catch((error) => {
    program = null;
    cannotLoad();
    throw error;
  });
  return program;
}

// Whether a program has run in this page.
let programRan = false;
const RELOADED_KEY = 'kopfrechnen.neu-geladen';

// The program could not be fetched. Before any program has run here, this
// page is most likely an old release whose files are gone from the server
// and from the stores, replaced by a new release meanwhile: it loads anew,
// once, as the new release. Otherwise, or once more, it says so.
function cannotLoad() {
  try {
    if (!programRan && window.sessionStorage.getItem(RELOADED_KEY) === null) {
      window.sessionStorage.setItem(RELOADED_KEY, '1');
      window.location.reload();
      return;
    }
  } catch (e) {
    // Without the tab's storage a reload could go round for ever.
  }
  refused('Das Kopfrechnen konnte nicht geladen werden.', 'Bitte die Seite später neu laden.');
}

// Runs a fresh instance of the program with `options` (its page, command
// line and callbacks), on the module compiled once.
function runInstance(options) {
  loadProgram().then(([createKopfrechnen, module]) => createKopfrechnen({
    ...options,
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module));
      return {};
    },
  }), () => {});
}

// The first screen of the standard drill as the program writes it, put
// into the page at build time (web/first-screen.mjs), or null.
const FIRST_SCREEN = JSON.parse(document.getElementById('first-screen').textContent);

// Starts the program in a fresh terminal, with the current child and set.
function start() {
  endedNote.hidden = true;
  if (session) {
    session.term.dispose();
  }
  const best = shrink(choose(estimated(PROBE_FONT_SIZE), PROBE_FONT_SIZE));
  const term = new Terminal({
    cols: COLS,
    rows: ROWS,
    convertEol: true,
    scrollback: 0,
    fontFamily: FONT_FAMILY,
    fontSize: best.fontSize,
    theme: {
      background: BLUE, foreground: LIGHT_AQUA, blue: BLUE, brightCyan: LIGHT_AQUA, black: BLACK, brightWhite: BRIGHT_WHITE,
    },
  });
  window.term = term;
  // Puts the terminal on the page, as large as fits, with the keyboard
  // unless the pointer is coarse: on a touch device the terminal's
  // textarea never keeps the focus.
  const show = () => {
    term.open(container);
    container.style.width = '';
    container.style.height = '';
    apply(term, best);
    term.textarea.addEventListener('focus', () => {
      if (touch()) {
        term.textarea.blur();
      }
    });
    if (!touch()) {
      term.focus();
    }
  };
  const encoder = new TextEncoder();
  const typed = [];
  let waiting = null;
  const set = currentSet;
  const learner = currentLearner;
  const args = ['--learner', learner];
  if (set !== null) {
    args.push('--tasks', set);
  }
  if (practising) {
    args.push('--practice');
  }
  const mistakes = mistakesNext;
  if (mistakes) {
    args.push('--mistakes');
    mistakesNext = false;
  }
  // The standard drill's first screen is written at once, and the
  // terminal put on the page once it holds it, so that its first frame is
  // the menu. What the program writes up to its first wait is held back:
  // the same screen, it is on the terminal already; should it differ, the
  // terminal starts over with it.
  let ahead = null;
  let drawn = Promise.resolve();
  if (FIRST_SCREEN !== null && set === null && !mistakes && !practising) {
    ahead = [];
    // Meanwhile its place is kept, so that nothing else moves.
    const size = estimated(best.fontSize);
    container.style.width = `${size.width}px`;
    container.style.height = `${size.height}px`;
    drawn = new Promise((resolve) => {
      term.write(FIRST_SCREEN, () => {
        // Unless the drill was started anew meanwhile.
        if (session.term === term) {
          show();
        }
        requestAnimationFrame(() => setTimeout(resolve));
      });
    });
  }
  const caughtUp = () => {
    if (ahead === null) {
      return;
    }
    const written = ahead;
    ahead = null;
    const decoder = new TextDecoder();
    const text = written.map((bytes) => decoder.decode(bytes, { stream: true })).join('') + decoder.decode();
    if (text !== FIRST_SCREEN) {
      term.reset();
      written.forEach((bytes) => term.write(bytes));
    }
  };
  const errors = [];
  const current = {
    term,
    ended: false,
    running: false,
    // Puts typed bytes into the queue the program reads.
    send(data) {
      if (current.ended) {
        if (data === '\r') {
          start();
        }
        return;
      }
      typed.push(...encoder.encode(data));
      if (waiting) {
        const w = waiting;
        waiting = null;
        clearTimeout(w.timer);
        w.resolve(typed.shift());
      }
    },
  };
  session = current;
  term.onData((data) => current.send(data));
  term.onBell(beep);
  term.onWriteParsed(showTextSoon);

  const page = {
    ...heftStore,
    write: (bytes) => (ahead ? ahead.push(bytes) : term.write(bytes)),
    takeByte: () => (typed.length ? typed.shift() : -1),
    nextByte: (waitMs) => new Promise((resolve) => {
      if (typed.length) {
        resolve(typed.shift());
        return;
      }
      const w = { resolve, timer: null };
      if (waitMs >= 0) {
        w.timer = setTimeout(() => {
          if (waiting === w) {
            waiting = null;
          }
          resolve(-1);
        }, waitMs);
      }
      waiting = w;
    }),
    // What the program waits for: 'choice' (a key it echoes: the menu),
    // 'key' (any key: the rating), 'answer' or 'pause'.
    waiting: (what) => {
      caughtUp();
      if (!current.running) {
        // The program took its command line: a set it runs with is
        // remembered.
        current.running = true;
        programRan = true;
        try {
          window.sessionStorage.removeItem(RELOADED_KEY);
        } catch (e) {
          // Nothing to forget.
        }
        if (session === current) {
          remember(set);
        }
        registerWorker();
      }
      stage.dataset.waiting = what;
    },
    ended: () => {
      caughtUp();
      current.ended = true;
      stage.dataset.waiting = 'ended';
      endedNote.hidden = false;
    },
  };
  // Drawn ahead, the menu takes its keys at once; they wait in the queue
  // until the program reads them.
  stage.dataset.waiting = ahead ? 'choice' : 'start';
  if (!ahead) {
    show();
  }
  drawn.then(() => runInstance({
    page,
    arguments: args,
    // What the program says on standard error once it has ended (the
    // record could not be written) is shown.
    printErr: (line) => {
      errors.push(line);
      if (current.ended && session === current) {
        refused(line);
      }
    },
    // main() has returned or waits: what it wrote up to here is caught up.
    postRun: [caughtUp],
  }));
  // The program is done without a screen: it refused its command line, the
  // set given (the standard drill starts), or the child's name. (It may
  // first await the record's store, so that main() returning is no sign.)
  page.done = () => {
    caughtUp();
    if (current.running || session !== current) {
      return;
    }
    const message = errors[0] || 'Das Kopfrechnen kann so nicht beginnen.';
    if (set !== null) {
      currentSet = null;
      remember(null);
      showInAddress(null);
      refused(message, 'Es gilt das normale Kopfrechnen.');
      start();
    } else if (learner !== DEFAULT_LEARNER) {
      setLearner(DEFAULT_LEARNER);
      refused(message, `Es übt: ${DEFAULT_LEARNER}.`);
      start();
    } else {
      refused(message);
    }
  };
}

// Runs the program without a terminal, for what it prints and then ends:
// the report, removing a child's rows, taking in other devices' rows
// (`files`: their names and texts), checking a name. Resolves to its
// standard output and standard error, as lines, once it has ended (it may
// await the record's store on the way).
function runProgram(args, files = new Map()) {
  return new Promise((resolve) => {
    const out = [];
    const err = [];
    runInstance({
      page: {
        ...heftStore,
        datei: (name) => (files.has(name) ? files.get(name) : null),
        write() {},
        takeByte: () => -1,
        nextByte: () => new Promise(() => {}),
        waiting() {},
        ended() {},
        done: () => resolve({ out, err }),
      },
      arguments: args,
      print: (line) => out.push(line),
      printErr: (line) => err.push(line),
      onAbort: (what) => resolve({ out, err: [...err, String(what)] }),
    });
  });
}

// What heft.js needs of the page.
const pageApi = {
  runProgram,
  learners,
  current: () => currentLearner,
  record: async () => (await heftStoreModule()).wholeFile(),
  hasRecord: async () => (await heftStoreModule()).hasRows(),
  room: async () => (await heftStoreModule()).room(),
  switchTo(name) {
    setLearner(name);
    start();
  },
  removed(name) {
    const was = currentLearner;
    dropLearner(name);
    if (currentLearner !== was) {
      start();
    }
  },
};

// The rows of the screen as text, for screen readers: a row is rewritten
// only when it has changed, so that a reader announces what is new.
function showText(term) {
  while (screenText.children.length < ROWS) {
    screenText.appendChild(document.createElement('div'));
  }
  const buffer = term.buffer.active;
  for (let r = 0; r < ROWS; r++) {
    const line = buffer.getLine(buffer.viewportY + r);
    const text = line ? line.translateToString(true) : '';
    const row = screenText.children[r];
    if (row.textContent !== text) {
      row.textContent = text;
    }
  }
}

// The large task line (on a phone): the row the cursor stands in, where
// the drill waits for an answer (the task and what is typed), and the row
// before it once it has its verdict; read from the terminal's buffer, so
// that it never differs from the screen, each run of blanks one blank.
const taskLine = document.getElementById('task-line');
function showTaskLine(term) {
  const buffer = term.buffer.active;
  const text = (row) => {
    const line = row >= 0 ? buffer.getLine(buffer.viewportY + row) : null;
    return line ? line.translateToString(true).trim().replace(/ +/g, ' ') : '';
  };
  const done = text(buffer.cursorY - 1);
  const now = /sehr gut|falsch/.test(done) ? done : '';
  if (taskLine.firstChild.textContent !== now) {
    taskLine.firstChild.textContent = now;
  }
  if (taskLine.lastChild.textContent !== text(buffer.cursorY)) {
    taskLine.lastChild.textContent = text(buffer.cursorY);
  }
}

// Shows the rows as text once the frame with what was written is painted:
// a reader announces it as soon, and the frame is not held up.
let textPending = false;
function showTextSoon() {
  if (!textPending) {
    textPending = true;
    requestAnimationFrame(() => setTimeout(() => {
      textPending = false;
      showText(session.term);
      showTaskLine(session.term);
    }));
  }
}

// The keypad: a tap sends its key's bytes, as the key would. A button
// takes no focus, so keys typed afterwards still reach the page.
keypad.addEventListener('pointerdown', (event) => event.preventDefault());
// A tapped button lights up for a moment.
keypad.addEventListener('click', (event) => {
  const button = event.target.closest('button');
  if (button && session) {
    session.send(button.dataset.send || KEY_BYTES[button.dataset.key]);
    button.classList.add('pressed');
    setTimeout(() => button.classList.remove('pressed'), 150);
  }
});

// On a touch device a tap on the terminal does not reach it, so that it
// does not take the focus and bring up the soft keyboard.
for (const type of ['pointerdown', 'mousedown', 'touchstart']) {
  container.addEventListener(type, (event) => {
    if (touch()) {
      event.stopPropagation();
      if (type === 'mousedown') {
        event.preventDefault();
      }
    }
  }, { capture: true });
}

// Whether one of the page's dialogs is open: it has the keyboard then.
function dialogOpen() {
  return document.querySelector('dialog[open]') !== null;
}

// A key typed while the terminal does not have the focus (a tablet's
// keyboard, with nothing focused) goes to the program all the same.
document.addEventListener('keydown', (event) => {
  if (!session || event.target === session.term.textarea || event.defaultPrevented || dialogOpen()) {
    return;
  }
  const bytes = keyBytes(event);
  if (bytes !== null) {
    event.preventDefault();
    session.send(bytes);
  }
});

// With a fine pointer, a click anywhere gives the terminal the keyboard
// back.
document.addEventListener('pointerup', (event) => {
  if (session && !touch() && event.target !== again && !dialogOpen() && !event.target.closest('#tools')) {
    session.term.focus();
  }
});

// Back from a dialog, the terminal has the keyboard again.
for (const dialog of document.querySelectorAll('dialog')) {
  dialog.addEventListener('close', () => {
    if (session && !touch() && !dialogOpen()) {
      session.term.focus();
    }
  });
}

// The settings dialog, loaded the first time it is opened. Applying a set
// or going back to the standard drill starts the drill anew.
document.getElementById('open-settings').addEventListener('click', async () => {
  const { openSettings } = await import('./settings.js');
  openSettings({
    current: currentSet,
    stored,
    store,
    apply(code) {
      currentSet = code;
      showInAddress(code);
      start();
    },
    standard() {
      currentSet = null;
      remember(null);
      showInAddress(null);
      start();
    },
  });
});

// The children, the record, and the mistakes again.
document.getElementById('learner').addEventListener('click', async () => {
  const { openLearners } = await import('./heft.js');
  openLearners(pageApi);
});
document.getElementById('open-heft').addEventListener('click', async () => {
  const { openHeft } = await import('./heft.js');
  openHeft(pageApi);
});
document.getElementById('practise-mistakes').addEventListener('click', () => {
  mistakesNext = true;
  start();
});
document.getElementById('practise').addEventListener('click', (event) => {
  practising = true;
  event.currentTarget.setAttribute('aria-pressed', 'true');
  start();
});

// A link with another set, opened in this page: the drill starts anew with
// it.
window.addEventListener('hashchange', () => {
  const linked = linkedSet();
  if (linked !== null && linked !== currentSet) {
    currentSet = linked;
    start();
  }
});

// A new window size, a turned device, a changed pointer: fit again, in the
// next frame, once the visible area has its new size.
let refitting = 0;
const refit = () => {
  cancelAnimationFrame(refitting);
  refitting = requestAnimationFrame(() => session && session.term.element && fit(session.term));
};
window.addEventListener('resize', refit);
window.addEventListener('orientationchange', refit);
if (window.visualViewport) {
  window.visualViewport.addEventListener('resize', refit);
}
coarse.addEventListener('change', refit);
again.addEventListener('click', start);
showLearner();
start();

// The service worker keeps the site for visits without a network. It is
// registered a second after the first menu shows, so that its storing of
// the site does not slow down the first menu. The page's other modules
// are loaded then too: a page still open when a new release takes over
// never needs a file of its own release again, which the new release's
// store and server no longer have.
let workerRegistered = false;
function registerWorker() {
  if (workerRegistered) {
    return;
  }
  workerRegistered = true;
  setTimeout(() => {
    import('./settings.js').catch(() => {});
    import('./heft.js').catch(() => {});
    heftStoreModule().catch(() => {});
    if ('serviceWorker' in navigator) {
      navigator.serviceWorker.register('sw.js').catch(() => {});
    }
  }, 1000);
}
