// Fuzz target: terminal bytes cut into whole keys, and each key's echo and
// code, with and without UTF-8. The first byte chooses UTF-8 (bit 0) and
// whether the rest of a key may come too late (bit 1); the rest is typed.
// Whatever the bytes: every byte goes into exactly one key, in order; a
// key's echo is one printable character, a blank, or Enter, Tab or
// Backspace; its code is a one-byte key's byte or CON_WIDE.
#include "console.h"
#include "keys.h"
#include "typed.h"

#include <cstdint>
#include <string>

namespace {

bool late_rest;
unsigned waits;

// The typed bytes one at a time. With late_rest, every third wait for the
// rest of a key runs out first.
int next_key_byte(int wait_ms)
{
    if (wait_ms >= 0 && late_rest && ++waits % 3 == 0)
        return KEY_NO_BYTE;
    return next_typed(wait_ms);
}

void fail(const char* rule, const std::string& key)
{
    fail_with_bytes("keys", rule, key);
}

// Whether `s` is exactly one character that a terminal shows: ASCII from
// the space to the tilde; with UTF-8 one code point in its shortest form,
// no surrogate, beyond the C1 controls; without UTF-8 any byte from 0x80.
bool one_printable_character(const std::string& s, bool utf8)
{
    if (s.empty())
        return false;
    unsigned char c0 = static_cast<unsigned char>(s[0]);
    if (s.size() == 1)
        return (c0 >= 0x20 && c0 < 0x7f) || (!utf8 && c0 >= 0x80);
    if (!utf8)
        return false;
    std::size_t need = c0 >= 0xf0 ? 4 : c0 >= 0xe0 ? 3 : c0 >= 0xc0 ? 2 : 0;
    if (need != s.size())
        return false;
    unsigned long cp = c0 & (0x7f >> need);
    for (std::size_t i = 1; i < need; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if ((c & 0xc0) != 0x80)
            return false;
        cp = cp << 6 | (c & 0x3f);
    }
    const unsigned long shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    return cp >= shortest[need] && cp >= 0xa0 && cp <= 0x10ffff && !(cp >= 0xd800 && cp <= 0xdfff);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    bool utf8 = data[0] & 1;
    late_rest = data[0] & 2;
    waits = 0;
    type_bytes(data + 1, size - 1);

    std::string pending, key, keys;
    while (key_read(pending, key, utf8, next_key_byte)) {
        if (key.empty())
            fail("an empty key", key);
        keys += key;
        std::string echo;
        int code = key_result(key, utf8, &echo);
        int want = key.size() == 1 ? static_cast<unsigned char>(key[0]) : CON_WIDE;
        if (code != want)
            fail("a key's code is neither its byte nor CON_WIDE", key);
        bool editing = echo == "\r" || echo == "\n" || echo == "\t" || echo == "\b" || echo == "\x7f";
        if (echo != " " && !editing && !one_printable_character(echo, utf8))
            fail("a key's echo is no printable character", key);
        if (echo != " " && echo != key)
            fail("a key's echo is neither a blank nor the key", key);
    }
    if (!pending.empty())
        fail("bytes left over after the end of input", pending);
    if (keys != std::string(reinterpret_cast<const char*>(data + 1), size - 1))
        fail("the keys are not the bytes typed, in order", keys);
    return 0;
}
