// The console screen layer: everything the drill needs to draw at fixed
// places on the console and to wait for the user.
//
// The drill writes its texts and numbers through std::cout and its cursor
// sequences through printf. Both end up in the one C stdout buffer, so they
// reach the screen in the order they were written. The operations below that
// wait or change the whole screen flush that buffer first, so everything
// written before them is visible by then.
//
// One implementation per platform, chosen by the build:
//   console_posix.cpp    Linux and macOS terminals
//   console_windows.cpp  the 64-bit Windows console
#pragma once

// Value of con_getch() when no key can be read any more (end of input, or a
// failed read). The drill treats it as the end of the session.
constexpr int CON_EOF = -1;

// Sets up the console once at start: output buffering, and on POSIX the
// signal handlers that give the terminal back on Ctrl-C and the like.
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
// command, background first: "1B" (blue on light aqua) or "0F".
void con_color(const char* scheme);

// Waits for one key press and returns its character code, without echo and
// without Enter. Returns CON_EOF when input has ended.
int con_getch();

// Suspends the program for `ms` milliseconds.
void con_sleep(unsigned ms);

// Gives the console back to the user at the normal end of the program.
void con_end();
