// The record's bytes moved between the program and the browser's storage
// off the page's thread, in a worker of heft-store.js. A browser hands a
// Blob's bytes over in small chunks, each made anew, and takes in the
// bytes of a Blob made from memory in about as long again: on the page's
// thread that costs about as much as the program's own pass over them.
// So the worker reads Blobs (the record's blocks, or a file given to take
// in) into buffers the page gives it and gives back full, and makes a
// rewrite's new blocks (Blobs of whole rows, about a given size each) from
// buffers the page fills with the program's bytes; no buffer is made anew,
// and the page's thread copies bytes into the program's memory and out of
// it, no more. Where the page cannot start the worker it does the same
// itself, with the same classes (Leser, Blocks). Of a file taken in the
// reading gathers the names of its rows too (the second field of each line
// after the header), for the page's list of children.
//
// Messages (`kind`, and the `id` of the reading or request):
//   read { id, blob, names, buffers }  a reading begins, into `buffers`
//   more { id, buffer }                one more buffer for it
//   stop { id }                        it ends
//     answers: { id, buffer, length }, and at its end { id, end, names }
//     or { id, error }
//   write { id, maker, size, bytes, length }  the next bytes of the new
//                                     blocks of `maker` (made at its first)
//   end { id, maker, size, bytes, length }  its last bytes (or none)
//     answers: { id, blocks, bytes } (the buffer back), or { id, error }

// The names of the rows of a file as it is read, looked for in its bytes:
// add(bytes) takes its next bytes; `names` holds the names found. A name
// is decoded only where it is not the name of the row before (the rows of
// a series follow each other).
class Names {
  constructor() {
    this.names = new Set();
    this.decoder = new TextDecoder('utf-8');
    this.header = true;
    this.field = 0;
    // The bytes of the name read so far, where it began in an earlier
    // piece; the name of the row before.
    this.begun = null;
    this.last = new Uint8Array(0);
  }

  add(bytes) {
    let start = this.field === 1 ? 0 : -1;
    for (let i = 0; i < bytes.length; i++) {
      const b = bytes[i];
      if (b === 10) {
        this.header = false;
        this.field = 0;
        this.begun = null;
        start = -1;
      } else if (b === 59 && !this.header) {
        this.field += 1;
        if (this.field === 1) {
          start = i + 1;
        } else if (this.field === 2) {
          this.found(this.begun ? concat(this.begun, bytes.subarray(0, i)) : bytes.subarray(start, i));
          this.begun = null;
        }
      }
    }
    if (this.field === 1) {
      this.begun = concat(this.begun || new Uint8Array(0), bytes.subarray(Math.max(start, 0)));
    }
  }

  // The name `bytes` of a row.
  found(bytes) {
    const last = this.last;
    let same = last.length === bytes.length;
    for (let i = 0; same && i < bytes.length; i++) {
      same = last[i] === bytes[i];
    }
    if (!same) {
      this.last = bytes.slice();
      this.names.add(this.decoder.decode(bytes));
    }
  }
}

// Two byte arrays as one.
function concat(a, b) {
  const both = new Uint8Array(a.length + b.length);
  both.set(a);
  both.set(b, a.length);
  return both;
}

// Bytes that come in chunks (next(last) gives each after `last`, or null
// after the end), copied out into the views asked for.
export class Chunks {
  constructor() {
    this.chunk = null;
    this.at = 0;
  }

  // Fills `into` as far as the bytes go: how many it took (fewer only at
  // the end; 0 after it).
  async fill(into) {
    let filled = 0;
    while (filled < into.length) {
      if (this.chunk === null || this.at === this.chunk.length) {
        this.chunk = await this.next(this.chunk);
        this.at = 0;
        if (this.chunk === null) {
          break;
        }
      }
      const n = Math.min(into.length - filled, this.chunk.length - this.at);
      into.set(this.chunk.subarray(this.at, this.at + n), filled);
      this.at += n;
      filled += n;
    }
    return filled;
  }
}

// A Blob read from its start, in the order of its bytes.
export class Leser extends Chunks {
  // With `names`, the names of its rows are gathered too.
  constructor(blob, names) {
    super();
    this.reader = blob.stream().getReader();
    this.found = names ? new Names() : null;
    this.ended = false;
  }

  async next() {
    if (this.ended) {
      return null;
    }
    const { done, value } = await this.reader.read();
    if (done) {
      this.ended = true;
      return null;
    }
    if (this.found) {
      this.found.add(value);
    }
    return value;
  }

  // The names of its rows, once it has ended (null where none were asked
  // for).
  names() {
    return this.found ? [...this.found.names] : null;
  }

  // Stops reading.
  stop() {
    this.ended = true;
    this.reader.cancel().catch(() => {});
  }
}

// The blocks of a new record made from its bytes as they come: each a Blob
// of whole rows, at least `size` bytes (up to the next line end) but the
// last.
export class Blocks {
  constructor(size) {
    this.size = size;
    this.buffer = new Uint8Array(2 * size);
    this.length = 0;
  }

  // The next bytes; the blocks they fill.
  add(bytes) {
    if (this.length + bytes.length > this.buffer.length) {
      const larger = new Uint8Array(Math.max(2 * this.buffer.length, this.length + bytes.length));
      larger.set(this.buffer.subarray(0, this.length));
      this.buffer = larger;
    }
    this.buffer.set(bytes, this.length);
    this.length += bytes.length;
    const blocks = [];
    const held = this.buffer.subarray(0, this.length);
    let at = 0;
    for (let end; held.length - at >= this.size && (end = held.indexOf(10, at + this.size - 1)) >= 0;) {
      blocks.push(new Blob([held.subarray(at, end + 1)]));
      at = end + 1;
    }
    this.buffer.copyWithin(0, at, this.length);
    this.length -= at;
    return blocks;
  }

  // The last block, with a line end where its last row has none.
  end() {
    if (!this.length) {
      return [];
    }
    const rest = this.buffer.subarray(0, this.length);
    this.length = 0;
    return [new Blob(rest[rest.length - 1] === 10 ? [rest] : [rest, '\r\n'])];
  }
}

// In a worker: the readings and the new blocks the page asks for.
if (typeof WorkerGlobalScope !== 'undefined' && globalThis instanceof WorkerGlobalScope) {
  const readings = new Map();
  const makers = new Map();
  // Fills the reading's free buffers, one after another, and hands them
  // over; at the end says so.
  const pump = async (id, r) => {
    if (r.pumping) {
      return;
    }
    r.pumping = true;
    try {
      while (r.free.length && readings.get(id) === r) {
        const buffer = r.free.shift();
        const length = await r.leser.fill(new Uint8Array(buffer));
        if (readings.get(id) !== r) {
          break;
        }
        if (length > 0) {
          postMessage({ id, buffer, length }, [buffer]);
        }
        if (r.leser.ended) {
          postMessage({ id, end: true, names: r.leser.names() });
          readings.delete(id);
        }
      }
    } catch (error) {
      postMessage({ id, error: (error && error.name) || String(error) });
      readings.delete(id);
    } finally {
      r.pumping = false;
    }
  };
  globalThis.onmessage = ({ data }) => {
    const { id } = data;
    if (data.kind === 'read') {
      const r = { leser: new Leser(data.blob, data.names), free: data.buffers, pumping: false };
      readings.set(id, r);
      pump(id, r);
    } else if (data.kind === 'more' && readings.has(id)) {
      readings.get(id).free.push(data.buffer);
      pump(id, readings.get(id));
    } else if (data.kind === 'stop' && readings.has(id)) {
      readings.get(id).leser.stop();
      readings.delete(id);
    } else if (data.kind === 'write' || data.kind === 'end') {
      try {
        if (!makers.has(data.maker)) {
          makers.set(data.maker, new Blocks(data.size));
        }
        const maker = makers.get(data.maker);
        const blocks = data.bytes ? maker.add(new Uint8Array(data.bytes, 0, data.length)) : [];
        if (data.kind === 'end') {
          makers.delete(data.maker);
          blocks.push(...maker.end());
        }
        postMessage({ id, blocks, bytes: data.bytes }, data.bytes ? [data.bytes] : []);
      } catch (error) {
        makers.delete(data.maker);
        postMessage({ id, error: (error && error.name) || String(error) });
      }
    }
  };
  postMessage({ ready: true });
}
