// Texts beyond ASCII: spelled in ASCII for consoles that lack them, and
// phrases put into lines of the screen's width.
#include "text.h"

#include <gtest/gtest.h>

namespace {

TEST(Text, IsSpelledInAsciiWhereAConsoleLacksItsCharacters)
{
    struct Case {
        const char* utf8;
        const char* ascii;
    } cases[] = {
        {"good bye", "good bye"},
        {"\u00dcbergang gr\u00f6\u00dfer f\u00fcr \u00e4 \u00c4 \u00d6", "Uebergang groesser fuer ae Ae Oe"},
        {"\u201ea5\u201c \u2013 7 \u00d7 3", "\"a5\" - 7 x 3"},
        {"\u2588\u2588\u258c\u2591\u00b7", "###.."},
        {"\u20ac", "?"},
        {"cut \xc3", "cut ?"},
        {"overlong \xc0\xaf", "overlong ??"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text_ascii(std::string_view(c.utf8)), c.ascii) << c.utf8;
}

TEST(Text, PhrasesFillLinesOfTheWidth)
{
    struct Case {
        std::vector<std::string> phrases;
        std::size_t width;
        std::vector<std::string> lines;
    } cases[] = {
        {{"Plan: plus bis 20,", "Einmaleins 2, 5, 10"}, 60, {"Plan: plus bis 20, Einmaleins 2, 5, 10"}},
        // A phrase goes whole to the next line rather than being split.
        {{"Plan: plus bis 20,", "Einmaleins 2, 5, 10"}, 30, {"Plan: plus bis 20,", "Einmaleins 2, 5, 10"}},
        // Beyond ASCII counts two columns: 14 + 1 + 7 = 22.
        {{"ohne \u00dcbergang", "abcdefg"}, 21, {"ohne \u00dcbergang", "abcdefg"}},
        {{"ohne \u00dcbergang", "abcdefg"}, 22, {"ohne \u00dcbergang abcdefg"}},
        // A phrase wider than a line is broken at its blanks, a word wider
        // than a line at the width.
        {{"eins zwei drei vier"}, 9, {"eins zwei", "drei vier"}},
        {{"abcdefghij kl"}, 4, {"abcd", "efgh", "ij", "kl"}},
        {{}, 60, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text_lines(c.phrases, c.width), c.lines);
}

} // namespace
