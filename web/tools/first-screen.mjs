// Puts the drill's first screen into the page at build time: the bytes the
// program itself writes before its first wait when the page starts it as
// it starts the standard drill (a child's name, no set), captured from the
// built module run in Node with the page's calls. main.js draws them as
// soon as the terminal is there, before the program has started, and the
// program's own first write then finds them on the screen.
//
// Usage: node tools/first-screen.mjs kopfrechnen.js kopfrechnen.wasm index.html OUT
// The page's <script type="application/json" id="first-screen"> gets the
// screen as a JSON string.
import fs from 'node:fs';
import { programPage } from '../session.js';

const [js, wasm, page, out] = process.argv.slice(2);
// The module's JavaScript is built for the web; `window` is all it asks of
// one before it runs.
const createKopfrechnen = new Function('window', `${fs.readFileSync(js, 'utf8')}\nreturn createKopfrechnen;`)(globalThis);
const module = await WebAssembly.compile(fs.readFileSync(wasm));

const written = [];
const screen = await new Promise((resolve, reject) => {
  createKopfrechnen({
    // The page's own contract (session.js), with an empty record: the
    // standard drill reads none before its menu.
    page: programPage({
      store: { heftTeil: async () => null, heftAnhaengen: async () => '' },
      write: (bytes) => written.push(Buffer.from(bytes)),
      waiting: (what) => (what === 'choice' ? resolve(Buffer.concat(written).toString('utf8'))
        : reject(new Error(`the program first waits for "${what}", not for the menu's key`))),
      ended: () => reject(new Error('the program ended before its menu')),
    }),
    arguments: ['--learner', 'Kind'],
    print: () => {},
    printErr: (line) => process.stderr.write(`kopfrechnen: ${line}\n`),
    postRun: [() => reject(new Error('the program returned before its menu'))],
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module), reject);
      return {};
    },
  });
});

const element = /(<script type="application\/json" id="first-screen">)[^<]*(<\/script>)/;
const html = fs.readFileSync(page, 'utf8');
if (!element.test(html)) {
  throw new Error(`${page} has no <script type="application/json" id="first-screen">`);
}
// As JSON, with "<" escaped so that nothing in it can end the element.
const json = JSON.stringify(screen).replace(/</g, '\\u003c');
fs.writeFileSync(out, html.replace(element, (_, open, close) => `${open}${json}${close}`));
process.exit(0);
