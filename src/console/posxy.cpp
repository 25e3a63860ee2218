// Cursor placement and right-aligned number placement; the same on every
// platform, since all consoles carry out the ECMA-48 cursor sequence.
#include "console.h"
#include "platform.h"

#include <cstdio>

// Puts the cursor-position sequence for (row, col) into the output buffer,
// behind what std::cout wrote before it.
void con_goto(int row, int col)
{
    char sequence[32];
    int n = std::snprintf(sequence, sizeof sequence, "\x1b[%d;%dH", row, col);
    con_put(std::string_view(sequence, static_cast<std::size_t>(n)));
}

// Places the cursor so that `zahl`, written next, ends just before `spalte`.
// The width is the count of decimal digits of a positive number, 1 for 0 and
// 0 for a negative number.
int posxy(int spalte, int zahl, short zeile)
{
    int breite = (zahl == 0) ? 1 : 0;
    while (zahl > 0) {
        ++breite;
        zahl /= 10;
    }
    con_goto(zeile, spalte - breite);
    return 0;
}

// Blanks the cursor's row from the cursor to the end of the row, in the
// current colours, with the ECMA-48 erase-in-line sequence.
void con_erase_line()
{
    con_put("\x1b[K");
}
