// What the shared parts of the console layer and the platform file chosen by
// the build give each other. Not for the drill, which uses console.h.
#pragma once

#include <cstddef>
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
