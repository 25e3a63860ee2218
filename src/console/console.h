// The console screen layer: everything the drill needs to draw at fixed
// places on the console and to wait for the user.
//
// The drill writes its texts and numbers through std::cout, and the cursor
// sequences go into the same output buffer, so everything reaches the screen
// in the order it was written. The buffer leaves for the screen in one piece
// whenever the program waits (for a key, an answer or the pause) and when it
// ends; clearing and colouring on their own write nothing yet.
//
// Shared by every platform:
//   posxy.cpp    cursor and number placement
//   streams.cpp  the output buffer behind std::cout, and std::cin's buffer
//   keys.cpp     whole keys from terminal bytes, and the key echo
//   line_edit.cpp  the answer line as a terminal's line mode edits it (web)
//   gap_edit.cpp what a key does to the digits in a task's gaps
//   gaps.cpp     the gaps read key by key and drawn
//   text.cpp     UTF-8 spelled in ASCII, and lines broken to a width
//   vt.cpp       clear and colour sequences for ECMA-48 terminals
// One implementation per platform, chosen by the build:
//   console_posix.cpp    Linux and macOS terminals
//   console_windows.cpp  the 64-bit Windows console
//   console_web.cpp      xterm.js on a web page (WebAssembly)
// The fuzz build has a layer of its own, tests/fuzz/console_fuzz.cpp.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Value of con_getch() when no key can be read any more (end of input, or a
// failed read). The drill treats it as the end of the session.
constexpr int CON_EOF = -1;
// Value of con_getch() for a key of several bytes: a letter beyond ASCII
// such as ä, a cursor or function key, Esc. Never a menu key.
constexpr int CON_WIDE = 0x100;

// Sets up the console once at start: the output buffer, and on POSIX the
// signal handlers that give the terminal back on Ctrl-C and Ctrl-Z and draw
// the screen again after a stop or a resize.
void con_init();

// Puts the cursor at (row, column), both counted from 1, with the ECMA-48
// cursor-position sequence. Changes nothing on screen.
void con_goto(int row, int col);

// Places the cursor so that a number written next ends in the column before
// `spalte` on row `zeile`. A negative number counts as width 0 and starts at
// `spalte` itself. Writes nothing else; the result has no use for callers.
int posxy(int spalte, int zahl, short zeile);

// Blanks the cursor's row from the cursor to its end; the cursor stays.
void con_erase_line();

// Blanks the whole screen in the current colours and homes the cursor.
void con_cls();

// Sets a colour scheme given as the two hex digits of the Windows `color`
// command, background first: "1B" (light aqua on blue) or "0F".
void con_color(const char* scheme);

// Waits for one whole key press, without echo and without Enter, and
// returns its code: the byte of a one-byte key, CON_WIDE for a key of
// several bytes, CON_EOF when input has ended. `echo`, when given, receives
// what the key echo shows for the key: the character itself, or a blank for
// a key that shows none.
int con_getch(std::string* echo = nullptr);

// A gap on a task's row, into which a number is typed: its row, the column
// just after its last place, and its places.
struct ConGap {
    int row;
    int end;
    int places;
};

// Reads the numbers typed into the gaps of a task, key by key, without the
// terminal's echo (gap_edit.h): digits only, at most as many as a gap has
// places (a further key beeps), Backspace gives a gap back its places,
// and the digits stand right-aligned in their gap as they are typed; Enter
// in the last gap ends it. `digits` receives what was typed into each.
// Returns false at the end of input.
bool con_gaps(const std::vector<ConGap>& gaps, std::vector<std::string>& digits);

// Tells a page that shows the drill (the web edition) what the screen
// says, for read-aloud: a JSON object (seite.h's words). Elsewhere it does
// nothing.
void con_tell(std::string_view json);

// Suspends the program for `ms` milliseconds.
void con_sleep(unsigned ms);

// A text in UTF-8 as this console shows it, for standard output (fd 1) or
// standard error (fd 2): unchanged where the console takes UTF-8 (a UTF-8
// locale, the web, a file), else in the console's own characters, with
// what it lacks spelled in ASCII ("Uebergang"). Needs no con_init().
std::string con_text(std::string_view utf8, int fd = 1);

// Whether text written to standard output may carry colour sequences: on
// a terminal (not TERM=dumb), never into a file or pipe. The Windows console
// and the web page's text take none.
bool con_text_colours();

// Gives the console back to the user at the normal end of the program.
void con_end();

// The program has done without a screen what its command line asked
// (--report, --forget, --import, --help): what it printed has left, and
// a web page that runs it so is told that it is done.
void con_done();
