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

// How long the rest of an escape sequence or of a character may take to
// follow its first byte; a lone Esc is a key once this time has passed.
constexpr int KEY_REST_MS = 50;
// Values of a `next_byte` function beside a byte (0 to 255).
constexpr int KEY_NO_BYTE = -1; // the time ran out
constexpr int KEY_END = -2;     // input has ended

// Reads one whole key into `key` through `next_byte`, which waits up to
// `wait_ms` milliseconds (without limit when negative) for the next byte of
// input. Bytes are asked for one at a time, so nothing beyond the key is
// read, but for a byte that ended a key by not continuing it: such bytes
// stay in `pending` for the next key. When no further byte comes in time,
// the bytes so far are the key (a lone Esc). Returns false when input has
// ended before a key began.
bool key_read(std::string& pending, std::string& key, bool utf8, int (*next_byte)(int wait_ms));

// What the key echo shows for `key`: a printable character as it is (a
// UTF-8 character whole when `utf8` holds, any byte of 0x80 and up when it
// does not), Enter, Tab and Backspace as their control characters, and a
// blank for every other control character (the C1 controls of UTF-8
// included), for escape sequences and for bytes that are no whole or no
// valid character (overlong forms, surrogates).
std::string key_echo(std::string_view key, bool utf8);

// What con_getch gives the drill for the key read: the byte of a one-byte
// key, CON_WIDE for a longer one; `echo`, when given, receives what the key
// echo shows (key_echo).
int key_result(std::string_view key, bool utf8, std::string* echo);
