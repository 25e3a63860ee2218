// Cursor placement and right-aligned number placement; the same on every
// platform, since both consoles carry out the ECMA-48 cursor sequence.
#include "console.h"

#include <cstdio>

// Writes the cursor-position sequence for (row, col) into the stdout buffer.
void con_goto(int row, int col)
{
    std::printf("\x1b[%d;%dH", row, col);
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
    std::fputs("\x1b[K", stdout);
}
