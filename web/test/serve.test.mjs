// The site's files precompressed, as web/tools/serve.mjs and hosts that serve
// such files hand them out: the Brotli or gzip form with its
// Content-Encoding where the browser takes it, the plain file without
// Accept-Encoding; a file named by its content to be kept for good, any
// other asked for again and answered 304 Not Modified while unchanged.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import { after, before, test } from 'node:test';
import { SITE, named } from './page.mjs';
import { serve } from '../tools/serve.mjs';

let site;
before(async () => { site = await serve(SITE); });
after(async () => { await new Promise((resolve) => site.server.close(resolve)); });

// GETs `name` with the request headers `headers`; resolves to the status,
// headers and the body's bytes as sent.
function get(name, headers) {
  return new Promise((resolve, reject) => {
    http.get(new URL(name, site.url), { headers }, (response) => {
      const parts = [];
      response.on('data', (part) => parts.push(part));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(parts) }));
    }).on('error', reject);
  });
}

test('every file comes compressed where the browser takes it, and plain without Accept-Encoding', async () => {
  const brotli = fs.existsSync(path.join(SITE, 'index.html.br'));
  for (const name of ['index.html', named('main.js'), named('kopfrechnen.wasm'), named('xterm.js'), named('style.css'), 'sw.js']) {
    const plain = fs.readFileSync(path.join(SITE, name));
    const cases = [
      [{}, null],
      [{ 'Accept-Encoding': 'gzip' }, 'gzip'],
      [{ 'Accept-Encoding': 'gzip, deflate, br' }, brotli ? 'br' : 'gzip'],
      [{ 'Accept-Encoding': 'br;q=0, gzip' }, 'gzip'],
      [{ 'Accept-Encoding': 'identity' }, null],
    ];
    for (const [headers, encoding] of cases) {
      const r = await get(name, headers);
      assert.equal(r.status, 200);
      assert.equal(r.headers['content-encoding'], encoding ?? undefined, `${name} ${JSON.stringify(headers)}`);
      assert.equal(r.headers.vary, 'Accept-Encoding');
      const body = encoding === 'br' ? zlib.brotliDecompressSync(r.body)
        : encoding === 'gzip' ? zlib.gunzipSync(r.body) : r.body;
      assert.ok(body.equals(plain), `${name} ${JSON.stringify(headers)}: the file itself`);
      if (encoding) {
        assert.ok(r.body.length < plain.length, `${name} smaller ${encoding}`);
      }
    }
  }
  assert.equal((await get(named('kopfrechnen.wasm'), { 'Accept-Encoding': 'gzip' })).headers['content-type'], 'application/wasm');
});

test('a file named by its content is kept for good, any other is asked for again and answered 304 while unchanged', async () => {
  const cases = [
    [named('main.js'), 'public, max-age=31536000, immutable'],
    [named('icon-192.png'), 'public, max-age=31536000, immutable'],
    ['index.html', 'no-cache'],
    ['manifest.webmanifest', 'no-cache'],
    ['sw.js', 'no-cache'],
  ];
  for (const [name, caching] of cases) {
    for (const encoding of [{}, { 'Accept-Encoding': 'gzip' }]) {
      const first = await get(name, encoding);
      assert.equal(first.headers['cache-control'], caching, name);
      const again = await get(name, { ...encoding, 'If-None-Match': first.headers.etag });
      assert.equal(again.status, 304, `${name} ${JSON.stringify(encoding)}`);
      assert.equal(again.body.length, 0);
      assert.equal(again.headers.etag, first.headers.etag);
    }
    // The plain and the compressed body are told apart.
    const plain = await get(name, {});
    const packed = await get(name, { 'Accept-Encoding': 'gzip' });
    if (packed.headers['content-encoding']) {
      assert.notEqual(plain.headers.etag, packed.headers.etag, name);
      assert.equal((await get(name, { 'If-None-Match': packed.headers.etag })).status, 200, name);
    }
  }
});
