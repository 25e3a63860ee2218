// The console layer for the 64-bit Windows console: the platform's own
// commands and calls, with the output buffer flushed before each of them.
//
// The console carries out the ECMA-48 cursor sequences only while its
// output handle has ENABLE_VIRTUAL_TERMINAL_PROCESSING set. The program
// switches it on at start and again after every command of the command
// interpreter, which may leave the mode otherwise, and puts the console's
// modes back as they were when it ends: normally, by Ctrl-C or Ctrl-Break,
// or when the window is closed.
#include "console.h"
#include "keys.h"
#include "platform.h"
#include "text.h"

#include <conio.h>
#include <io.h>
#include <cstdio>
#include <iostream>
#include <cstdlib>
#include <string>
#include <windows.h>

namespace {

HANDLE output = INVALID_HANDLE_VALUE;
HANDLE input = INVALID_HANDLE_VALUE;
// The consoles' modes at start; saved only where the handle is a console.
DWORD output_mode = 0;
DWORD input_mode = 0;
bool output_saved = false;
bool input_saved = false;

// Switches the output handle to carrying out the cursor and colour
// sequences; nothing when standard output is not a console.
void vt_on()
{
    if (output_saved)
        SetConsoleMode(output, output_mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

// Puts the saved modes back; harmless when nothing was saved.
void modes_back()
{
    if (output_saved)
        SetConsoleMode(output, output_mode);
    if (input_saved)
        SetConsoleMode(input, input_mode);
}

// Ctrl-C, Ctrl-Break, the window closed, the user logging off: the modes go
// back, then the default handling ends the program.
BOOL WINAPI on_console_event(DWORD)
{
    modes_back();
    return FALSE;
}

// Hands a command to the command interpreter, then takes the output mode
// back, which the command interpreter may have changed.
void command(const std::string& line)
{
    con_flush();
    std::system(line.c_str());
    vt_on();
}

// Hands all `len` bytes to `handle`: a console's (WriteConsoleA) or a
// file's or pipe's (WriteFile). One call takes them all but for a screen
// beyond 64 KB.
void write_all(HANDLE handle, const char* data, std::size_t len, bool console)
{
    while (len > 0) {
        DWORD part = len > 0x10000 ? 0x10000 : static_cast<DWORD>(len);
        DWORD written = 0;
        BOOL done = console ? WriteConsoleA(handle, data, part, &written, nullptr)
                            : WriteFile(handle, data, part, &written, nullptr);
        if (!done || written == 0)
            return;
        data += written;
        len -= written;
    }
}

} // namespace

// Writes the bytes in one call, to the handle behind the C runtime's
// standard output (so that a redirection of it holds). A console gets them
// as they are, in its code page; its processed output moves to the start
// of the next row at "\n". A file or pipe gets them in the C runtime's
// text mode, "\n" as "\r\n". (The C runtime's own stdout is unbuffered on
// a console, and would hand the console one character at a time.)
void con_platform_write(const char* data, std::size_t len)
{
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdout)));
    DWORD mode;
    if (GetConsoleMode(handle, &mode)) {
        write_all(handle, data, len, true);
        return;
    }
    std::string text;
    text.reserve(len + len / 8);
    for (std::size_t i = 0; i < len; ++i) {
        if (data[i] == '\n')
            text += '\r';
        text += data[i];
    }
    write_all(handle, text.data(), text.size(), false);
}

// Sends std::cout into the output buffer, saves the console's modes and
// switches the cursor sequences on.
void con_init()
{
    con_output_init();
    output = GetStdHandle(STD_OUTPUT_HANDLE);
    input = GetStdHandle(STD_INPUT_HANDLE);
    output_saved = GetConsoleMode(output, &output_mode) != 0;
    input_saved = GetConsoleMode(input, &input_mode) != 0;
    SetConsoleCtrlHandler(on_console_event, TRUE);
    vt_on();
}

// The command interpreter's `cls`: blanks the console in the current colours
// and homes the cursor.
void con_cls()
{
    command("cls");
}

// The command interpreter's `color`: recolours the whole console window,
// text already on screen included.
void con_color(const char* scheme)
{
    command(std::string("color ") + scheme);
}

// One whole key without echo. _getch gives 0 or 0xE0 before the code of a
// cursor or function key, which the next call gives: the pair is one key.
// (So Ó, 0xE0 in code page 850, cannot be typed at the menu; no German
// letter is 0xE0.) Other characters of the console's code page are shown
// as they are. _getch fails when no console is attached; that is the end
// of input.
int con_getch(std::string* echo)
{
    std::string key;
    if (!con_platform_key(key))
        return CON_EOF;
    return key_result(key, false, echo);
}

// The console's keys come without echo through _getch at any time.
void con_platform_keys_begin()
{
}

void con_platform_keys_end()
{
}

// A whole key: _getch's pair for a cursor or function key, as for the
// menu.
bool con_platform_key(std::string& key)
{
    con_flush();
    int ch = _getch();
    if (ch == EOF || ch == 0xFFFF)
        return false;
    key.assign(1, static_cast<char>(ch));
    if (ch == 0 || ch == 0xE0) {
        int code = _getch();
        if (code != EOF && code != 0xFFFF)
            key += static_cast<char>(code);
    }
    return true;
}

// A console gets the text in its output code page, each character it lacks
// spelled in ASCII; a file or pipe gets UTF-8.
std::string con_text(std::string_view text, int fd)
{
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    DWORD mode;
    UINT code_page = GetConsoleOutputCP();
    if (!GetConsoleMode(handle, &mode) || code_page == CP_UTF8)
        return std::string(text);
    std::string shown;
    for (char32_t cp : text_code_points(text)) {
        if (cp < 0x80) {
            shown += static_cast<char>(cp);
            continue;
        }
        wchar_t wide[2];
        int units = 1;
        if (cp < 0x10000) {
            wide[0] = static_cast<wchar_t>(cp);
        } else {
            wide[0] = static_cast<wchar_t>(0xd800 + ((cp - 0x10000) >> 10));
            wide[1] = static_cast<wchar_t>(0xdc00 + ((cp - 0x10000) & 0x3ff));
            units = 2;
        }
        char bytes[8];
        BOOL lacking = FALSE;
        int n = WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, wide, units, bytes, sizeof bytes, nullptr, &lacking);
        if (n > 0 && !lacking)
            shown.append(bytes, static_cast<std::size_t>(n));
        else
            shown += text_ascii(cp);
    }
    return shown;
}

// The console has no page to tell.
void con_tell(std::string_view)
{
}

// The console carries out colour sequences only once con_init() has
// switched them on; text outside the drill gets none.
bool con_text_colours()
{
    return false;
}

// The kernel's Sleep.
void con_sleep(unsigned ms)
{
    con_flush();
    Sleep(ms);
}

// The console keeps the farewell's colour scheme; its modes go back as they
// were at start.
void con_done()
{
    std::cout << std::flush;
}

void con_end()
{
    con_flush();
    modes_back();
}
