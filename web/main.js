// The page of kopfrechnen's web edition: the program, compiled to
// WebAssembly (kopfrechnen.js), runs in an 80 x 25 xterm.js terminal.
//
// The program's console layer (src/console/console_web.cpp) calls the
// object `page` handed to it: write() puts its bytes on the terminal,
// takeByte() and nextByte() give it the bytes typed (UTF-8), ended() says
// that it has ended. Each start gets a fresh terminal and a fresh instance
// of the program. The terminal is `window.term`, for the tests.
import { Terminal } from './xterm.mjs';

const COLS = 80;
const ROWS = 25;
const container = document.getElementById('terminal');
const endedNote = document.getElementById('ended');
const again = document.getElementById('again');
let session = null;

// Sounds a short beep for a bell; bells that come together sound one after
// the other.
let audio = null;
let nextBeep = 0;
function beep() {
  try {
    audio = audio || new AudioContext();
    if (audio.state === 'suspended') {
      audio.resume();
    }
    const start = Math.max(audio.currentTime, nextBeep);
    const tone = audio.createOscillator();
    const volume = audio.createGain();
    tone.frequency.value = 880;
    volume.gain.value = 0.2;
    tone.connect(volume).connect(audio.destination);
    tone.start(start);
    tone.stop(start + 0.12);
    nextBeep = start + 0.2;
  } catch (e) {
    // No sound on this machine; the drill goes on without.
  }
}

// Chooses the font size at which the terminal fills the window, the note
// below it included.
function fit(term) {
  const probe = 20;
  term.options.fontSize = probe;
  const size = term.element.querySelector('.xterm-screen').getBoundingClientRect();
  const note = 3 * parseFloat(getComputedStyle(endedNote).fontSize);
  const scale = Math.min(window.innerWidth / size.width, (window.innerHeight - note) / size.height);
  term.options.fontSize = Math.max(6, Math.floor(probe * scale * 0.98));
}

// Starts the program in a fresh terminal.
function start() {
  endedNote.hidden = true;
  if (session) {
    session.term.dispose();
  }
  const term = new Terminal({
    cols: COLS,
    rows: ROWS,
    convertEol: true,
    scrollback: 0,
    fontFamily: 'monospace',
    theme: { background: '#000000' },
  });
  term.open(container);
  window.term = term;
  const current = { term, ended: false };
  session = current;

  const typed = [];
  let waiting = null;
  const encoder = new TextEncoder();
  term.onData((data) => {
    if (current.ended) {
      if (data === '\r') {
        start();
      }
      return;
    }
    typed.push(...encoder.encode(data));
    if (waiting) {
      const w = waiting;
      waiting = null;
      clearTimeout(w.timer);
      w.resolve(typed.shift());
    }
  });
  term.onBell(beep);

  const page = {
    write: (bytes) => term.write(bytes),
    takeByte: () => (typed.length ? typed.shift() : -1),
    nextByte: (waitMs) => new Promise((resolve) => {
      if (typed.length) {
        resolve(typed.shift());
        return;
      }
      const w = { resolve, timer: null };
      if (waitMs >= 0) {
        w.timer = setTimeout(() => {
          if (waiting === w) {
            waiting = null;
          }
          resolve(-1);
        }, waitMs);
      }
      waiting = w;
    }),
    ended: () => {
      current.ended = true;
      endedNote.hidden = false;
    },
  };
  fit(term);
  term.focus();
  createKopfrechnen({ page });
}

// A click or tap anywhere gives the terminal the keyboard back.
document.addEventListener('pointerup', (event) => {
  if (session && event.target !== again) {
    session.term.focus();
  }
});
window.addEventListener('resize', () => session && fit(session.term));
again.addEventListener('click', start);
start();
