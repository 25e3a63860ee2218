// The web edition as an app: installable, working offline after one visit,
// and updated by a new release no later than on the second load; its files
// named by their content, stored by the worker from what the first visit
// fetched, and a new release's store holding nothing of the old one.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { CONTENT_NAMED, SITE, chromiumOnly, named, openDrill, startBrowser } from './page.mjs';
import { serve } from '../tools/serve.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);
let env;
before(async () => { env = await startBrowser(); });
after(async () => { await env.close(); });

// Finishes a site folder changed by hand as a release is finished: its
// files named by their content anew and its worker made anew.
function finish(folder) {
  execFileSync('cmake', [`-DSITE=${folder}`, `-DKOPFRECHNEN_WORKER_TEMPLATE=${path.resolve(here, '../sw.js.in')}`,
    '-P', path.resolve(here, '../../cmake/web-worker.cmake')], { stdio: 'ignore' });
}

// A copy of the built site in a scratch folder, served on a port of its
// own, with a log of every request and its status; `close` removes it.
async function copySite() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kopfrechnen-site-'));
  fs.cpSync(SITE, folder, { recursive: true });
  const { server, url } = await serve(folder);
  const log = [];
  server.on('request', (request, response) => {
    response.on('finish', () => log.push({ path: new URL(request.url, url).pathname.slice(1), status: response.statusCode }));
  });
  return {
    folder,
    url,
    log,
    async close() {
      await new Promise((resolve) => server.close(resolve));
      fs.rmSync(folder, { recursive: true, force: true });
    },
  };
}

// The files that keep their names; every other file of a site is named by
// its content.
const PLAIN = /^(index\.html|manifest\.webmanifest|sw\.js|.*\.txt)$/;
// The SHA-256 of a file, in hex.
const sha256 = (file) => crypto.createHash('sha256').update(fs.readFileSync(file)).digest('hex');

// Loads the page again and waits until the new release's worker has put
// its store in the place of the store `old`.
async function reloadForNewStore(s, old) {
  await s.page.reload();
  await s.waitMenu();
  await s.page.waitForFunction(async (name) => {
    const names = await caches.keys();
    return names.length === 1 && names[0] !== name;
  }, {}, old);
}

// Waits until the site's service worker controls the page and has made its
// store; resolves to the names of the page's stores.
async function stored(s) {
  await s.page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  return s.page.evaluate(async () => (await caches.keys()).filter((name) => name.startsWith('kopfrechnen-')));
}

test('Chromium finds the page installable, with its icons in their sizes',
  chromiumOnly('its check of a web app\'s installability (Page.getInstallabilityErrors)'), async () => {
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
    finish(folder);

    // The first load after it may still be the old release; it brings the
    // new worker, which replaces the old store.
    await reloadForNewStore(s, first);
    await s.page.reload();
    await s.waitMenu();
    assert.equal(await title(), 'Kopfrechnen neu');
    await s.page.close();
  } finally {
    await new Promise((resolve) => server.close(resolve));
    fs.rmSync(folder, { recursive: true, force: true });
  }
});

test('every file the page loads is named by its content, and the worker stores what the first visit fetched without fetching it again', async () => {
  const site = await copySite();
  const context = await env.browser.createBrowserContext();
  try {
    for (const file of fs.readdirSync(site.folder).filter((f) => !/\.(gz|br)$/.test(f) && !PLAIN.test(f))) {
      const m = file.match(CONTENT_NAMED);
      assert.ok(m, `${file} is named by its content`);
      assert.ok(sha256(path.join(site.folder, file)).startsWith(m[2]), `${file}: its hash`);
    }
    const s = await openDrill(env, { url: site.url, context });
    await stored(s);
    // The dialogs load their files too.
    await s.page.click('#open-settings');
    await s.page.waitForSelector('#settings[open]');
    await s.page.click('#settings-close');
    await s.page.click('#open-heft');
    await s.page.waitForSelector('#heft-view[open]:not([aria-busy])');
    await s.page.click('#heft-close');
    await s.type('a');
    await s.waitTask(1);
    // A data: address is no file of the site's and never fetched (Firefox
    // gives the marker of a <summary> a font of its own that way).
    for (const url of s.requests.filter((u) => !u.startsWith('data:'))) {
      const name = new URL(url).pathname.slice(1);
      assert.ok(name === '' || PLAIN.test(name) || CONTENT_NAMED.test(name), `${name} is named by its content`);
      assert.ok(fs.existsSync(path.join(site.folder, name)), `${name} is there`);
    }
    // Each file came from the server whole once: the worker's install took
    // the named files from the HTTP cache, and asked for the page again,
    // which was answered 304.
    const whole = site.log.filter((r) => r.status === 200).map((r) => r.path);
    assert.deepEqual(whole.filter((p, i) => whole.indexOf(p) !== i), [], site.log.map((r) => `${r.status} ${r.path}`).join('\n'));
    assert.ok(site.log.some((r) => r.path === '' && r.status === 304), 'the page asked for again');
    assert.deepEqual(s.errors, []);
  } finally {
    await context.close();
    await site.close();
  }
});

test('a second release\'s worker stores its own files, nothing of the first, and the next load is all of it', async () => {
  const site = await copySite();
  const context = await env.browser.createBrowserContext();
  try {
    const s = await openDrill(env, { url: site.url, context });
    const [first] = await stored(s);
    const one = fs.readdirSync(site.folder).filter((f) => !/\.(gz|br)$/.test(f));

    // The next release: changed styles and a changed page script, named
    // anew, and so the page that refers to them.
    for (const name of ['style.css', 'main.js']) {
      fs.appendFileSync(path.join(site.folder, named(name, site.folder)), '\n/* release 2 */\n');
    }
    finish(site.folder);
    const two = fs.readdirSync(site.folder).filter((f) => !/\.(gz|br)$/.test(f));
    const gone = one.filter((f) => !two.includes(f));
    assert.equal(gone.length, 2, `${gone}`);

    await reloadForNewStore(s, first);
    // Every stored answer is the second release's file, byte for byte.
    const store = await s.page.evaluate(async () => {
      const [name] = await caches.keys();
      const cache = await caches.open(name);
      const entries = [];
      for (const request of await cache.keys()) {
        const bytes = new Uint8Array(await (await cache.match(request)).arrayBuffer());
        const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
        entries.push([new URL(request.url).pathname.slice(1), [...digest].map((b) => b.toString(16).padStart(2, '0')).join('')]);
      }
      return entries;
    });
    const expected = [['', sha256(path.join(site.folder, 'index.html'))],
      ...two.filter((f) => f !== 'sw.js').map((f) => [f, sha256(path.join(site.folder, f))])];
    assert.deepEqual(store.sort(), expected.sort());

    await s.page.reload();
    await s.countBells();
    await s.waitMenu();
    const loaded = s.requests.map((url) => new URL(url).pathname.slice(1));
    for (const file of gone) {
      assert.ok(!loaded.slice(loaded.lastIndexOf('')).includes(file), `${file} of the first release loaded`);
    }
    await s.type('a');
    await s.waitTask(1);
    assert.deepEqual(s.errors, []);
  } finally {
    await context.close();
    await site.close();
  }
});

test('a page whose program is gone from the server loads anew once as the release there, and says so when it stays gone', async () => {
  for (const [gone, runs] of [[1, true], [Infinity, false]]) {
    const context = await env.browser.createBrowserContext();
    let missing = gone;
    let loads = 0;
    const s = await openDrill(env, {
      context,
      async prepare(page) {
        await page.setRequestInterception(true);
        page.on('request', (request) => {
          if (request.isNavigationRequest()) {
            loads += 1;
          }
          if (request.url().endsWith(`/${named('kopfrechnen.wasm')}`) && missing > 0) {
            missing -= 1;
            request.respond({ status: 404, contentType: 'text/plain', body: 'gone' });
          } else {
            request.continue();
          }
        });
      },
    });
    if (runs) {
      await s.until(async () => loads === 2, 'the page loaded anew');
      await s.countBells();
      await s.waitMenu();
      await s.type('a');
      await s.waitTask(1);
    } else {
      await s.page.waitForSelector('#notice[open]');
      assert.match(await s.page.$eval('#notice-text', (p) => p.textContent), /konnte nicht geladen werden/);
      await new Promise((resolve) => setTimeout(resolve, 500));
    }
    assert.equal(loads, 2, 'loaded anew once');
    await context.close();
  }
});
