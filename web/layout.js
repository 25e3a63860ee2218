// Fitting the 60 x 25 terminal and the keypad into the visible area: the
// layout (keypad beside or below the terminal on a touch device, the note
// below it elsewhere) and the largest font at which the terminal fits.
// Worked out before there is a terminal, as xterm.js will render it, so
// that the place kept for it is the place it takes.

export const COLS = 60;
export const ROWS = 25;

// The terminal's font.
export const FONT_FAMILY = 'monospace';

// The font size at which the terminal's size is first measured, to be
// scaled from.
export const PROBE_FONT_SIZE = 20;

// The terminal's font below which a phone also shows the row the drill
// waits on in large (#task-line): the task is never smaller than this.
const TASK_LINE_BELOW = 20;

let coarse = null;

// The query of a coarse primary pointer (a touch device), made once.
export function coarsePointer() {
  coarse = coarse || window.matchMedia('(pointer: coarse)');
  return coarse;
}

// Whether the primary pointer is coarse: a touch device.
export function touch() {
  return coarsePointer().matches;
}

// The size of the terminal's screen as rendered now.
function rendered(term) {
  const rect = term.element.querySelector('.xterm-screen').getBoundingClientRect();
  return { width: rect.width, height: rect.height };
}

// The size of a character of the terminal's font at `fontSize`, measured
// as xterm.js measures it: on a canvas where the browser has OffscreenCanvas
// and the font box's metrics, else on a span of 32 of them. The canvas is
// made once, and each size measured once.
let context = null;
const measured = new Map();
function charSize(fontSize) {
  if (!measured.has(fontSize)) {
    measured.set(fontSize, measure(fontSize));
  }
  return measured.get(fontSize);
}

// The size of a character at `fontSize`, measured anew (charSize()).
function measure(fontSize) {
  try {
    context = context || new OffscreenCanvas(100, 100).getContext('2d');
    context.font = `${fontSize}px ${FONT_FAMILY}`;
    const metrics = context.measureText('W');
    if ('fontBoundingBoxAscent' in metrics && 'fontBoundingBoxDescent' in metrics) {
      return { width: metrics.width, height: metrics.fontBoundingBoxAscent + metrics.fontBoundingBoxDescent };
    }
  } catch (e) {
    // No OffscreenCanvas: the span, as xterm.js falls back to.
  }
  const probe = document.createElement('span');
  probe.style.cssText = `position: absolute; visibility: hidden; white-space: pre; font-kerning: none; line-height: normal; font-family: ${FONT_FAMILY}; font-size: ${fontSize}px`;
  probe.textContent = 'W'.repeat(32);
  document.body.appendChild(probe);
  const size = { width: probe.offsetWidth / 32, height: probe.offsetHeight };
  probe.remove();
  return size;
}

// The terminal's screen size at `fontSize`, worked out as xterm.js's
// renderer works it out from the character's size, before there is a
// terminal: a cell as wide as the character in device pixels, as high as
// it rounded up to them, the screen rounded to whole CSS pixels. So the
// place kept for the terminal is the place it then takes, to the pixel,
// whatever the fonts and the device's pixel ratio.
export function estimated(fontSize) {
  const ratio = window.devicePixelRatio || 1;
  const char = charSize(fontSize);
  const cellWidth = char.width * ratio;
  const cellHeight = Math.ceil(char.height * ratio);
  return { width: Math.round(cellWidth * COLS / ratio), height: Math.round(cellHeight * ROWS / ratio) };
}

// Picks the layout and the largest font at which a terminal of `size`
// at font size `at` would, scaled, lie inside the visible area with the
// keypad beside or below it on a touch device (or the note below it
// elsewhere).
function pick(stage, size, at) {
  const view = window.visualViewport || { width: window.innerWidth, height: window.innerHeight };
  const layouts = touch() ? ['beside', 'below'] : ['desktop'];
  let best = null;
  for (const layout of layouts) {
    stage.dataset.layout = layout;
    const controls = document.getElementById('controls').getBoundingClientRect();
    const room = layout === 'beside'
      ? { width: view.width - controls.width, height: view.height }
      : { width: view.width, height: view.height - controls.height };
    const scale = Math.min(room.width / size.width, room.height / size.height);
    const fontSize = Math.max(1, Math.floor(at * scale));
    if (!best || fontSize > best.fontSize) {
      best = { layout, room, fontSize };
    }
  }
  stage.dataset.layout = best.layout;
  return best;
}

// Chooses the layout and the font as pick() does, with the large task
// line beside the keypad where the terminal's font would be too small to
// read the task.
function choose(stage, size, at) {
  stage.dataset.small = 'false';
  let best = pick(stage, size, at);
  if (touch() && best.fontSize < TASK_LINE_BELOW) {
    stage.dataset.small = 'true';
    best = pick(stage, size, at);
  }
  return best;
}

// The layout and font for a new terminal on `stage`: chosen from the
// terminal worked out at the probe's font, then made smaller while the
// terminal worked out at it would not lie inside its room, as apply()
// would once it is rendered: so that the terminal takes the size of the
// place kept for it.
export function layoutFor(stage) {
  const best = choose(stage, estimated(PROBE_FONT_SIZE), PROBE_FONT_SIZE);
  for (; best.fontSize > 1; best.fontSize -= 1) {
    const size = estimated(best.fontSize);
    if (size.width <= best.room.width && size.height <= best.room.height) {
      break;
    }
  }
  return best;
}

// Gives the terminal the chosen font size, then checks it as rendered and
// makes it smaller while it does not fit.
export function apply(term, best) {
  for (let fontSize = best.fontSize; ; fontSize -= 1) {
    if (term.options.fontSize !== fontSize) {
      term.options.fontSize = fontSize;
    }
    const size = rendered(term);
    if (fontSize <= 1 || (size.width <= best.room.width && size.height <= best.room.height)) {
      return;
    }
  }
}

// Fits the terminal on `stage` again (a new window size, a turned
// device), scaling from its size at its present font.
export function fit(stage, term) {
  apply(term, choose(stage, rendered(term), term.options.fontSize));
}
