// What the shared parts of the console layer and the platform file chosen by
// the build give each other. Not for the drill, which uses console.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// --- Given by streams.cpp, for the platform files ---

// Makes std::cout write into the output buffer, which leaves for the screen
// only when con_flush() is called (or std::cout is flushed, as std::cin
// does before every answer read).
void con_output_init();
// Puts bytes into the output buffer, behind what is there already.
void con_put(std::string_view bytes);
// How many bytes wait in the output buffer.
std::size_t con_pending();
// Hands what waits in the output buffer to con_platform_write in one piece.
void con_flush();

// Makes std::cin read through `read`, which waits for input and gives up to
// `cap` bytes into `buf`, or 0 at the end of input.
void con_input_init(std::size_t (*read)(char* buf, std::size_t cap));

// --- Given by the platform file ---

// Writes `len` bytes to the screen, all of them.
void con_platform_write(const char* data, std::size_t len);

// Reads keys one by one without echo and without the terminal's line
// editing, from con_platform_keys_begin() to con_platform_keys_end(), for
// the gaps of a task: on a POSIX terminal the key read's settings are in
// force meanwhile, the web page is told that an answer is being typed.
void con_platform_keys_begin();
void con_platform_keys_end();
// The next whole key (as key_read gives it, Enter as "\n"), what waits in
// the output buffer having left first; false at the end of input.
bool con_platform_key(std::string& key);
