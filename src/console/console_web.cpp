// The console layer for the web: the program compiled to WebAssembly, its
// screen an xterm.js terminal on the page (web/main.js), which hands this
// layer an object `Module.page` with its functions: write(bytes),
// takeByte(), nextByte(waitMs), waiting(what) and ended(), and done() where
// it runs the program for what it prints alone.
//
// Output leaves as one Uint8Array per flush. Keys come from the terminal as
// UTF-8 bytes, the program waiting for them through Asyncify. The terminal
// writes what it is sent and nothing else, so this layer does what a
// terminal's line mode does on POSIX: it hands Enter over as "\n", and for
// an answer it echoes what is typed, takes Backspace and ends the line with
// Enter. The bytes on screen are the same as on a POSIX terminal.
#include "console.h"
#include "keys.h"
#include "line_edit.h"
#include "platform.h"
#include "vt.h"

#include <emscripten.h>
#include <iostream>
#include <string>

namespace {

EM_JS(void, page_write, (const char* data, size_t len), {
    Module.page.write(HEAPU8.slice(data, data + len));
});

// The next typed byte when one is waiting already, else -1: asks no await.
EM_JS(int, page_take_byte, (), {
    return Module.page.takeByte();
});

// The next typed byte, awaited for up to `wait_ms` milliseconds (without
// limit when negative); -1 when the time ran out.
EM_ASYNC_JS(int, page_next_byte, (int wait_ms), {
    return await Module.page.nextByte(wait_ms);
});

// What the program waits for, so that the page can offer the keys for it:
// a key it echoes (the menu), any key (the rating), an answer, the pause.
enum Wait { WAIT_CHOICE, WAIT_KEY, WAIT_ANSWER, WAIT_PAUSE };
EM_JS(void, page_waiting, (int what), {
    Module.page.waiting(['choice', 'key', 'answer', 'pause'][what]);
});

// What the screen says, for read-aloud, where the page listens.
EM_JS(void, page_tell, (const char* json, size_t len), {
    if (Module.page.tell) {
        Module.page.tell(JSON.parse(UTF8ToString(json, len)));
    }
});

EM_JS(void, page_ended, (), {
    Module.page.ended();
});

// The program has done what it was asked without a screen (for a page
// that runs it so: page.done()).
EM_JS(void, page_done, (), {
    if (Module.page.done) {
        Module.page.done();
    }
});

// The next byte of input for key_read. Enter comes as "\n", as a terminal
// in line mode hands it over.
int next_byte(int wait_ms)
{
    int byte = page_take_byte();
    if (byte < 0)
        byte = page_next_byte(wait_ms);
    if (byte < 0)
        return KEY_NO_BYTE;
    return byte == '\r' ? '\n' : byte;
}

// Bytes typed that start the next key.
std::string key_bytes;
// What is left of an answer line that did not fit std::cin's buffer.
std::string line_rest;

// Writes an echo to the screen at once.
void echo(std::string_view bytes)
{
    con_put(bytes);
    con_flush();
}

// std::cin's read: the answer line, in pieces of up to `cap` bytes.
std::size_t read_line(char* buf, std::size_t cap)
{
    if (line_rest.empty()) {
        page_waiting(WAIT_ANSWER);
        if (!line_edit(key_bytes, line_rest, next_byte, echo))
            return 0;
    }
    std::size_t n = line_rest.copy(buf, cap);
    line_rest.erase(0, n);
    return n;
}

} // namespace

void con_platform_write(const char* data, std::size_t len)
{
    page_write(data, len);
}

// Sets up the output buffer and std::cin's read.
void con_init()
{
    con_output_init();
    con_input_init(read_line);
}

void con_cls()
{
    con_put(VT_CLEAR);
}

// As on a POSIX terminal, the colours apply to text written from now on.
void con_color(const char* scheme)
{
    con_put(vt_colours(scheme));
}

// Reads one whole key. Keys always come as UTF-8 from the page. A key
// whose echo is asked for is a choice, as at the menu.
int con_getch(std::string* echo)
{
    con_flush();
    page_waiting(echo ? WAIT_CHOICE : WAIT_KEY);
    std::string key;
    if (!key_read(key_bytes, key, true, next_byte))
        return CON_EOF;
    return key_result(key, true, echo);
}

// The page offers the keys of an answer while a gap is typed into.
void con_platform_keys_begin()
{
    page_waiting(WAIT_ANSWER);
}

void con_platform_keys_end()
{
}

bool con_platform_key(std::string& key)
{
    con_flush();
    return key_read(key_bytes, key, true, next_byte);
}

void con_tell(std::string_view json)
{
    page_tell(json.data(), json.size());
}

// The terminal takes UTF-8.
std::string con_text(std::string_view text, int)
{
    return std::string(text);
}

// Text outside the drill goes into the page as plain text.
bool con_text_colours()
{
    return false;
}

void con_sleep(unsigned ms)
{
    con_flush();
    page_waiting(WAIT_PAUSE);
    emscripten_sleep(ms);
}

// The terminal keeps its last screen; the page says that the drill has
// ended.
void con_done()
{
    std::cout << std::flush;
    page_done();
}

void con_end()
{
    con_flush();
    page_ended();
}
