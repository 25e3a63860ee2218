// The web edition as an app: installable, working offline after one visit,
// and updated by a new release no later than on the second load.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { SITE, openDrill, startBrowser } from './page.mjs';
import { serve } from '../serve.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);
let env;
before(async () => { env = await startBrowser(); });
after(async () => { await env.close(); });

// Waits until the site's service worker controls the page and has made its
// store; resolves to the names of the page's stores.
async function stored(s) {
  await s.page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  return s.page.evaluate(async () => (await caches.keys()).filter((name) => name.startsWith('kopfrechnen-')));
}

test('Chromium finds the page installable, with its icons in their sizes', async () => {
  const s = await openDrill(env);
  await stored(s);
  const client = await s.page.createCDPSession();
  const { installabilityErrors } = await client.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  const manifest = JSON.parse(fs.readFileSync(path.join(SITE, 'manifest.webmanifest'), 'utf8'));
  assert.equal(manifest.name, 'Kopfrechnen');
  assert.equal(manifest.lang, 'de');
  assert.equal(manifest.display, 'standalone');
  assert.equal(manifest.start_url, './');
  assert.equal(manifest.scope, './');
  const purposes = [];
  for (const icon of manifest.icons) {
    const png = fs.readFileSync(path.join(SITE, icon.src));
    // The width and height in the PNG's header.
    assert.equal(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`, icon.sizes, icon.src);
    purposes.push(`${icon.sizes} ${icon.purpose}`);
  }
  assert.deepEqual(purposes, ['192x192 any', '512x512 any', '512x512 maskable']);
  const csp = await s.page.$eval('meta[http-equiv="Content-Security-Policy"]', (m) => m.content);
  assert.match(csp, /default-src 'self'/);
  await s.page.close();
});

test('after one visit the drill opens and runs a whole series offline', async () => {
  const s = await openDrill(env);
  await stored(s);
  await s.page.setOfflineMode(true);
  await s.page.reload();
  await s.countBells();
  await s.waitMenu();
  await s.type('a');
  await s.answerSeries(8);
  await s.waitText(14, 10, 'deine Bewertung: 5     bravo');
  assert.deepEqual(s.errors, []);
  await s.page.close();
});

test('a new release is served no later than on the second load', async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kopfrechnen-site-'));
  fs.cpSync(SITE, folder, { recursive: true });
  const { server, url } = await serve(folder);
  try {
    const s = await openDrill(env, { url });
    const [first] = await stored(s);
    const title = () => s.page.evaluate(() => document.title);
    assert.equal(await title(), 'Kopfrechnen');

    // The next release: a changed page, and its worker made anew.
    const index = path.join(folder, 'index.html');
    fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<title>Kopfrechnen</title>', '<title>Kopfrechnen neu</title>'));
    execFileSync('cmake', [`-DSITE=${folder}`, `-DKOPFRECHNEN_WORKER_TEMPLATE=${path.resolve(here, '../sw.js.in')}`,
      '-P', path.resolve(here, '../../cmake/web-worker.cmake')], { stdio: 'ignore' });

    // The first load after it may still be the old release; it brings the
    // new worker, which replaces the old store.
    await s.page.reload();
    await s.waitMenu();
    await s.page.waitForFunction(async (old) => {
      const names = await caches.keys();
      return names.length === 1 && names[0] !== old;
    }, {}, first);
    await s.page.reload();
    await s.waitMenu();
    assert.equal(await title(), 'Kopfrechnen neu');
    await s.page.close();
  } finally {
    await new Promise((resolve) => server.close(resolve));
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
