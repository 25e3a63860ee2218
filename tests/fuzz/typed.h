// What the fuzz targets share: the fuzzer's bytes as what is typed, taken
// one at a time, and a broken rule reported with the bytes it is about.
#pragma once

#include "keys.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// The bytes still to be typed in this run.
inline const uint8_t* typed_at = nullptr;
inline std::size_t typed_left = 0;

// Makes `size` bytes from `data` what is typed next.
inline void type_bytes(const uint8_t* data, std::size_t size)
{
    typed_at = data;
    typed_left = size;
}

// The next typed byte, for key_read. Once they are used up, the rest of a
// key times out, and a wait without limit finds the end of input.
inline int next_typed(int wait_ms)
{
    if (typed_left == 0)
        return wait_ms >= 0 ? KEY_NO_BYTE : KEY_END;
    --typed_left;
    return *typed_at++;
}

// Ends the run, which libFuzzer reports as a crash with its input: the
// target, the rule broken and the bytes of `bytes` in hexadecimal.
[[noreturn]] inline void fail_with_bytes(const char* target, const char* rule, const std::string& bytes)
{
    std::fprintf(stderr, "%s fuzz: %s:", target, rule);
    for (unsigned char c : bytes)
        std::fprintf(stderr, " %02x", c);
    std::fprintf(stderr, "\n");
    std::abort();
}
