// Cutting terminal input into whole keys, and the key echo.
#include "keys.h"

#include "console.h"

namespace {

const unsigned char ESC = 0x1b;

// Whether `c` may stand inside a CSI sequence before its final byte: a
// parameter (0x30 to 0x3F) or intermediate byte (0x20 to 0x2F).
bool csi_inner(unsigned char c)
{
    return c >= 0x20 && c <= 0x3f;
}

// Whether `c` ends a CSI or SS3 sequence.
bool final_byte(unsigned char c)
{
    return c >= 0x40 && c <= 0x7e;
}

// Length of the escape key at the start of `b` (b[0] is Esc), 0 if unknown yet.
std::size_t escape_length(std::string_view b)
{
    if (b.size() < 2)
        return 0;
    unsigned char c1 = static_cast<unsigned char>(b[1]);
    if (c1 == '[') {
        for (std::size_t i = 2; i < b.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(b[i]);
            if (final_byte(c))
                return i + 1;
            if (!csi_inner(c))
                return i;
        }
        return 0;
    }
    if (c1 == 'O') {
        if (b.size() < 3)
            return 0;
        return final_byte(static_cast<unsigned char>(b[2])) ? 3 : 2;
    }
    // Alt with a printable key sends Esc before the key; anything else after
    // Esc starts a key of its own.
    return c1 >= 0x20 && c1 < 0x7f ? 2 : 1;
}

// Length of the UTF-8 character at the start of `b`, 0 if cut short so far.
// A byte that cannot start a character is a key of one byte.
std::size_t utf8_length(std::string_view b)
{
    unsigned char c0 = static_cast<unsigned char>(b[0]);
    std::size_t need = c0 >= 0xc2 && c0 <= 0xdf ? 2 : c0 >= 0xe0 && c0 <= 0xef ? 3 : c0 >= 0xf0 && c0 <= 0xf4 ? 4 : 1;
    for (std::size_t i = 1; i < need; ++i) {
        if (i >= b.size())
            return 0;
        if ((static_cast<unsigned char>(b[i]) & 0xc0) != 0x80)
            return i;
    }
    return need;
}

// Whether `key` is one UTF-8 character that a terminal shows: a code point
// in its shortest form, no surrogate, none beyond U+10FFFF, and none of the
// C1 controls U+0080 to U+009F, which a terminal would carry out (U+009B
// starts a control sequence as Esc [ does).
bool shown_utf8_character(std::string_view key)
{
    if (key.size() < 2 || utf8_length(key) != key.size())
        return false;
    unsigned long cp = static_cast<unsigned char>(key[0]) & (0x7f >> key.size());
    for (std::size_t i = 1; i < key.size(); ++i)
        cp = cp << 6 | (static_cast<unsigned char>(key[i]) & 0x3f);
    const unsigned long shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    return cp >= shortest[key.size()] && cp >= 0xa0 && cp <= 0x10ffff && !(cp >= 0xd800 && cp <= 0xdfff);
}

} // namespace

std::size_t key_length(std::string_view bytes, bool utf8)
{
    if (bytes.empty())
        return 0;
    unsigned char c0 = static_cast<unsigned char>(bytes[0]);
    if (c0 == ESC)
        return escape_length(bytes);
    if (utf8 && c0 >= 0x80)
        return utf8_length(bytes);
    return 1;
}

std::string key_echo(std::string_view key, bool utf8)
{
    if (key.empty())
        return " ";
    unsigned char c0 = static_cast<unsigned char>(key[0]);
    if (key.size() == 1) {
        bool printable = (c0 >= 0x20 && c0 < 0x7f) || (c0 >= 0x80 && !utf8);
        bool editing = c0 == '\r' || c0 == '\n' || c0 == '\t' || c0 == '\b' || c0 == 0x7f;
        return printable || editing ? std::string(key) : " ";
    }
    return utf8 && shown_utf8_character(key) ? std::string(key) : " ";
}

bool key_read(std::string& pending, std::string& key, bool utf8, int (*next_byte)(int))
{
    for (;;) {
        if (std::size_t len = key_length(pending, utf8)) {
            key.assign(pending, 0, len);
            pending.erase(0, len);
            return true;
        }
        int byte = next_byte(pending.empty() ? -1 : KEY_REST_MS);
        if (byte >= 0) {
            pending += static_cast<char>(byte);
            continue;
        }
        if (pending.empty())
            return false;
        key.swap(pending);
        pending.clear();
        return true;
    }
}

int key_result(std::string_view key, bool utf8, std::string* echo)
{
    if (echo)
        *echo = key_echo(key, utf8);
    return key.size() == 1 ? static_cast<unsigned char>(key[0]) : CON_WIDE;
}
