// The terminal's rows as text: for screen readers (#screen-text, a row
// rewritten only when it has changed, so that a reader announces what is
// new) and, on a phone, the large task line (#task-line). Both are read
// from the terminal's buffer, so that they never differ from the screen.

import { ROWS } from './layout.js';

// The rows of the screen as text, for screen readers.
function showText(screenText, term) {
  while (screenText.children.length < ROWS) {
    screenText.appendChild(document.createElement('div'));
  }
  const buffer = term.buffer.active;
  for (let r = 0; r < ROWS; r++) {
    const line = buffer.getLine(buffer.viewportY + r);
    const text = line ? line.translateToString(true) : '';
    const row = screenText.children[r];
    if (row.textContent !== text) {
      row.textContent = text;
    }
  }
}

// The large task line: the row the cursor stands in, where the drill
// waits for an answer (the task and what is typed), and the row before it
// once it has its verdict, each run of blanks one blank.
function showTaskLine(taskLine, term) {
  const buffer = term.buffer.active;
  const text = (row) => {
    const line = row >= 0 ? buffer.getLine(buffer.viewportY + row) : null;
    return line ? line.translateToString(true).trim().replace(/ +/g, ' ') : '';
  };
  const done = text(buffer.cursorY - 1);
  const now = /sehr gut|falsch/.test(done) ? done : '';
  if (taskLine.firstChild.textContent !== now) {
    taskLine.firstChild.textContent = now;
  }
  if (taskLine.lastChild.textContent !== text(buffer.cursorY)) {
    taskLine.lastChild.textContent = text(buffer.cursorY);
  }
}

// Mirrors the terminal that `current()` gives into `screenText` and
// `taskLine`: call it after every write. The rows are read once the frame
// with what was written is painted: a reader announces it as soon, and
// the frame is not held up.
export function mirror(screenText, taskLine, current) {
  let pending = false;
  return () => {
    if (!pending) {
      pending = true;
      requestAnimationFrame(() => setTimeout(() => {
        pending = false;
        showText(screenText, current());
        showTaskLine(taskLine, current());
      }));
    }
  };
}
