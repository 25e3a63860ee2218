// The site's files precompressed, as web/serve.mjs and hosts that serve
// such files hand them out: the Brotli or gzip form with its
// Content-Encoding where the browser takes it, the plain file without
// Accept-Encoding.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import { after, before, test } from 'node:test';
import { SITE } from './page.mjs';
import { serve } from '../serve.mjs';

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
  for (const name of ['index.html', 'main.js', 'kopfrechnen.wasm', 'xterm.js', 'style.css', 'sw.js']) {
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
  assert.equal((await get('kopfrechnen.wasm', { 'Accept-Encoding': 'gzip' })).headers['content-type'], 'application/wasm');
});
