// The web edition's pictures for the README, taken in headless Chromium by
// scripts/pictures: the menu on a desktop (doc/web-desktop.png) and a series
// on a tablet with its keypad (doc/web-tablet.png). Both with a German
// voice of the device, as Windows and Apple's systems have one, so that
// "Vorlesen" is among the tools.
import path from 'node:path';
import { ANNA, openDrill, solve, standInVoice, startBrowser } from '../test/page.mjs';

const doc = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../doc');
const env = await startBrowser();
const voice = standInVoice([ANNA]);

// Opens the drill with `options`, once "Vorlesen" shows.
async function open(options) {
  const s = await openDrill(env, { ...options, prepare: voice });
  await s.page.waitForSelector('#vorlesen:not([hidden])');
  return s;
}

const desktop = await open({ viewport: { width: 1280, height: 800 } });
await desktop.page.screenshot({ path: `${doc}/web-desktop.png` });
console.log('pictures: wrote doc/web-desktop.png');
await desktop.page.close();

// Three tasks answered by taps, the fourth half typed.
const tablet = await open({ device: 'iPad' });
await tablet.tap('Addition');
for (let k = 1; k <= 3; k++) {
  const task = await tablet.waitTask(k);
  for (const digit of String(solve(task) + (k === 2 ? 1 : 0))) {
    await tablet.tap(digit);
  }
  await tablet.tap('OK');
  await tablet.waitText(k, k === 2 ? 55 : 30, k === 2 ? 'falsch' : 'sehr gut');
}
const fourth = await tablet.waitTask(4);
await tablet.tap(String(solve(fourth))[0]);
await tablet.waitText(4, 23, String(solve(fourth))[0]);
await tablet.page.screenshot({ path: `${doc}/web-tablet.png` });
console.log('pictures: wrote doc/web-tablet.png');
await tablet.page.close();
await env.close();
