// One start of the drill: a fresh 60 x 25 terminal and a fresh instance of
// the program, the queue of what is typed, the drill's first screen drawn
// ahead, and the one contract between the page and the program: the
// object `page` that programPage() makes, for a session, for a run without
// a terminal, and for what tools/page-data.mjs takes from the program at
// build time. Its names, each with what it does, are listed there alone.

import { COLS, ROWS, FONT_FAMILY, apply, estimated, touch } from './layout.js';
import { runInstance } from './program.js';

// The drill's colours as the Windows console has them, as the terminal's
// own: "color 1B", blue behind light aqua (12.8 : 1), and the farewell's
// "0F", bright white on black; the first screen, which is not cleared,
// stands on blue like every later one.
const BLUE = '#000080';
const LIGHT_AQUA = '#00ffff';
const BLACK = '#000000';
const BRIGHT_WHITE = '#ffffff';

// The bytes typed, in the order typed, for the program to read; a read
// that finds none waits for the next, or for `waitMs` (-1: as long as it
// takes).
export class Queue {
  constructor() {
    this.bytes = [];
    this.waiting = null;
    this.encoder = new TextEncoder();
  }

  // Puts the UTF-8 bytes of `text` at the end, and hands the first to a
  // read waiting for it.
  push(text) {
    this.bytes.push(...this.encoder.encode(text));
    if (this.waiting) {
      const w = this.waiting;
      this.waiting = null;
      clearTimeout(w.timer);
      w.resolve(this.bytes.shift());
    }
  }

  // The next byte, or -1 if none has been typed.
  take() {
    return this.bytes.length ? this.bytes.shift() : -1;
  }

  // Resolves to the next byte, or to -1 once `waitMs` have passed.
  next(waitMs) {
    return new Promise((resolve) => {
      if (this.bytes.length) {
        resolve(this.bytes.shift());
        return;
      }
      const w = { resolve, timer: null };
      if (waitMs >= 0) {
        w.timer = setTimeout(() => {
          if (this.waiting === w) {
            this.waiting = null;
          }
          resolve(-1);
        }, waitMs);
      }
      this.waiting = w;
    });
  }
}

// The object `page` the program calls, made of what the page gives:
// `queue` the bytes typed (none is ever typed where it is left out); the
// others are told what the program does, as the names below say; `store`
// has the record's calls (web/heft-store.js); `files` the files given by
// name (Blobs); `made` takes the files the program makes (a worksheet), by
// name, where it is given.
export function programPage({
  queue = new Queue(), write = () => {}, waiting = () => {}, tell = () => {}, ended = () => {}, done = () => {},
  store = {}, files = new Map(), made = null,
}) {
  return {
    // The record's store, for src/datei/datei_web.cpp: each call answered
    // by `store` for this page, which reads the rows on its own; `into` and
    // `bytes` are views of the program's memory.
    // The next bytes of the record's rows into `into`, from their start
    // when `fromStart`: how many, -1 after the last, or why they cannot be
    // read.
    recordPiece(fromStart, into) {
      return store.recordPiece.call(this, fromStart, into);
    },
    // Adds a row (its text): "" or why it was not kept.
    recordAppend(row) {
      return store.recordAppend.call(this, row);
    },
    // For a rewrite: takes the store's lock, held until recordReplace(),
    // and begins the new record beside the old.
    recordLock() {
      return store.recordLock.call(this);
    },
    // The next bytes of the new record's rows, taken before it resolves.
    recordWrite(bytes) {
      return store.recordWrite.call(this, bytes);
    },
    // With `commit`, puts the new record in place of the old in one step,
    // else drops it; gives the lock back: "" or why not (nothing changed).
    recordReplace(commit) {
      return store.recordReplace.call(this, commit);
    },
    // The next bytes of the file `name` the grown-up chose (`--import
    // NAME`) into `into`, from its start when `fromStart`: how many, -1
    // after its last, why it cannot be read, or -3 where no file of that
    // name was given.
    chosenFilePiece(name, fromStart, into) {
      return files.has(name) ? store.filePiece.call(this, files.get(name), fromStart, into) : -3;
    },
    // Takes the bytes of a file the program made (a worksheet); false
    // where the page keeps none.
    saveFile: (name, bytes) => {
      if (!made) {
        return false;
      }
      made.set(name, bytes);
      return true;
    },
    // The bytes for the terminal, as the program flushes them.
    write,
    // The next byte typed, or -1 when none waits.
    takeByte: () => queue.take(),
    // Resolves to the next byte typed, or to -1 after `waitMs` (-1: as
    // long as it takes).
    nextByte: (waitMs) => queue.next(waitMs),
    // What the program waits for: 'choice' (a key it echoes: the menu),
    // 'key' (any key: the rating), 'answer' or 'pause'.
    waiting,
    // What the screen now says, as an object: the menu, a task, a verdict,
    // the right task to copy, the rating, the end (src/drill/drill.h lists
    // them and their fields above erzaehlen()), for read-aloud and the
    // keypad.
    tell,
    // The drill has ended (its farewell's pause is over).
    ended,
    // The program has done what it was asked without a screen.
    done,
  };
}

// Runs the program without a terminal, for what it prints and then ends:
// the report, removing a child's rows, taking in other devices' rows
// (`files`: their names and Blobs), checking a name, a worksheet.
// Resolves to its standard output and standard error, as lines, and the
// files it made (`made`, by name), once it has ended (it may await the
// record's store on the way).
export function runProgram(args, store, files = new Map()) {
  return new Promise((resolve) => {
    const out = [];
    const err = [];
    const made = new Map();
    runInstance({
      page: programPage({ store, files, made, done: () => resolve({ out, err, made }) }),
      arguments: args,
      print: (line) => out.push(line),
      printErr: (line) => err.push(line),
      onAbort: (what) => resolve({ out, err: [...err, String(what)], made }),
    });
  });
}

// A start of the drill in `container`, at the layout `best` (layout.js),
// with the program's command line `args`. `firstScreen` is the screen the
// program will write first, to be drawn ahead, or null. Tells `on`:
// shown() once the terminal is on the page, running() once the program
// has taken its command line, waiting(what), tell(event) for what the
// screen now says, ended(), refused(errors) when it is done without a
// screen, error(line) for a line on standard error once it has ended,
// bell() and written() after each write; again() for Enter once it has
// ended.
export class Session {
  constructor({ container, best, args, firstScreen, store, on }) {
    this.ended = false;
    this.running = false;
    this.queue = new Queue();
    this.term = new globalThis.Terminal({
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
    const term = this.term;
    this.on = on;
    this.term.onData((data) => this.send(data));
    this.term.onBell(() => on.bell());
    this.term.onWriteParsed(() => on.written());

    // Puts the terminal on the page, as large as fits, with the keyboard
    // unless the pointer is coarse: on a touch device the terminal's
    // textarea never keeps the focus.
    const show = () => {
      term.open(container);
      container.style.width = '';
      container.style.height = '';
      apply(term, best);
      on.shown();
      term.textarea.addEventListener('focus', () => {
        if (touch()) {
          term.textarea.blur();
        }
      });
      // The keyboard comes once the first frame is painted: what is typed
      // meanwhile reaches the page, and from there the program.
      requestAnimationFrame(() => requestAnimationFrame(() => {
        if (!touch() && !this.disposed) {
          term.focus();
        }
      }));
    };

    // The first screen is written at once, and the terminal put on the
    // page once it holds it, so that its first frame is the menu. What the
    // program writes up to its first wait is held back: the same screen,
    // it is on the terminal already; should it differ, the terminal starts
    // over with it.
    this.ahead = null;
    let drawn = Promise.resolve();
    if (firstScreen !== null) {
      this.ahead = [];
      this.firstScreen = firstScreen;
      // Meanwhile its place is kept, so that nothing else moves.
      const size = estimated(best.fontSize);
      container.style.width = `${size.width}px`;
      container.style.height = `${size.height}px`;
      drawn = new Promise((resolve) => {
        term.write(firstScreen, () => {
          // Unless the drill was started anew meanwhile.
          if (!this.disposed) {
            show();
          }
          requestAnimationFrame(() => setTimeout(resolve));
        });
      });
    } else {
      show();
    }

    const errors = [];
    const page = programPage({
      queue: this.queue,
      store,
      write: (bytes) => (this.ahead ? this.ahead.push(bytes) : term.write(bytes)),
      waiting: (what) => {
        this.caughtUp();
        if (!this.running) {
          this.running = true;
          on.running();
        }
        on.waiting(what);
      },
      tell: (event) => on.tell(event),
      ended: () => {
        this.caughtUp();
        this.ended = true;
        on.ended();
      },
      // The program is done without a screen: it refused its command
      // line. (It may first await the record's store, so that main()
      // returning is no sign.)
      done: () => {
        this.caughtUp();
        if (!this.running && !this.disposed) {
          on.refused(errors);
        }
      },
    });
    drawn.then(() => runInstance({
      page,
      arguments: args,
      // What the program says on standard error once it has ended (the
      // record could not be written) is shown.
      printErr: (line) => {
        errors.push(line);
        if (this.ended && !this.disposed) {
          on.error(line);
        }
      },
      // main() has returned or waits: what it wrote up to here is caught up.
      postRun: [() => this.caughtUp()],
    }));
  }

  // Whether the first screen is drawn ahead: the menu then takes its keys
  // at once; they wait in the queue until the program reads them.
  get drawnAhead() {
    return this.ahead !== null;
  }

  // The program's first writes, held back while the first screen drawn
  // ahead stood for them, are put on the terminal should they differ.
  caughtUp() {
    if (this.ahead === null) {
      return;
    }
    const written = this.ahead;
    this.ahead = null;
    const decoder = new TextDecoder();
    const text = written.map((bytes) => decoder.decode(bytes, { stream: true })).join('') + decoder.decode();
    if (text !== this.firstScreen) {
      this.term.reset();
      written.forEach((bytes) => this.term.write(bytes));
    }
  }

  // Puts typed bytes into the queue the program reads; once it has ended,
  // Enter starts the drill again.
  send(data) {
    if (this.ended) {
      if (data === '\r') {
        this.on.again();
      }
      return;
    }
    this.queue.push(data);
  }

  // Takes the terminal off the page: the drill starts anew.
  dispose() {
    this.disposed = true;
    this.term.dispose();
  }
}
