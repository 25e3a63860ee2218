// The answer line as a terminal's line mode edits it, for a console whose
// terminal writes only what it is sent (xterm.js on the web page). A pure
// rule over a byte source, like the key reader it builds on.
#pragma once

#include <string>
#include <string_view>

// Reads one answer line into `line` through `next_byte` (as key_read does,
// with `pending` the bytes typed that start the next key), edited as in a
// terminal's line mode: printable characters are echoed, Backspace takes
// the last one back, Enter ("\n") ends the line and is kept at its end;
// other keys (cursor keys, Tab) are passed over. `echo` receives what the
// screen shows for each edit. Returns false at the end of input: Ctrl-D on
// an empty line, or no more bytes. Ctrl-D after some characters hands them
// over without a line end, as a terminal does.
bool line_edit(std::string& pending, std::string& line, int (*next_byte)(int wait_ms),
               void (*echo)(std::string_view bytes));
