// The console layer of the drill's fuzz target: the drill reads the
// fuzzer's bytes as its keys and answer lines, and its screen is kept in a
// small model of an 80 x 25 terminal. A rule the drill breaks (a cursor
// placed outside rows 1-25 and columns 1-60, a rating after other than ten
// judged answers, a drill that goes on once its input has run out) ends
// the process with a message, which the fuzzer reports as a crash.
#pragma once

#include <cstddef>
#include <cstdint>

// Gives the next run of the drill `size` bytes of input and a blank screen.
void fuzz_console_start(const uint8_t* data, std::size_t size);

// After the drill has returned: checks that it ended with its farewell.
void fuzz_console_finish();
