// Clearing and colours as ECMA-48 sequences.
#include "vt.h"

namespace {

// SGR colour numbers (0 to 7) in the order of the Windows colour digits:
// black, blue, green, aqua, red, purple, yellow, white.
const int ansi_of_windows[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Value of one hex digit of a colour scheme, 0 to 15.
int hex_digit(char ch)
{
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return 0;
}

} // namespace

// The bright half of the Windows colours (8 to 15) are the SGR bright
// colours 90 to 97 and 100 to 107.
std::string vt_colours(const char* scheme)
{
    int bg = hex_digit(scheme[0]);
    int fg = hex_digit(scheme[1]);
    return "\x1b[" + std::to_string((bg & 8 ? 100 : 40) + ansi_of_windows[bg & 7]) + ";"
           + std::to_string((fg & 8 ? 90 : 30) + ansi_of_windows[fg & 7]) + "m";
}
