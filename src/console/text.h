// Texts beyond ASCII on consoles that cannot show them, and lines of text
// broken to fit the screen. Pure rules, shared by every platform.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The code points of `utf8`; a byte that is no valid character (cut short,
// overlong, a surrogate) gives U+FFFD.
std::vector<char32_t> text_code_points(std::string_view utf8);

// `cp` in UTF-8.
std::string text_utf8(char32_t cp);

// How a character is written in ASCII where a console cannot show it: the
// German letters as in "Uebergang" and "gross", typographic quotation
// marks and dashes as their plain forms, block characters as '#', shades
// and the middle dot as '.', anything else as '?'.
std::string text_ascii(char32_t cp);

// `utf8` with every character beyond ASCII written by text_ascii.
std::string text_ascii(std::string_view utf8);

// Puts phrases (UTF-8) into lines of at most `width` columns, a blank
// between two on a line. A phrase is kept whole on a line where it fits;
// one wider than a line is broken at its blanks, and a word wider than a
// line at the width. A character beyond ASCII counts two columns, since a
// console without it shows it as two ASCII letters.
std::vector<std::string> text_lines(const std::vector<std::string>& phrases, std::size_t width);
