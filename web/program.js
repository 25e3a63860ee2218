// Loading the program: its JavaScript (kopfrechnen.js, which defines
// createKopfrechnen) and its module (kopfrechnen.wasm), fetched and
// compiled once for every instance the page runs (a session's in the
// terminal, one without a terminal for what the program prints, and the
// one that answers the page's questions).

let program = null;
// Whether a program has run in this page.
let programRan = false;
const RELOADED_KEY = 'kopfrechnen.neu-geladen';
// What the page does when the program cannot be loaded, given by the page.
let failed = () => {};

// Says what the page does should the program not load: `then(message,
// next)` tells the grown-up.
export function whenCannotLoad(then) {
  failed = then;
}

// The program's JavaScript and its module, by the names the site gives
// them.
const SCRIPT = 'kopfrechnen.js';
const MODULE = 'kopfrechnen.wasm';

// The program's script, run, and its module, compiled.
let loaded = null;

// Starts fetching the program, once, before anything needs it: its script
// runs as soon as it is here (it only defines createKopfrechnen), and its
// module is compiled as its bytes come in. The page calls it first thing,
// so that the program is there by the time the child presses the first key.
export function fetchProgram() {
  loaded = loaded || Promise.all([
    new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = SCRIPT;
      script.onload = () => resolve(globalThis.createKopfrechnen);
      script.onerror = () => reject(new Error(`${script.src} did not load`));
      document.head.appendChild(script);
    }),
    WebAssembly.compileStreaming(fetch(MODULE)),
  ]);
  loaded.catch(() => {});
  return loaded;
}

// The program, fetched and compiled once, for every start.
export function loadProgram() {
  program = program || fetchProgram().catch((error) => {
    program = null;
    loaded = null;
    cannotLoad();
    throw error;
  });
  return program;
}

// The program has taken its command line and runs: a reload is no longer
// the way out of a failed load.
export function programRuns() {
  programRan = true;
  try {
    window.sessionStorage.removeItem(RELOADED_KEY);
  } catch (e) {
    // Nothing to forget.
  }
}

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
  failed('Das Kopfrechnen konnte nicht geladen werden.', 'Bitte die Seite später neu laden.');
}

// A fresh instance of the program with `options` (its page, command line
// and callbacks), on the module compiled once: resolves to it once it has
// started.
function instance(options) {
  return loadProgram().then(([createKopfrechnen, module]) => createKopfrechnen({
    ...options,
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(module, imports).then((made) => receive(made, module));
      return {};
    },
  }));
}

// Runs a fresh instance of the program with `options`.
export function runInstance(options) {
  instance(options).catch(() => {});
}

// The instance that answers the page's questions, made once when first
// asked: it runs no drill.
let answering = null;

// The program's answer to `question` (src/seite/seite.h: "wortschatz",
// "plan CODE", "qr TEXT"), as the object its JSON is: the page calls the
// program's export kopfrechnen_seite(question) for it.
export async function askProgram(question) {
  if (!answering) {
    answering = instance({ page: {}, noInitialRun: true });
    answering.catch(() => { answering = null; });
  }
  const program = await answering;
  return JSON.parse(program.ccall('kopfrechnen_seite', 'string', ['string'], [question]));
}
