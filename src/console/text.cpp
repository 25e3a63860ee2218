// Texts beyond ASCII: decoding UTF-8, writing it in ASCII for consoles that
// lack a character, and breaking a text into lines of the screen's width.
#include "text.h"

#include <algorithm>

namespace {

// The UTF-8 character at `at` in `s`, moving `at` past it.
char32_t next_code_point(std::string_view s, std::size_t& at)
{
    unsigned char c0 = static_cast<unsigned char>(s[at++]);
    if (c0 < 0x80)
        return c0;
    std::size_t need = c0 >= 0xc2 && c0 <= 0xdf ? 1 : c0 >= 0xe0 && c0 <= 0xef ? 2 : c0 >= 0xf0 && c0 <= 0xf4 ? 3 : 0;
    if (need == 0)
        return 0xfffd;
    char32_t cp = c0 & (0x3f >> need);
    for (std::size_t i = 0; i < need; ++i) {
        if (at >= s.size() || (static_cast<unsigned char>(s[at]) & 0xc0) != 0x80)
            return 0xfffd;
        cp = cp << 6 | (static_cast<unsigned char>(s[at++]) & 0x3f);
    }
    const char32_t shortest[] = {0, 0x80, 0x800, 0x10000};
    if (cp < shortest[need] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
        return 0xfffd;
    return cp;
}

// Columns that `word` takes in a line: two for a character beyond ASCII.
std::size_t columns(std::string_view word)
{
    std::size_t n = 0;
    for (char32_t cp : text_code_points(word))
        n += cp < 0x80 ? 1 : 2;
    return n;
}

} // namespace

std::vector<char32_t> text_code_points(std::string_view utf8)
{
    std::vector<char32_t> cps;
    for (std::size_t at = 0; at < utf8.size();)
        cps.push_back(next_code_point(utf8, at));
    return cps;
}

std::string text_utf8(char32_t cp)
{
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xc0 | cp >> 6);
        s += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xe0 | cp >> 12);
        s += static_cast<char>(0x80 | (cp >> 6 & 0x3f));
        s += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
        s += static_cast<char>(0xf0 | cp >> 18);
        s += static_cast<char>(0x80 | (cp >> 12 & 0x3f));
        s += static_cast<char>(0x80 | (cp >> 6 & 0x3f));
        s += static_cast<char>(0x80 | (cp & 0x3f));
    }
    return s;
}

std::string text_ascii(char32_t cp)
{
    if (cp < 0x80)
        return std::string(1, static_cast<char>(cp));
    switch (cp) {
    case U'\u00e4': return "ae";
    case U'\u00f6': return "oe";
    case U'\u00fc': return "ue";
    case U'\u00c4': return "Ae";
    case U'\u00d6': return "Oe";
    case U'\u00dc': return "Ue";
    case U'\u00df': return "ss";
    case U'\u00d7': return "x";
    case U'\u00b7': return ".";
    case U'\u201e': case U'\u201c': case U'\u201d': return "\"";
    case U'\u201a': case U'\u2018': case U'\u2019': return "'";
    case U'\u2013': case U'\u2014': return "-";
    default: break;
    }
    if (cp >= 0x2588 && cp <= 0x258f)
        return "#";
    if (cp >= 0x2591 && cp <= 0x2593)
        return ".";
    return "?";
}

std::string text_ascii(std::string_view utf8)
{
    std::string ascii;
    for (char32_t cp : text_code_points(utf8))
        ascii += text_ascii(cp);
    return ascii;
}

namespace {

// Lines being filled, each at most `width` columns.
struct Lines {
    std::size_t width;
    std::vector<std::string> done;
    std::string line;
    std::size_t used = 0;

    // Puts `unit` (of `cols` columns, no wider than a line) on the line
    // after a blank, or on a new line where it does not fit.
    void put(std::string_view unit, std::size_t cols)
    {
        if (used > 0 && used + 1 + cols > width) {
            done.push_back(line);
            line.clear();
            used = 0;
        }
        if (used > 0) {
            line += ' ';
            ++used;
        }
        line += unit;
        used += cols;
    }

    // Puts a word, cut at the width where it is wider than a line.
    void word(std::string_view w)
    {
        std::size_t cols = columns(w);
        while (cols > width) {
            std::size_t taken = 0, pos = 0;
            while (pos < w.size()) {
                std::size_t next = pos;
                std::size_t c = next_code_point(w, next) < 0x80 ? 1 : 2;
                if (taken + c > width && pos > 0)
                    break;
                taken += c;
                pos = next;
            }
            put(w.substr(0, pos), taken);
            w.remove_prefix(pos);
            cols = taken < cols ? cols - taken : 0;
        }
        if (!w.empty())
            put(w, cols);
    }
};

} // namespace

std::vector<std::string> text_lines(const std::vector<std::string>& phrases, std::size_t width)
{
    Lines lines{width == 0 ? 1 : width, {}, {}, 0};
    for (const std::string& phrase : phrases) {
        std::size_t cols = columns(phrase);
        if (cols <= lines.width) {
            lines.put(phrase, cols);
            continue;
        }
        for (std::size_t at = 0; at < phrase.size();) {
            std::size_t end = std::min(phrase.find(' ', at), phrase.size());
            if (end > at)
                lines.word(std::string_view(phrase).substr(at, end - at));
            at = end + 1;
        }
    }
    if (lines.used > 0)
        lines.done.push_back(lines.line);
    return lines.done;
}
