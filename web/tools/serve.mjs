// Serves a folder over HTTP on 127.0.0.1, as any static web server would:
// for scripts/web and for the browser tests. Only files below the folder
// are served, with the media types a browser needs (application/wasm for
// the module). Where the folder holds a file also precompressed
// (FILE.br, FILE.gz) and the browser takes that encoding, it gets that one
// with its Content-Encoding, as hosts that serve such files do; without
// Accept-Encoding, the plain file. A file named by its content
// (main.0123456789.js) may be kept for good (immutable); any other is
// asked for again each time and answered 304 Not Modified while its ETag
// still holds.
//
// Usage: node tools/serve.mjs FOLDER [PORT]   (PORT 0: any free port)
import http from 'node:http';
import fs from 'node:fs/promises';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
  '.txt': 'text/plain; charset=utf-8',
};

// Whether `accepted` (an Accept-Encoding header) takes `encoding`.
function takes(accepted, encoding) {
  return accepted.split(',').some((part) => {
    const [name, ...params] = part.trim().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    return name.trim().toLowerCase() === encoding && !(q && Number(q.slice(2)) === 0);
  });
}

// What to send for `file`: its Brotli or gzip form where the folder has it
// and the browser takes it, else the file itself; the path and its stat.
async function precompressed(file, accepted) {
  for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
    if (takes(accepted, encoding)) {
      try {
        return { path: file + suffix, stat: await fs.stat(file + suffix), encoding };
      } catch {
        // Not precompressed in this encoding.
      }
    }
  }
  return { path: file, stat: await fs.stat(file), encoding: null };
}

// A name with the first 10 hex digits of its content's hash before the
// extension.
const CONTENT_NAMED = /\.[0-9a-f]{10}\.[^./]+$/;

// Starts the server; resolves to it and its address.
export function serve(folder, port = 0) {
  const root = path.resolve(folder);
  const server = http.createServer(async (request, response) => {
    try {
      let name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
      if (name.endsWith('/')) {
        name += 'index.html';
      }
      const file = path.resolve(root, '.' + name);
      if (!file.startsWith(root + path.sep) || !['GET', 'HEAD'].includes(request.method)) {
        response.writeHead(404).end();
        return;
      }
      const sent = await precompressed(file, request.headers['accept-encoding'] || '');
      if (!sent.stat.isFile()) {
        throw new Error(`${file} is no file`);
      }
      const headers = {
        'Cache-Control': CONTENT_NAMED.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
        ETag: `"${sent.stat.size.toString(16)}-${Math.round(sent.stat.mtimeMs).toString(16)}-${sent.encoding || 'identity'}"`,
        Vary: 'Accept-Encoding',
      };
      if ((request.headers['if-none-match'] || '').split(',').map((tag) => tag.trim()).includes(headers.ETag)) {
        response.writeHead(304, headers).end();
        return;
      }
      headers['Content-Type'] = TYPES[path.extname(file)] || 'application/octet-stream';
      if (sent.encoding) {
        headers['Content-Encoding'] = sent.encoding;
      }
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : await fs.readFile(sent.path));
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const { url } = await serve(process.argv[2] || '.', Number(process.argv[3] || 8000));
  console.log(`kopfrechnen: ${url}`);
}
