// The page of kopfrechnen's web edition: the program, compiled to
// WebAssembly, runs in a 60 x 25 xterm.js terminal, the columns and rows
// its screens use. This file wires the page's parts together:
//
// - session.js: one start of the drill (a fresh terminal and instance of
//   the program, the queue of what is typed, the first screen drawn ahead,
//   the contract between page and program);
// - program.js: loading the program once;
// - layout.js: fitting terminal and keypad into the visible area;
// - keys.js: the keypad and the keyboard;
// - mirror.js: the rows as text for screen readers, the phone's task line;
// - speech.js: the drill read aloud by a German voice of the device, from
//   what the program tells; loaded a second after the first menu;
// - storage.js: the children, the set, the record's store;
// - settings.js and heft.js, loaded when first opened: the settings
//   dialog, and the children and their record.
//
// Each start gets a fresh session. Its terminal is `window.term`, for the
// tests.
//
// A task set (a code such as a20o,m2.5.10) comes in the address's fragment,
// #aufgaben=CODE, or from the settings dialog, and is handed to the program
// as its command line (--tasks CODE): the program's parser decides. A set
// the program took is remembered on the device; one it refused is shown
// with the program's message, and the standard drill starts. The link of
// a standard sheet, #aufgaben=standard, starts the standard drill and
// forgets the set remembered.
//
// The standard drill's first screen and the program's vocabulary come
// with the page (tools/page-data.mjs put them in at build time, from the
// program itself), so that the terminal shows the menu at once, with the
// keypad's menu keys; the program is fetched meanwhile.

import { coarsePointer, fit, layoutFor } from './layout.js';
import { askProgram, fetchProgram, programRuns, whenCannotLoad } from './program.js';
import { Session, runProgram } from './session.js';
import { keyboard, menuKeys, offerRest, wireKeys } from './keys.js';
import { mirror } from './mirror.js';
import {
  DEFAULT_LEARNER, addLearners, dropLearner, hasRecord, heftStore, importProgress, learner, learners, linkedSet,
  openStore, placeholderAlone, record, remember, rememberedSet, room, setLearner, showInAddress, store, stored,
} from './storage.js';

// The program is fetched first thing: the menu needs none of it, a
// child's first key does.
fetchProgram();

const stage = document.getElementById('stage');
const container = document.getElementById('terminal');
const endedNote = document.getElementById('ended');
const again = document.getElementById('again');
const notice = document.getElementById('notice');
let session = null;

// The set in the link of a standard sheet (the program's worksheet writes
// it into the sheet's QR code): the standard drill.
const STANDARD = 'standard';

// The set that the address's link asks for: a code, or null for the
// standard drill (which forgets the set remembered), or undefined where it
// asks for none.
function linked() {
  const code = linkedSet();
  if (code === STANDARD) {
    remember(null);
    showInAddress(null);
    return null;
  }
  return code ?? undefined;
}

// Whether the next start is a series of the child's open mistakes.
let mistakesNext = false;
// Whether the drill starts anew in practice series (--practice): each
// series drawn from what the record says is due.
let practising = false;
// The set the drill runs with: the link's, else the one remembered.
let currentSet = linked();
if (currentSet === undefined) {
  currentSet = rememberedSet();
}

// Shows the current child's name in its corner.
function showLearner() {
  document.getElementById('learner-name').textContent = learner();
  document.getElementById('learner').setAttribute('aria-label', `Kind: ${learner()}, wechseln`);
}

// Tells the grown-up what the program refused or could not do, in its
// own words, and `then` what the page does instead.
function refused(message, then = '') {
  document.getElementById('notice-text').textContent = message;
  document.getElementById('notice-then').textContent = then;
  if (!notice.open) {
    notice.showModal();
  }
}
document.getElementById('notice-ok').addEventListener('click', () => notice.close());
whenCannotLoad(refused);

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

// The first screen of the standard drill as the program writes it, and
// the program's vocabulary (the menu's keys, the operations, the rules of
// a set), put into the page at build time (web/tools/page-data.mjs).
const FIRST_SCREEN = JSON.parse(document.getElementById('first-screen').textContent);
const VOCABULARY = JSON.parse(document.getElementById('wortschatz').textContent);
const answerKeys = document.getElementById('keys-answer');
menuKeys(document.getElementById('keys-choice'), VOCABULARY.menue);

const mirrored = mirror(document.getElementById('screen-text'), document.getElementById('task-line'),
  () => session.term, () => stage.dataset.small === 'true');

// Vorlesen: what the program tells of its screen, said aloud. Its module
// comes a second after the first menu (loadSpeech()): a browser lets a
// page speak only once it has been touched, and nothing of it is needed
// for the first menu and its first task. Meanwhile the last thing told is
// kept, to be said once it is there.
let speaker = null;
let lastTold = null;
const speech = {
  tell(event) {
    lastTold = event;
    if (speaker) {
      speaker.tell(event);
    }
  },
  stop() {
    lastTold = null;
    if (speaker) {
      speaker.stop();
    }
  },
};
function loadSpeech() {
  import('./speech.js').then(({ wireSpeech }) => {
    speaker = wireSpeech({
      button: document.getElementById('vorlesen'),
      stored,
      store,
      menu: VOCABULARY.menue,
      keyboard,
    });
    if (lastTold !== null) {
      speaker.tell(lastTold);
    }
  }).catch(() => {});
}

// Starts the drill in a fresh session, with the current child and set.
function start() {
  endedNote.hidden = true;
  speech.stop();
  offerRest(answerKeys, false);
  if (session) {
    session.dispose();
  }
  const set = currentSet;
  const name = learner();
  const args = ['--learner', name];
  if (set !== null) {
    args.push('--tasks', set);
  }
  if (practising) {
    args.push('--practice');
  }
  const mistakes = mistakesNext;
  if (mistakes) {
    args.push('--mistakes');
    mistakesNext = false;
  }
  const ahead = set === null && !mistakes && !practising ? FIRST_SCREEN : null;
  const current = new Session({
    container,
    best: layoutFor(stage),
    args,
    firstScreen: ahead,
    store: heftStore,
    on: {
      // The program took its command line: a set it runs with is
      // remembered.
      running() {
        programRuns();
        if (session === current) {
          remember(set);
        }
        registerWorker();
      },
      waiting(what) {
        if (session === current) {
          stage.dataset.waiting = what;
        }
      },
      // What the screen now says: read aloud, and a task that asks a
      // remainder too has the key to its gap, until the next task or the
      // menu.
      tell(event) {
        if (session === current) {
          if (event.was !== 'urteil' && event.was !== 'richtig') {
            offerRest(answerKeys, event.was === 'aufgabe' && event.rest);
          }
          speech.tell(event);
        }
      },
      ended() {
        if (session === current) {
          speech.stop();
          stage.dataset.waiting = 'ended';
          // Enter is named where there is a keyboard to press it on.
          again.textContent = keyboard() ? 'Noch einmal (Enter)' : 'Noch einmal';
          endedNote.hidden = false;
        }
      },
      // The program is done without a screen: it refused the set given
      // (the standard drill starts), or the child's name.
      refused(errors) {
        const message = errors[0] || 'Das Kopfrechnen kann so nicht beginnen.';
        if (set !== null) {
          currentSet = null;
          remember(null);
          showInAddress(null);
          refused(message, 'Es gilt das normale Kopfrechnen.');
          start();
        } else if (name !== DEFAULT_LEARNER) {
          setLearner(DEFAULT_LEARNER);
          showLearner();
          refused(message, `Es übt: ${DEFAULT_LEARNER}.`);
          start();
        } else {
          refused(message);
        }
      },
      // The page shows once the terminal is on it, so that its first
      // frame has the first screen in it, and nothing moves after.
      shown() {
        stage.dataset.ready = '';
      },
      error: (line) => refused(line),
      bell: beep,
      written: mirrored,
      again: start,
    },
  });
  session = current;
  window.term = current.term;
  // Drawn ahead, the menu takes its keys at once.
  stage.dataset.waiting = current.drawnAhead ? 'choice' : 'start';
}

// What heft.js needs of the page.
const pageApi = {
  runProgram: (args, files) => runProgram(args, heftStore, files),
  learners,
  placeholder: DEFAULT_LEARNER,
  placeholderAlone,
  // Children taken in: where the placeholder practised and is none of
  // them, the first of them practises now.
  addLearners(names) {
    if (addLearners(names)) {
      showLearner();
      start();
    }
  },
  importProgress,
  current: learner,
  record,
  hasRecord,
  room,
  switchTo(name) {
    setLearner(name);
    showLearner();
    start();
  },
  removed(name) {
    const was = learner();
    dropLearner(name);
    showLearner();
    if (learner() !== was) {
      start();
    }
  },
};

wireKeys({ keypad: document.getElementById('keypad'), container, again, current: () => session });

// The settings dialog, loaded the first time it is opened. Applying a set
// or going back to the standard drill starts the drill anew.
document.getElementById('open-settings').addEventListener('click', async () => {
  const { openSettings } = await import('./settings.js');
  openSettings({
    current: currentSet,
    vocabulary: VOCABULARY,
    ask: askProgram,
    learner: learner(),
    runProgram: (args) => runProgram(args, heftStore),
    apply(code) {
      currentSet = code;
      showInAddress(code);
      start();
    },
    standard() {
      currentSet = null;
      remember(null);
      showInAddress(null);
      start();
    },
  });
});

// The children, the record, and the mistakes again.
document.getElementById('learner').addEventListener('click', async () => {
  const { openLearners } = await import('./heft.js');
  openLearners(pageApi);
});
document.getElementById('open-heft').addEventListener('click', async () => {
  const { openHeft } = await import('./heft.js');
  openHeft(pageApi);
});
document.getElementById('practise-mistakes').addEventListener('click', () => {
  mistakesNext = true;
  start();
});
document.getElementById('practise').addEventListener('click', (event) => {
  practising = true;
  event.currentTarget.setAttribute('aria-pressed', 'true');
  start();
});

// A link with another set, opened in this page: the drill starts anew with
// it.
window.addEventListener('hashchange', () => {
  const code = linked();
  if (code !== undefined && code !== currentSet) {
    currentSet = code;
    start();
  }
});

// A new window size, a turned device, a changed pointer: fit again, in the
// next frame, once the visible area has its new size.
let refitting = 0;
const refit = () => {
  cancelAnimationFrame(refitting);
  refitting = requestAnimationFrame(() => session && session.term.element && fit(stage, session.term));
};
window.addEventListener('resize', refit);
window.addEventListener('orientationchange', refit);
if (window.visualViewport) {
  window.visualViewport.addEventListener('resize', refit);
}
coarsePointer().addEventListener('change', refit);
again.addEventListener('click', start);
showLearner();
start();

// The service worker keeps the site for visits without a network. It is
// registered a second after the first menu shows, so that its storing of
// the site does not slow down the first menu nor a key's first task. The
// page's other modules are loaded then too, and the record's store opened
// (each of the program's calls of it waits for that, should one come
// sooner): a page still open when a new release takes over never needs a
// file of its own release again, which the new release's store and server
// no longer have.
let workerRegistered = false;
function registerWorker() {
  if (workerRegistered) {
    return;
  }
  workerRegistered = true;
  setTimeout(() => {
    openStore().catch(() => {});
    loadSpeech();
    import('./settings.js').catch(() => {});
    import('./heft.js').catch(() => {});
    if ('serviceWorker' in navigator) {
      navigator.serviceWorker.register('sw.js').catch(() => {});
    }
  }, 1000);
}
