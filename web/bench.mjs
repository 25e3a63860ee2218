// Figures of the web edition for scripts/bench: the size of the site, and
// the time from opening the page to the menu on screen in headless
// Chromium, over a few loads. Asserts nothing.
import fs from 'node:fs';
import path from 'node:path';
import { SITE, openDrill, startBrowser } from './test/page.mjs';

const LOADS = 5;
let bytes = 0;
for (const name of fs.readdirSync(SITE)) {
  bytes += fs.statSync(path.join(SITE, name)).size;
}
const env = await startBrowser();
const times = [];
for (let i = 0; i < LOADS; i++) {
  const start = Date.now();
  const screen = await openDrill(env);
  times.push(Date.now() - start);
  await screen.page.close();
}
await env.close();
times.sort((a, b) => a - b);
console.log(`web site: ${(bytes / 1024).toFixed(0)} KB; open to menu: median ${times[LOADS >> 1]} ms, `
  + `fastest ${times[0]} ms, slowest ${times[LOADS - 1]} ms (${LOADS} loads)`);
