// What is typed: taps on the keypad, the keys of a keyboard outside the
// terminal (a tablet's, with nothing focused), and where the keyboard goes.
// On a touch device the terminal never takes the focus, so that no soft
// keyboard and no input method come between the child and the drill.

import { touch } from './layout.js';

// What the keypad's named buttons and the page's keyboard send, as the
// terminal sends these keys.
const KEY_BYTES = {
  Enter: '\r', Backspace: '\x7f', Tab: '\t', Escape: '\x1b',
  ArrowUp: '\x1b[A', ArrowDown: '\x1b[B', ArrowRight: '\x1b[C', ArrowLeft: '\x1b[D',
};

// The bytes a key typed outside the terminal sends, or null for none.
function keyBytes(event) {
  if (event.metaKey || event.altKey) {
    return null;
  }
  if (event.ctrlKey) {
    return /^[a-z]$/i.test(event.key) ? String.fromCharCode(event.key.toUpperCase().charCodeAt(0) & 0x1f) : null;
  }
  if (KEY_BYTES[event.key]) {
    return KEY_BYTES[event.key];
  }
  return [...event.key].length === 1 ? event.key : null;
}

// Makes the keypad's menu keys in `group` from the program's menu keys
// (`menu`, the vocabulary's "menue": each key's letter, name, syllables
// and row), in the menu's order: each word shown with its syllables
// marked by soft hyphens, where a key too narrow breaks it with the hyphen
// shown, and hidden from screen readers, who have the whole word beside it.
export function menuKeys(group, menu) {
  for (const key of [...menu].sort((a, b) => a.zeile - b.zeile)) {
    const button = document.createElement('button');
    button.type = 'button';
    button.dataset.send = key.taste;
    const shown = document.createElement('span');
    shown.setAttribute('aria-hidden', 'true');
    shown.textContent = key.silben.split('-').join('\u00ad');
    const whole = document.createElement('span');
    whole.className = 'visually-hidden';
    whole.textContent = key.name;
    button.append(shown, whole);
    group.append(button);
  }
}

// Offers the key to the remainder's gap among the answer's keys in
// `group` while `asked` (a task asks a remainder too), and takes it away
// otherwise.
export function offerRest(group, asked) {
  group.querySelector('[data-send="R"]').hidden = !asked;
  group.classList.toggle('rest', asked);
}

// Whether a key of a keyboard has reached the drill on a touch device (a
// tablet's keyboard): the page then names keys too.
let keyTyped = false;

// Whether the child has a keyboard: the pointer is fine (a computer), or
// a key has been typed on a touch device. A touch device alone has the
// keypad's buttons, which show words, not keys.
export function keyboard() {
  return !touch() || keyTyped;
}

// Whether one of the page's dialogs is open: it has the keyboard then.
function dialogOpen() {
  return document.querySelector('dialog[open]') !== null;
}

// Sends what is typed to the session that `current()` gives (null before
// the first), with `keypad` its buttons, `container` the terminal's place
// and `again` the button that starts the drill anew.
export function wireKeys({ keypad, container, again, current }) {
  // A tap sends its key's bytes, as the key would. A button takes no
  // focus, so keys typed afterwards still reach the page.
  keypad.addEventListener('pointerdown', (event) => event.preventDefault());
  // A tapped button lights up for a moment.
  keypad.addEventListener('click', (event) => {
    const button = event.target.closest('button');
    if (button && current()) {
      current().send(button.dataset.send || KEY_BYTES[button.dataset.key]);
      button.classList.add('pressed');
      setTimeout(() => button.classList.remove('pressed'), 150);
    }
  });

  // On a touch device a tap on the terminal does not reach it, so that it
  // does not take the focus and bring up the soft keyboard.
  for (const type of ['pointerdown', 'mousedown', 'touchstart']) {
    container.addEventListener(type, (event) => {
      if (touch()) {
        event.stopPropagation();
        if (type === 'mousedown') {
          event.preventDefault();
        }
      }
    }, { capture: true });
  }

  // A key typed while the terminal does not have the focus goes to the
  // program all the same.
  document.addEventListener('keydown', (event) => {
    const session = current();
    if (!session || event.target === session.term.textarea || event.defaultPrevented || dialogOpen()) {
      return;
    }
    const bytes = keyBytes(event);
    if (bytes !== null) {
      event.preventDefault();
      keyTyped = true;
      session.send(bytes);
    }
  });

  // With a fine pointer, a click anywhere gives the terminal the keyboard
  // back.
  document.addEventListener('pointerup', (event) => {
    if (current() && !touch() && event.target !== again && !dialogOpen() && !event.target.closest('#tools')) {
      current().term.focus();
    }
  });

  // Back from a dialog, the terminal has the keyboard again.
  for (const dialog of document.querySelectorAll('dialog')) {
    dialog.addEventListener('close', () => {
      if (current() && !touch() && !dialogOpen()) {
        current().term.focus();
      }
    });
  }
}
