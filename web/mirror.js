// The terminal's rows as text: for screen readers (#screen-text, a row
// rewritten only when it has changed, so that a reader announces what is
// new) and, on a phone, the large task line (#task-line), which also shows
// the verdict and the rating at the size of the task. Both are read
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

// The row of the rating's score (and cheer), and of its counts.
const RATING_ROW = 13;
const COUNTS_ROW = 15;

// The large task line: the task the drill waits on (as the row shows it
// from column 4 on, so that the task number in columns 1 to 3 is never
// read as one of its digits: the task and what is typed, a gap and the
// digits typed into it), and above it the task just judged with its answer
// and verdict, each run of blanks one blank. On the rating screen, its
// score with the cheer and below it the counts.
function showTaskLine(taskLine, term, shown) {
  const buffer = term.buffer.active;
  const text = (row, from = 0) => {
    const line = row >= 0 ? buffer.getLine(buffer.viewportY + row) : null;
    return line ? line.translateToString(true, from).trim().replace(/ +/g, ' ') : '';
  };
  let done;
  let now;
  if (text(RATING_ROW).startsWith('deine Bewertung:')) {
    // "Bewertung: 5.5 bravo", short enough for a phone's width.
    done = text(RATING_ROW).replace(/^deine B/, 'B');
    now = text(COUNTS_ROW);
  } else {
    const before = text(buffer.cursorY - 1, 3);
    done = /sehr gut|falsch/.test(before) ? before : '';
    now = text(buffer.cursorY, 3);
  }
  showLine(taskLine.firstChild, done, shown);
  showLine(taskLine.lastChild, now, shown);
}

// Puts `text` into a line of the task line, whole: at the line's own size
// where it fits (the drill's widest rows do, "180 : 18 = 10 sehr gut"),
// else just small enough (a long number typed). Measured only where the
// line is `shown`, so that elsewhere no write makes the page lay out.
function showLine(line, text, shown) {
  if (line.textContent === text) {
    return;
  }
  line.textContent = text;
  line.style.fontSize = '';
  if (!shown) {
    return;
  }
  // The text's own width: centred, it overflows on both sides.
  const words = document.createRange();
  words.selectNodeContents(line);
  const width = words.getBoundingClientRect().width;
  if (width > line.clientWidth) {
    const size = parseFloat(getComputedStyle(line).fontSize) * line.clientWidth / width;
    line.style.fontSize = `${Math.floor(size * 10) / 10}px`;
  }
}

// Mirrors the terminal that `current()` gives into `screenText` and
// `taskLine`, which `large()` says is shown: call it after every write.
// The rows are read once the frame with what was written is painted: a
// reader announces it as soon, and the frame is not held up.
export function mirror(screenText, taskLine, current, large) {
  let pending = false;
  return () => {
    if (!pending) {
      pending = true;
      requestAnimationFrame(() => setTimeout(() => {
        pending = false;
        showText(screenText, current());
        showTaskLine(taskLine, current(), large());
      }));
    }
  };
}
