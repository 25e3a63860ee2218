// Plays the screen scripts of tests/scripts/ on the page, in the page's
// xterm.js terminal, read from its buffer: each case of each script on a
// fresh page, from its first menu. The pseudo-terminal plays the same
// scripts on the native program (tests/screen/scripts_test.cpp);
// tests/scripts/README.md describes their language.
//
// A script's texts are bytes; here each byte is one character of a
// string (as Node's 'latin1' reads a file), turned into the characters of
// UTF-8 where they are typed or looked for on the screen.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { MENU, openDrill, solve, startBrowser } from './page.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);
const FOLDER = path.resolve(here, '../../tests/scripts');
const ROWS = 25;
const COLS = 60;
const COLOURS = { black: 0, blue: 4, 'light-aqua': 14, 'bright-white': 15, default: 'default' };
const WAIT_MS = 10000;

// A step that names a case's value given as "-" is left out for that case.
class Absent {}

// The characters that the bytes `bytes` stand for in UTF-8.
const utf8 = (bytes) => Buffer.from(bytes, 'latin1').toString('utf8');
const cells = (bytes) => [...utf8(bytes)].length;
const isNumber = (s) => /^\d+$/.test(s);
// The bytes as a script writes them, for a message.
const shown = (bytes) => bytes.replace(/[\x00-\x1f\x7f]/g, (c) => `\\x${c.charCodeAt(0).toString(16).padStart(2, '0')}`);

// Reads the script in `file` into its cases, each a list of steps with its
// loops unrolled and its names put in.
function readScript(file) {
  const where = path.relative(path.resolve(FOLDER, '..'), file);
  const fail = (no, what) => { throw new Error(`${where}:${no}: ${what}`); };

  // Cuts a line into words, quoted texts and the marks ( ) =.
  const tokenize = (no, s) => {
    const out = [];
    for (let i = 0; i < s.length;) {
      const c = s[i];
      if (/\s/.test(c)) {
        i++;
      } else if ('()='.includes(c)) {
        out.push({ kind: 'punct', text: c });
        i++;
      } else if (c === '"') {
        let text = '';
        for (i++; ; i++) {
          if (i >= s.length) fail(no, 'a text without its closing quote');
          if (s[i] === '"') break;
          if (s[i] !== '\\') { text += s[i]; continue; }
          i++;
          const escapes = { r: '\r', n: '\n', t: '\t', '\\': '\\', '"': '"' };
          if (s[i] in escapes) {
            text += escapes[s[i]];
          } else if (s[i] === 'x' && /^[0-9a-fA-F]{2}$/.test(s.slice(i + 1, i + 3))) {
            text += String.fromCharCode(parseInt(s.slice(i + 1, i + 3), 16));
            i += 2;
          } else {
            fail(no, `unknown escape \\${s[i]}`);
          }
        }
        i++;
        out.push({ kind: 'string', text });
      } else {
        const m = s.slice(i).match(/^[^\s()="]+/);
        out.push({ kind: 'word', text: m[0] });
        i += m[0].length;
      }
    }
    return out;
  };

  const lines = [];
  fs.readFileSync(file, 'latin1').split('\n').forEach((raw, index) => {
    const source = raw.trim();
    if (source !== '' && !source.startsWith('#')) {
      lines.push({ no: index + 1, source, tokens: tokenize(index + 1, source) });
    }
  });

  const isWord = (token, text) => token && token.kind === 'word' && token.text === text;

  // The lines from `at.i` up to the `end` that closes them, loops made
  // nodes of their own.
  const block = (at, inner) => {
    const out = [];
    while (at.i < lines.length) {
      const line = lines[at.i++];
      if (isWord(line.tokens[0], 'end')) {
        if (!inner) fail(line.no, 'an end without its for');
        return out;
      }
      const node = { line, loop: false };
      if (isWord(line.tokens[0], 'for')) {
        const inAt = line.tokens.findIndex((t) => isWord(t, 'in'));
        if (inAt < 2) fail(line.no, 'for NAME... in VALUES');
        node.loop = true;
        node.names = line.tokens.slice(1, inAt).map((t) => t.text);
        node.list = line.tokens.slice(inAt + 1);
        // The list goes on over the lines that begin with "(".
        while (at.i < lines.length && lines[at.i].tokens[0].text === '(' && lines[at.i].tokens[0].kind === 'punct') {
          node.list.push(...lines[at.i++].tokens);
        }
        node.body = block(at, true);
      }
      out.push(node);
    }
    if (inner) fail(lines.length ? lines[lines.length - 1].no : 0, 'a for without its end');
    return out;
  };

  // The value `token` stands for: a name's, or itself.
  const value = (token, names) => {
    if (token.kind !== 'word' || !names.has(token.text)) return token;
    const v = names.get(token.text);
    if (v.kind === 'word' && v.text === '-') throw new Absent();
    return v;
  };
  const arith = (s) => s.match(/^(.+)([+-])(\d+)$/);
  const numeric = (token, names) => {
    if (token.kind !== 'word') return false;
    const m = arith(token.text);
    const base = m ? m[1] : token.text;
    if (isNumber(base)) return true;
    const v = value({ kind: 'word', text: base }, names);
    return v.kind === 'word' && isNumber(v.text);
  };
  // A number: written out, a name, or a name with +N or -N.
  const number = (token, names, no) => {
    if (token.kind !== 'word') fail(no, 'a number was asked for, not a text');
    if (isNumber(token.text)) return Number(token.text);
    const m = arith(token.text);
    if (m) {
      const base = number({ kind: 'word', text: m[1] }, names, no);
      return m[2] === '+' ? base + Number(m[3]) : base - Number(m[3]);
    }
    const v = value(token, names);
    if (v === token || v.kind !== 'word' || !isNumber(v.text)) fail(no, `not a number: ${token.text}`);
    return Number(v.text);
  };
  // A range A..B, or a name that stands for one.
  const range = (token, names, no) => {
    const v = value(token, names);
    const dots = v.kind === 'word' ? v.text.indexOf('..') : -1;
    if (dots < 0) fail(no, `not a range A..B: ${token.text}`);
    return {
      lo: number({ kind: 'word', text: v.text.slice(0, dots) }, names, no),
      hi: number({ kind: 'word', text: v.text.slice(dots + 2) }, names, no),
    };
  };
  // A text from `at.i` up to `and`, the line's end or `stop`: quoted
  // texts, names, numbers and `typed`, each right-aligned in W cells
  // where written NAME:W.
  const text = (t, at, stop, names, no) => {
    const out = [];
    for (; at.i < stop && !isWord(t[at.i], 'and'); at.i++) {
      let token = t[at.i];
      const piece = { typed: false, bytes: '', width: 0 };
      const m = token.kind === 'word' && token.text.match(/^(.+):(\d+)$/);
      if (m) {
        piece.width = Number(m[2]);
        token = { kind: 'word', text: m[1] };
      }
      if (isWord(token, 'typed')) {
        piece.typed = true;
      } else if (token.kind === 'string') {
        piece.bytes = token.text;
      } else if (numeric(token, names)) {
        piece.bytes = String(number(token, names, no));
      } else {
        const v = value(token, names);
        if (v.kind !== 'string') fail(no, `not a text: ${token.text}`);
        piece.bytes = v.text;
      }
      if (!piece.typed) {
        piece.bytes = piece.bytes.padStart(piece.width);
        piece.width = 0;
      }
      out.push(piece);
    }
    if (!out.length) fail(no, 'a text was asked for');
    return out;
  };

  // One condition from `at.i`, up to `and` or the line's end.
  const condition = (t, at, names, no) => {
    const c = { negated: false, row: 0, col: 0, count: 0, fg: null, bg: null, ops: '' };
    const from = at.i;
    const word = (w) => isWord(t[at.i], w);
    const more = () => at.i < t.length && !word('and');
    const num = () => {
      if (!more()) fail(no, 'a number is missing');
      return number(t[at.i++], names, no);
    };
    const colour = () => {
      if (!more() || !Object.hasOwn(COLOURS, t[at.i].text)) {
        fail(no, `not a colour: ${more() ? t[at.i].text : ''} (black, blue, light-aqua, bright-white, default)`);
      }
      return COLOURS[t[at.i++].text];
    };
    if (word('not')) {
      c.negated = true;
      at.i++;
    }
    if (!more()) fail(no, 'a condition is missing');
    c.kind = t[at.i++].text;
    switch (c.kind) {
      case 'text':
        c.row = num();
        c.col = num();
        c.text = text(t, at, t.length, names, no);
        break;
      case 'row':
        c.row = num();
        if (more() && numeric(t[at.i], names)) c.col = num();
        c.text = text(t, at, t.length, names, no);
        break;
      case 'blank':
        if (word('row')) {
          at.i++;
          c.kind = 'blank row';
          c.row = num();
        } else if (word('screen')) {
          at.i++;
          c.kind = 'blank screen';
        } else {
          c.row = num();
          c.col = num();
          c.count = num();
        }
        if (c.kind !== 'blank' && word('on')) {
          at.i++;
          c.bg = colour();
        }
        if (c.kind === 'blank screen' && word('but')) {
          at.i++;
          if (!word('row')) fail(no, 'blank screen ... but row R');
          at.i++;
          c.row = num();
        }
        break;
      case 'cursor':
        c.row = num();
        if (more()) c.col = num();
        break;
      case 'colour':
        c.row = num();
        c.col = num();
        if (more() && !word('on')) c.fg = colour();
        if (word('on')) {
          at.i++;
          c.bg = colour();
        }
        if (c.fg === null && c.bg === null) fail(no, 'colour R C FG on BG: give a colour');
        break;
      case 'bells':
        c.count = num();
        break;
      case 'written': {
        let stop = at.i;
        while (stop < t.length && !isWord(t[stop], 'and')) stop++;
        if (stop - at.i < 2) fail(no, 'written TEXT N');
        c.text = text(t, at, stop - 1, names, no);
        c.count = num();
        break;
      }
      case 'task':
        c.row = num();
        if (more()) {
          const ops = value(t[at.i++], names);
          if (ops.kind !== 'string') fail(no, 'a task\'s operators are a text, such as "+-x:"');
          c.ops = ops.text;
        }
        for (const bound of ['first', 'second', 'answer']) {
          if (more()) c[bound] = range(t[at.i++], names, no);
        }
        break;
      case 'menu':
      case 'options':
      case 'running':
        break;
      default:
        fail(no, `no such condition: ${c.kind}`);
    }
    if (more()) fail(no, `more than the condition takes: ${t[at.i].text}`);
    c.source = t.slice(from, at.i).map((k) => (k.kind === 'string' ? `"${shown(k.text)}"` : k.text)).join(' ');
    return c;
  };

  // The steps of `line`, with `names` put in.
  const steps = (line, names) => {
    const { no, tokens: t } = line;
    const step = { where: `${where}:${no}: ${shown(line.source)}`, kind: t[0].text };
    const at = { i: 1 };
    switch (step.kind) {
      case 'type':
        step.text = text(t, at, t.length, names, no);
        if (at.i !== t.length) fail(no, 'type takes one text');
        return [step];
      case 'answer': {
        const verdict = t.length === 3 ? value(t[2], names).text : '';
        if (verdict !== 'right' && verdict !== 'wrong') fail(no, 'answer K right|wrong');
        const k = value(t[1], names);
        const tasks = k.kind === 'word' && k.text.includes('..') ? range(t[1], names, no)
          : { lo: number(t[1], names, no), hi: number(t[1], names, no) };
        const out = [];
        for (let task = tasks.lo; task <= tasks.hi; task++) {
          out.push({ ...step, task, right: verdict === 'right' });
        }
        return out;
      }
      case 'wait':
      case 'expect':
        step.conditions = [];
        for (;;) {
          step.conditions.push(condition(t, at, names, no));
          if (at.i === t.length) break;
          at.i++;
        }
        return [step];
      case 'settle':
        if (t.length !== 2) fail(no, 'settle MS');
        step.ms = number(t[1], names, no);
        return [step];
      case 'mark':
        if (t.length !== 1) fail(no, 'mark takes nothing');
        return [step];
      default:
        return fail(no, `no such step: ${step.kind}`);
    }
  };

  // The steps of `nodes`, loops unrolled, with `names` put in.
  const unroll = (nodes, names, out) => {
    for (const node of nodes) {
      const { no } = node.line;
      if (!node.loop) {
        try {
          out.push(...steps(node.line, names));
        } catch (e) {
          if (!(e instanceof Absent)) throw e;
        }
        continue;
      }
      // The values of each round: a range, single values, or groups in
      // parentheses with a value for each name.
      const { list } = node;
      let rounds = [];
      if (!list.length) fail(no, 'for ... in what?');
      if (node.names.length === 1 && list.length === 1 && list[0].kind === 'word' && list[0].text.includes('..')) {
        const r = range(list[0], names, no);
        for (let v = r.lo; v <= r.hi; v++) rounds.push([{ kind: 'word', text: String(v) }]);
      } else if (node.names.length === 1) {
        rounds = list.map((v) => [value(v, names)]);
      } else {
        for (let i = 0; i < list.length;) {
          if (list[i].text !== '(') fail(no, 'a for of several names takes groups: (a b) (c d)');
          const group = [];
          for (i++; i < list.length && list[i].text !== ')'; i++) group.push(value(list[i], names));
          if (i++ === list.length || group.length !== node.names.length) fail(no, 'a group has one value for each name');
          rounds.push(group);
        }
      }
      for (const round of rounds) {
        const inner = new Map(names);
        node.names.forEach((name, i) => inner.set(name, round[i]));
        unroll(node.body, inner, out);
      }
    }
  };

  // The cases first, then the steps.
  const cases = [];
  const at = { i: 0 };
  for (; at.i < lines.length && isWord(lines[at.i].tokens[0], 'case'); at.i++) {
    const { no, tokens: t } = lines[at.i];
    if (t.length < 2 || t[1].kind !== 'word') fail(no, 'case NAME name=value ...');
    const values = new Map();
    for (let i = 2; i < t.length; i += 3) {
      if (i + 2 >= t.length || t[i].kind !== 'word' || t[i + 1].text !== '=' || t[i + 2].kind === 'punct') {
        fail(no, 'a case\'s values are name=value');
      }
      values.set(t[i].text, t[i + 2]);
    }
    if (cases.length && [...values.keys()].sort().join() !== [...cases[0].values.keys()].sort().join()) {
      fail(no, 'every case gives the same names ("-" for none)');
    }
    cases.push({ name: t[1].text, values });
  }
  if (!cases.length) cases.push({ name: '', values: new Map() });
  const body = block(at, false);
  if (!body.length) fail(0, 'no steps');
  return cases.map(({ name, values }) => {
    const out = [];
    unroll(body, values, out);
    return { name, steps: out };
  });
}

// The bytes of `text`, given what the last answer typed.
const render = (text, typed) => text.map((p) => (p.typed ? typed.padStart(p.width) : p.bytes)).join('');

// Plays the steps of a script on the page's screen `s`.
class Player {
  constructor(s) {
    this.s = s;
    this.typed = '';
    this.mark = 0;
  }

  // Keeps every byte written to the terminal from now on, once the
  // terminal has taken it in, in window.written (a character a byte).
  async recordWrites() {
    await this.s.page.evaluate(() => {
      window.written = '';
      const { term } = window;
      const write = term.write.bind(term);
      term.write = (data, done) => write(data, () => {
        const bytes = typeof data === 'string' ? new TextEncoder().encode(data) : data;
        let s = '';
        for (const b of bytes) s += String.fromCharCode(b);
        window.written += s;
        if (done) done();
      });
    });
  }

  // Each row's characters and backgrounds, in one look at the buffer.
  async screen() {
    return this.s.page.evaluate((rows, cols) => {
      const buffer = window.term.buffer.active;
      const out = [];
      for (let r = 0; r < rows; r++) {
        const line = buffer.getLine(buffer.viewportY + r);
        const row = [];
        for (let c = 0; c < cols; c++) {
          const cell = line.getCell(c);
          row.push({
            blank: !cell.getChars() || cell.getChars() === ' ',
            bg: cell.isBgPalette() ? cell.getBgColor() : (cell.isBgDefault() ? 'default' : 'rgb'),
          });
        }
        out.push(row);
      }
      return out;
    }, ROWS, COLS);
  }

  // The task on row k, as the row reads: { first, op, second }, or null.
  async task(k) {
    const m = (await this.s.text(k, 1, 22)).match(/^ *(\d+) +(\d+) ([-+x:]) +(\d+) = $/);
    return m && Number(m[1]) === k ? { first: Number(m[2]), op: m[3], second: Number(m[4]) } : null;
  }

  // Whether condition `c` holds; `this.got` says what there is instead.
  async holds(c) {
    const { s } = this;
    this.got = '';
    const seen = (there) => {
      this.got = ` (there: "${there}")`;
      return false;
    };
    const within = (r, v) => !r || (v >= r.lo && v <= r.hi);
    switch (c.kind) {
      case 'text': {
        const want = utf8(render(c.text, this.typed));
        const there = await s.text(c.row, c.col, cells(render(c.text, this.typed)));
        return there === want || seen(there);
      }
      case 'row': {
        const want = ' '.repeat(Math.max(c.col - 1, 0)) + utf8(render(c.text, this.typed));
        const there = await s.row(c.row);
        return there === want || seen(there);
      }
      case 'blank': {
        const there = await s.text(c.row, c.col, c.count);
        return there === ' '.repeat(c.count) || seen(there);
      }
      case 'blank row':
      case 'blank screen': {
        const screen = await this.screen();
        for (let r = 1; r <= ROWS; r++) {
          if (c.kind === 'blank row' && r !== c.row) continue;
          const chars = c.kind === 'blank row' || r !== c.row;
          if (!screen[r - 1].every((cell) => (c.bg === null || cell.bg === c.bg) && (!chars || cell.blank))) {
            return seen(`row ${r}: ${await s.row(r)}`);
          }
        }
        return true;
      }
      case 'cursor': {
        const [row, col] = await s.cursor();
        this.got = ` (there: ${row}, ${col})`;
        return row === c.row && (c.col === 0 || col === c.col);
      }
      case 'colour': {
        const { fg, bg } = await s.colours(c.row, c.col);
        this.got = ` (there: ${fg} on ${bg})`;
        return (c.fg === null || fg === c.fg) && (c.bg === null || bg === c.bg);
      }
      case 'bells': {
        // Rung by the terminal, and written by the program.
        const [rung, written] = await s.page.evaluate(() => [window.bells, window.written.split('\x07').length - 1]);
        this.got = ` (rung ${rung}, written ${written})`;
        return rung === c.count && written === c.count;
      }
      case 'written': {
        const n = await s.page.evaluate((from, what) => {
          let count = 0;
          for (let at = window.written.indexOf(what, from); at >= 0; at = window.written.indexOf(what, at + 1)) count++;
          return count;
        }, this.mark, render(c.text, this.typed));
        this.got = ` (written ${n} times)`;
        return n === c.count;
      }
      case 'task': {
        const task = await this.task(c.row);
        if (!task) return seen(await s.text(c.row, 1, 22));
        this.got = ` (there: ${await s.text(c.row, 1, 22)})`;
        const whole = task.op !== ':' || (task.second !== 0 && task.first % task.second === 0);
        return (!c.ops || c.ops.includes(task.op)) && within(c.first, task.first) && within(c.second, task.second)
          && (!c.answer || (whole && within(c.answer, solve(task))));
      }
      case 'menu': {
        const [row, col] = await s.cursor();
        return (await s.text(7, 25, 24)) === MENU[5][1] && row === 7 && col === 49;
      }
      case 'options':
        for (const [row, line] of MENU) {
          const there = await s.text(row, 25, 24);
          if (there !== line) return seen(there);
        }
        return true;
      case 'running':
        return s.page.evaluate(() => document.getElementById('ended').hidden);
      default:
        return false;
    }
  }

  // Whether every condition of `step` holds; `this.why` says which not.
  async all(step) {
    for (const c of step.conditions) {
      if ((await this.holds(c)) === c.negated) {
        this.why = `${c.negated ? 'holds' : 'does not hold'}: ${c.source}${c.negated ? '' : this.got}`;
        return false;
      }
    }
    return true;
  }

  async fail(step, why) {
    assert.fail(`${step.where}\n${why}\n${await this.s.dump()}\n${this.s.errors.join('\n')}`);
  }

  async play(step) {
    const { s } = this;
    switch (step.kind) {
      case 'type':
        await s.type(utf8(render(step.text, this.typed)));
        break;
      case 'answer': {
        // Waits for task k, types its right answer (wrong: one more) and
        // Enter, and waits for the verdict.
        const task = await s.waitTask(step.task);
        this.typed = String(solve(task) + (step.right ? 0 : 1));
        await s.type(`${this.typed}\r`);
        await s.waitText(step.task, step.right ? 30 : 55, step.right ? 'sehr gut' : 'falsch');
        break;
      }
      case 'wait': {
        const end = Date.now() + WAIT_MS;
        while (!(await this.all(step))) {
          if (Date.now() > end) await this.fail(step, `did not happen within ${WAIT_MS / 1000} s: ${this.why}`);
          await new Promise((resolve) => setTimeout(resolve, 20));
        }
        break;
      }
      case 'expect':
        if (!(await this.all(step))) await this.fail(step, this.why);
        break;
      case 'settle':
        await new Promise((resolve) => setTimeout(resolve, step.ms));
        break;
      case 'mark':
        this.mark = await s.page.evaluate(() => window.written.length);
        break;
      default:
        await this.fail(step, 'no such step');
    }
  }
}

let env;
before(async () => { env = await startBrowser(); });
after(async () => { await env.close(); });

for (const file of fs.readdirSync(FOLDER).filter((name) => name.endsWith('.txt')).sort()) {
  const name = file.replace(/\.txt$/, '');
  let cases;
  try {
    cases = readScript(path.join(FOLDER, file));
  } catch (e) {
    test(name, () => { throw e; });
    continue;
  }
  for (const { name: of, steps } of cases) {
    test(of ? `${name}: ${of}` : name, async () => {
      const s = await openDrill(env);
      const player = new Player(s);
      await player.recordWrites();
      for (const step of steps) {
        await player.play(step);
      }
      assert.deepEqual(s.errors, []);
      await s.page.close();
    });
  }
}
