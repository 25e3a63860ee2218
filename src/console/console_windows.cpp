// The console layer for the 64-bit Windows console: the platform's own
// commands and calls, with the stdout buffer flushed before each of them.
#include "console.h"

#include <conio.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <windows.h>

// Uses one large buffer for stdout, flushed before every wait, so that a
// screen leaves in few writes.
void con_init()
{
    static char buffer[1 << 14];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
}

// The command interpreter's `cls`: blanks the console in the current colours
// and homes the cursor.
void con_cls()
{
    std::fflush(stdout);
    std::system("cls");
}

// The command interpreter's `color`: recolours the whole console window,
// text already on screen included.
void con_color(const char* scheme)
{
    std::fflush(stdout);
    std::system((std::string("color ") + scheme).c_str());
}

// One key without echo. _getch fails when no console is attached; that is
// the end of input.
int con_getch()
{
    std::fflush(stdout);
    int ch = _getch();
    if (ch == EOF || ch == 0xFFFF)
        return CON_EOF;
    return ch & 0xFF;
}

// The kernel's Sleep.
void con_sleep(unsigned ms)
{
    std::fflush(stdout);
    Sleep(ms);
}

// The console keeps the farewell's colour scheme; nothing to undo.
void con_end()
{
    std::fflush(stdout);
}
