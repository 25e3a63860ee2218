// Vorlesen: the drill read aloud for children who cannot read yet, by a
// German voice of the device itself. What is said comes from the program:
// it tells the page what its screen now says (session.js, tell()), and the
// menu's choices are its vocabulary's: the menu's note and choices once
// per menu, each new task, the verdict of each answer, the right task to
// copy after "falsch" in a practice series, and the rating's score with
// "Bravo".
//
// Only voices that work on the device (`localService`) are used: an
// online voice would send the text away, and the drill sends nothing.
// Where the browser has no such German voice, the switch is not shown.
//
// The pure part (what an event says, which voice) is exported for the
// tests; the rest wires it to the page.

// What to say when the program tells `event` (src/drill/drill.h lists the
// events and their fields): `menu` is the vocabulary's menu keys, `said`
// what has been said in this drill ({ last, task }), which it updates;
// `keyboard` whether the child has keys to press (else the keypad's words
// are said, without the letters). Returns { cancel, texts }: whether what
// is still being said is to stop, and the texts to say, in order.
export function whatToSay(event, menu, said, keyboard = true) {
  const after = said.last;
  said.last = event.was;
  switch (event.was) {
    case 'menue': {
      said.task = null;
      const choices = [...menu].sort((a, b) => a.zeile - b.zeile)
        .map((key) => (keyboard ? `${key.name}: Taste ${key.taste}.` : `${key.name}.`));
      return { cancel: true, texts: [...(event.hinweis ? [`${event.hinweis}.`] : []), 'Wähle eine Rechenart.', ...choices] };
    }
    case 'aufgabe':
      // Told again for the same task (asked anew), it is not said again.
      if (said.task === event.nr) {
        return { cancel: false, texts: [] };
      }
      said.task = event.nr;
      // Said after the verdict just said; else (the first task, after the
      // menu) what is still being said stops.
      return { cancel: after !== 'urteil' && after !== 'richtig', texts: [`${event.text}?`] };
    case 'urteil':
      // The child has answered: the task still being read stops.
      return { cancel: true, texts: [event.richtig ? 'sehr gut.' : 'falsch.'] };
    case 'richtig':
      return { cancel: false, texts: [`${event.text}.`] };
    case 'bewertung':
      said.task = null;
      return {
        cancel: after !== 'urteil',
        texts: [`Deine Bewertung: ${event.note.replace('.', ',')}.`, ...(event.bravo ? ['Bravo!'] : [])],
      };
    default:
      // The farewell: the drill ends, and so does the voice.
      said.task = null;
      return { cancel: true, texts: [] };
  }
}

// What to say of `event` when the switch is turned on while the screen
// shows it: the menu, the task that waits (without the verdict before it),
// the right task to copy, the rating; nothing else.
function sayAgain(event, menu, keyboard) {
  if (!['menue', 'aufgabe', 'richtig', 'bewertung'].includes(event.was)) {
    return { cancel: true, texts: [] };
  }
  return { ...whatToSay(event, menu, { last: null, task: null }, keyboard), cancel: true };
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
// late), and remembered on/off through `stored` and `store`. `menu` is the
// vocabulary's menu keys; `keyboard()` says whether the child has a
// keyboard. Returns { tell(event), stop() } for the page to call.
//
// A browser lets a page speak only once it has been touched or a key
// pressed (after a reload too), and may give its voices a moment late:
// what it refuses before (`not-allowed`), or what comes before the voice,
// is said once the voice is there, on the first touch or key, anywhere on
// the page.
export function wireSpeech({ button, stored, store, menu, keyboard }) {
  const synth = window.speechSynthesis;
  let voice = null;
  let on = stored(REMEMBERED) === '1';
  let said = { last: null, task: null };
  // What the screen shows now (the last event told), to say it when the
  // switch is turned on.
  let now = null;
  // What is still to be said: refused by the browser, or waiting for the
  // voice; and the turn of what is being said, which a cancel ends, so
  // that a refusal of an earlier turn is not said later.
  let unsaid = [];
  let turn = 0;
  const noop = { tell() {}, stop() {} };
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
  // Says `what` ({ cancel, texts }), where the switch is on and the tab
  // shown.
  const speak = ({ cancel, texts }) => {
    if (!on || document.hidden) {
      return;
    }
    if (cancel) {
      stop();
    }
    texts.forEach(say);
  };

  show();
  findVoice();
  synth.addEventListener('voiceschanged', findVoice);
  // The first touch or key: seen before anything of the page's takes it,
  // the terminal's own touches too, so that what was refused is said
  // within it, as a browser asks.
  for (const type of ['pointerup', 'touchend', 'click', 'keydown']) {
    window.addEventListener(type, sayUnsaid, { capture: true, passive: true });
  }
  // Turned on (also the tap that browsers ask for before a page may
  // speak), it says what the screen shows.
  button.addEventListener('click', () => {
    on = !on;
    store(REMEMBERED, on ? '1' : '0');
    show();
    if (!on) {
      stop();
    } else if (now !== null) {
      said = { last: now.was, task: now.was === 'aufgabe' ? now.nr : null };
      speak(sayAgain(now, menu, keyboard()));
    }
  });
  // A hidden tab is silent.
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      stop();
    }
  });

  return {
    // The program tells what its screen now says: say what is new.
    tell(event) {
      now = event;
      speak(whatToSay(event, menu, said, keyboard()));
    },
    // A new start of the drill, or its end: silence, and a fresh menu.
    stop() {
      now = null;
      said = { last: null, task: null };
      stop();
    },
  };
}
