// Vorlesen: the drill read aloud for children who cannot read yet, by a
// German voice of the device itself. What is said comes from what the
// program wrote, read off the terminal when the program waits: the menu's
// choices once per menu, each new task, the verdict of each answer, and
// the rating's score with "bravo".
//
// Only voices that work on the device (`localService`) are used: an
// online voice would send the text away, and the drill sends nothing.
// Where the browser has no such German voice, the switch is not shown.
//
// The pure part (what a screen says, which voice) is exported for the
// tests; the rest wires it to the page.

// The menu's options as they are said: the key, the program's word for
// it as it is spoken where there is a keyboard (with the key's letter),
// and the keypad's word for it on a touch device, where the keypad shows
// words and no letters.
const MENU_WORDS = [
  ['a', 'Addition', 'Addition'], ['s', 'Subtraktion', 'Subtraktion'], ['m', 'Multiplikation', 'Multiplikation'],
  ['d', 'Division', 'Division'], ['g', 'gemischte Aufgaben', 'gemischt'], ['e', 'Ende', 'Ende'],
];

// What the operators of a task are called aloud.
const SPOKEN = { '+': 'plus', '-': 'minus', x: 'mal', ':': 'geteilt durch', '=': 'ist' };

// A task as the program shows it ("7 + 5 =", "7 + __ = 12") said in words
// that a voice reads: "7 plus 5", "7 plus wie viel ist 12". A gap (a run
// of "_") is "wie viel"; a closing "=" with nothing after it is left out.
export function spokenTask(task) {
  const words = task.trim().replace(/=\s*$/, '').trim().split(/\s+/).filter((w) => w !== '');
  return words.map((w) => (/^_+$/.test(w) ? 'wie viel' : SPOKEN[w] || w)).join(' ');
}

// The task on a series row as written ("  3           7 + 5 = ", with or
// without the answer and verdict after it): the task from column 4 to the
// equals sign and, for a gap task, the result after it; null for a row
// that holds no task.
function taskOf(row) {
  const m = row.slice(3).match(/^\s*(\S+\s+[-+x:]\s+\S+\s+=)(\s+\d+(?=\s*$|\s+_))?/);
  if (!m || !/^\s*\d+$/.test(row.slice(0, 3))) {
    return null;
  }
  return m[1] + (m[2] || '');
}

// The verdict written on a series row, or null.
function verdictOf(row) {
  return /sehr gut/.test(row) ? 'sehr gut' : /falsch\s*$/.test(row) ? 'falsch' : null;
}

// What to say when the program waits: `what` is what it waits for
// ('choice', 'answer', 'key', 'pause'), `rows` the screen's 25 rows as
// text, `cursorRow` the row of the cursor (0 for the first), `said` what
// was said before in this drill ({ menu, task }), which it updates;
// `keyboard` whether the child has keys to press (else the keypad's words
// are said, without the letters). Returns { cancel, texts }: whether what
// is still being said is to stop, and the texts to say, in order.
export function whatToSay(what, rows, cursorRow, said, keyboard = true) {
  if (what === 'choice') {
    if (said.menu) {
      return { cancel: false, texts: [] }; // a key that is no choice
    }
    said.menu = true;
    said.task = null;
    const offered = MENU_WORDS.filter(([key]) => rows.some((r) => r.includes(`(${key})`)));
    return {
      cancel: true,
      texts: ['Wähle eine Rechenart.', ...offered.map(([key, word, onKeypad]) => (keyboard ? `${word}: Taste ${key}.` : `${onKeypad}.`))],
    };
  }
  if (what === 'answer') {
    said.menu = false;
    // A task is its row: the same row asks again for an answer that was
    // no number, or waits on while digits are typed into its gap, which
    // change the row's text but not the task.
    const task = taskOf(rows[cursorRow] || '');
    if (task === null || said.task === cursorRow) {
      return { cancel: false, texts: [] };
    }
    said.task = cursorRow;
    const before = cursorRow > 0 ? verdictOf(rows[cursorRow - 1]) : null;
    return { cancel: true, texts: [...(before ? [`${before}.`] : []), `${spokenTask(task)}?`] };
  }
  if (what === 'key') {
    said.menu = false;
    said.task = null;
    const texts = [];
    const last = rows.slice(0, 10).map(verdictOf).filter((v) => v !== null);
    const score = rows.map((r) => r.match(/deine Bewertung:\s*([\d.]+)(\s+bravo)?/)).find((m) => m);
    if (last.length) {
      texts.push(`${verdictOf(rows[9]) || last[last.length - 1]}.`);
    }
    if (score) {
      texts.push(`Deine Bewertung: ${score[1].replace('.', ',')}.`);
      if (score[2]) {
        texts.push('Bravo!');
      }
    }
    return { cancel: true, texts };
  }
  // The farewell's pause: the drill ends, and so does the voice.
  said.menu = false;
  said.task = null;
  return { cancel: true, texts: [] };
}

// The German voice to read with among `voices`, or null: only one that
// works on the device (localService); de-DE before other German ones, and
// the browser's default among those.
export function germanVoice(voices) {
  const local = voices.filter((v) => v.localService && /^de([-_]|$)/i.test(v.lang || ''));
  const rank = (v) => (/^de[-_]DE$/i.test(v.lang) ? 0 : 2) + (v.default ? 0 : 1);
  return local.sort((a, b) => rank(a) - rank(b))[0] || null;
}

// The key under which the switch is remembered on the device.
const REMEMBERED = 'kopfrechnen.vorlesen';

// Wires the switch `button` to the device's voices: it is shown once a
// German voice that works on the device is there (the voices may come
// late), and remembered on/off through `stored` and `store`. `screen()`
// gives the terminal's rows and cursor row when the program waits;
// `keyboard()` whether the child has a keyboard.
// Returns { waiting(what), stop() } for the page to call.
//
// A browser lets a page speak only once it has been touched or a key
// pressed (after a reload too), and may give its voices a moment late:
// what it refuses before (`not-allowed`), or what comes before the voice,
// is said once the voice is there, on the first touch or key, anywhere on
// the page.
export function wireSpeech({ button, stored, store, screen, keyboard }) {
  const synth = window.speechSynthesis;
  let voice = null;
  let on = stored(REMEMBERED) === '1';
  let said = { menu: false, task: null };
  // What the program waits for now, to say it when the switch is turned on.
  let now = null;
  // What is still to be said: refused by the browser, or waiting for the
  // voice; and the turn of what is being said, which a cancel ends, so
  // that a refusal of an earlier turn is not said later.
  let unsaid = [];
  let turn = 0;
  const noop = { waiting() {}, stop() {} };
  if (!synth || typeof window.SpeechSynthesisUtterance !== 'function') {
    return noop;
  }

  const show = () => {
    button.setAttribute('aria-pressed', on ? 'true' : 'false');
  };
  const stop = () => {
    turn += 1;
    unsaid = [];
    synth.cancel();
  };
  // Whether the page may not speak yet, where the browser says so.
  const mayNotSpeak = () => navigator.userActivation !== undefined && !navigator.userActivation.hasBeenActive;
  const say = (text) => {
    if (!voice || mayNotSpeak()) {
      unsaid.push(text);
      return;
    }
    const mine = turn;
    const utterance = new SpeechSynthesisUtterance(text);
    utterance.voice = voice;
    utterance.lang = voice.lang;
    utterance.rate = 0.85; // a child's pace
    utterance.onerror = (event) => {
      if (event.error === 'not-allowed' && mine === turn) {
        unsaid.push(text);
      }
    };
    synth.speak(utterance);
  };
  // Says what is still to be said, where it can be now.
  const sayUnsaid = () => {
    if (unsaid.length && voice && !mayNotSpeak()) {
      const texts = unsaid;
      unsaid = [];
      if (on && !document.hidden) {
        texts.forEach(say);
      }
    }
  };
  const findVoice = () => {
    voice = germanVoice(synth.getVoices());
    button.hidden = voice === null;
    sayUnsaid();
  };

  show();
  findVoice();
  synth.addEventListener('voiceschanged', findVoice);
  // Said when the program waits for `what`, or when the switch is turned
  // on (also the tap that browsers ask for before a page may speak).
  const sayScreen = (what) => {
    screen((rows, cursorRow) => {
      const { cancel, texts } = whatToSay(what, rows, cursorRow, said, keyboard());
      if (!on || document.hidden) {
        return;
      }
      if (cancel) {
        stop();
      }
      texts.forEach(say);
    });
  };
  // The first touch or key: seen before anything of the page's takes it,
  // the terminal's own touches too, so that what was refused is said
  // within it, as a browser asks.
  for (const type of ['pointerup', 'touchend', 'click', 'keydown']) {
    window.addEventListener(type, sayUnsaid, { capture: true, passive: true });
  }
  button.addEventListener('click', () => {
    on = !on;
    store(REMEMBERED, on ? '1' : '0');
    show();
    if (!on) {
      stop();
    } else if (now !== null) {
      said = { menu: false, task: null };
      sayScreen(now);
    }
  });
  // A hidden tab is silent.
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      stop();
    }
  });

  return {
    // The program waits for `what`: say what is new on the screen.
    waiting(what) {
      now = what;
      sayScreen(what);
    },
    // A new start of the drill, or its end: silence, and a fresh menu.
    stop() {
      now = null;
      said = { menu: false, task: null };
      stop();
    },
  };
}
