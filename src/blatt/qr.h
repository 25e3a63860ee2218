// A QR code's squares for a short text, such as the link to a task set
// printed on a worksheet: byte mode, error correction level M (a sheet
// folded or smudged in a school bag still scans), the smallest of the
// versions 1 to 10 (21 to 57 squares a side) that holds the text.
// Pure: no file, no screen.
#pragma once

#include <string_view>
#include <vector>

// The squares row by row, true for dark, without the quiet zone around
// them; empty where the text needs more than version 10 (213 bytes).
std::vector<std::vector<bool>> qr_code(std::string_view text);
