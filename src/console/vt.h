// The ECMA-48 sequences with which the terminal platforms (POSIX terminals,
// xterm.js in the browser) clear the screen and set the colours. The Windows
// console uses the command interpreter's `cls` and `color` instead.
#pragma once

#include <string>

// Erases the whole screen in the current background colour, then homes the
// cursor.
inline constexpr char VT_CLEAR[] = "\x1b[2J\x1b[H";
// Back to the terminal's own colours.
inline constexpr char VT_RESET[] = "\x1b[0m";

// The SGR sequence for a colour scheme given as the two hex digits of the
// Windows `color` command, background first: "1B" gives blue (palette 4)
// behind light aqua (palette 14).
std::string vt_colours(const char* scheme);
