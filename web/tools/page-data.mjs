// Puts into the page at build time what it takes from the program: the
// drill's first screen, the bytes the program itself writes before its
// first wait when the page starts it as it starts the standard drill (a
// child's name, no set), and the program's vocabulary (its answer to
// "wortschatz": the menu's keys, the operations and the rules of a set),
// both from the built module run in Node with the page's calls. main.js
// draws the first screen as soon as the terminal is there, before the
// program has started, and the program's own first write then finds it on
// the screen; the keypad's menu keys, the settings dialog and read-aloud
// are made from the vocabulary.
//
// Usage: node tools/page-data.mjs kopfrechnen.js kopfrechnen.wasm index.html OUT
// The page's <script type="application/json"> elements "first-screen" and
// "wortschatz" get the screen as a JSON string and the vocabulary as JSON.
import fs from 'node:fs';
import { programPage } from '../session.js';

const [js, wasm, page, out] = process.argv.slice(2);
// The module's JavaScript is built for the web; `window` is all it asks of
// one before it runs.
const createKopfrechnen = new Function('window', `${fs.readFileSync(js, 'utf8')}\nreturn createKopfrechnen;`)(globalThis);
const module = await WebAssembly.compile(fs.readFileSync(wasm));
const instantiateWasm = (reject) => (imports, receive) => {
  WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module), reject);
  return {};
};

const written = [];
const screen = await new Promise((resolve, reject) => {
  createKopfrechnen({
    // The page's own contract (session.js), with an empty record: the
    // standard drill reads none before its menu.
    page: programPage({
      store: { recordPiece: async () => -1, recordAppend: async () => '' },
      write: (bytes) => written.push(Buffer.from(bytes)),
      waiting: (what) => (what === 'choice' ? resolve(Buffer.concat(written).toString('utf8'))
        : reject(new Error(`the program first waits for "${what}", not for the menu's key`))),
      ended: () => reject(new Error('the program ended before its menu')),
    }),
    arguments: ['--learner', 'Kind'],
    print: () => {},
    printErr: (line) => process.stderr.write(`kopfrechnen: ${line}\n`),
    postRun: [() => reject(new Error('the program returned before its menu'))],
    instantiateWasm: instantiateWasm(reject),
  });
});

// An instance that runs no drill answers the question, as the page's own
// do (program.js).
const program = await createKopfrechnen({ page: {}, noInitialRun: true, instantiateWasm: instantiateWasm(() => {}) });
const vocabulary = JSON.parse(program.ccall('kopfrechnen_seite', 'string', ['string'], ['wortschatz']));
if (!Array.isArray(vocabulary.menue) || !Array.isArray(vocabulary.rechenarten)) {
  throw new Error(`the program's vocabulary has no menue and rechenarten: ${JSON.stringify(vocabulary)}`);
}

let html = fs.readFileSync(page, 'utf8');
// Each as JSON, with "<" escaped so that nothing in it can end the element.
for (const [id, value] of [['first-screen', screen], ['wortschatz', vocabulary]]) {
  const element = new RegExp(`(<script type="application/json" id="${id}">)[^<]*(</script>)`);
  if (!element.test(html)) {
    throw new Error(`${page} has no <script type="application/json" id="${id}">`);
  }
  const json = JSON.stringify(value).replace(/</g, '\\u003c');
  html = html.replace(element, (_, open, close) => `${open}${json}${close}`);
}
fs.writeFileSync(out, html);
process.exit(0);
