// Whole keys: how the bytes a terminal sends for the keyboard are cut into
// keys, and what the key echo beside the menu shows for a key. Pure rules,
// shared by the platforms whose keys arrive as terminal bytes (POSIX
// terminals, xterm.js in the browser) and, for the echo, by Windows.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The length of the first whole key in `bytes`, or 0 when the bytes so far
// may go on (a lone Esc, an escape sequence or, with `utf8`, a character cut
// short). A key is one byte, a UTF-8 character when `utf8` holds, or one
// escape sequence of a cursor, function or editing key (CSI or SS3, with or
// without modifiers), or Esc with the one printable key pressed with Alt.
// A byte that cannot continue the key ends it and starts the next one.
std::size_t key_length(std::string_view bytes, bool utf8);

// What the key echo shows for `key`: a printable character as it is (a
// UTF-8 character whole when `utf8` holds, any byte of 0x80 and up when it
// does not), Enter, Tab and Backspace as their control characters, and a
// blank for every other control character, for escape sequences and for
// bytes that are no whole character.
std::string key_echo(std::string_view key, bool utf8);
