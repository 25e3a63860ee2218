// The console layer for the 64-bit Windows console: the platform's own
// commands and calls, with the output buffer flushed before each of them.
#include "console.h"
#include "keys.h"
#include "platform.h"

#include <conio.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <windows.h>

// The bytes go through the C runtime's stdout, which turns "\n" into the
// console's "\r\n".
void con_platform_write(const char* data, std::size_t len)
{
    std::fwrite(data, 1, len, stdout);
    std::fflush(stdout);
}

// Sends std::cout into the output buffer.
void con_init()
{
    con_output_init();
}

// The command interpreter's `cls`: blanks the console in the current colours
// and homes the cursor.
void con_cls()
{
    con_flush();
    std::system("cls");
}

// The command interpreter's `color`: recolours the whole console window,
// text already on screen included.
void con_color(const char* scheme)
{
    con_flush();
    std::system((std::string("color ") + scheme).c_str());
}

// One key without echo. _getch fails when no console is attached; that is
// the end of input. Characters of the console's code page are shown as they
// are.
int con_getch(std::string* echo)
{
    con_flush();
    int ch = _getch();
    if (ch == EOF || ch == 0xFFFF)
        return CON_EOF;
    std::string key(1, static_cast<char>(ch));
    if (echo)
        *echo = key_echo(key, false);
    return ch & 0xFF;
}

// The kernel's Sleep.
void con_sleep(unsigned ms)
{
    con_flush();
    Sleep(ms);
}

// The console keeps the farewell's colour scheme; nothing to undo.
void con_end()
{
    con_flush();
}
