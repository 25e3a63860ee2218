// The console layer for the fuzz target of the whole drill (console_fuzz.h).
// Chosen by the fuzz build in place of a platform's layer.
#include "console_fuzz.h"

#include "console.h"
#include "keys.h"
#include "platform.h"
#include "typed.h"
#include "vt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const int ROWS = 25;
const int COLS = 80;

// --- The fuzzer's bytes ---

// Reads asked for once the input had run out: a drill that keeps asking
// does not end.
int reads_after_end = 0;
// Bytes read that start the next key.
std::string key_bytes;

void fail(const char* rule, const std::string& detail = "")
{
    std::fprintf(stderr, "kopfrechnen fuzz: %s %s\n", rule, detail.c_str());
    std::abort();
}

// Notes a read that found the input at its end.
void at_end()
{
    if (++reads_after_end > 4)
        fail("the drill goes on reading after its input has ended");
}

// The next byte for key_read (next_typed), noting a wait that found the
// input at its end.
int next_byte(int wait_ms)
{
    int byte = next_typed(wait_ms);
    if (byte == KEY_END)
        at_end();
    return byte;
}

// std::cin's read: one line at a time (as a terminal's line mode hands it
// over), or as much of it as fits.
std::size_t read_line(char* buf, std::size_t cap)
{
    if (typed_left == 0) {
        at_end();
        return 0;
    }
    std::size_t n = 0;
    while (n < cap && typed_left > 0) {
        --typed_left;
        buf[n++] = static_cast<char>(*typed_at++);
        if (buf[n - 1] == '\n')
            break;
    }
    return n;
}

// --- The screen ---

char cells[ROWS][COLS];
int row = 1, col = 1;
// An escape sequence begun in the output and not yet ended.
std::string sequence;

void clear_screen()
{
    std::memset(cells, ' ', sizeof cells);
    row = col = 1;
}

// The text of `len` cells from (r, c).
std::string text(int r, int c, int len)
{
    return std::string(&cells[r - 1][c - 1], static_cast<std::size_t>(len));
}

// Carries out a complete CSI sequence: cursor position, erase, colours.
void csi(const std::string& seq)
{
    char final = seq.back();
    std::string params = seq.substr(2, seq.size() - 3);
    if (final == 'H' && params.empty()) {
        row = col = 1;
    } else if (final == 'H') {
        int r = 0, c = 0;
        if (std::sscanf(params.c_str(), "%d;%d", &r, &c) != 2 || r < 1 || r > 25 || c < 1 || c > 60)
            fail("cursor placed outside rows 1-25, columns 1-60:", "ESC" + seq.substr(1));
        row = r;
        col = c;
    } else if (final == 'J' && params == "2") {
        clear_screen();
    } else if (final == 'K') {
        std::memset(&cells[row - 1][col - 1], ' ', static_cast<std::size_t>(COLS - col + 1));
    } else if (final != 'm') {
        fail("unknown sequence written:", "ESC" + seq.substr(1));
    }
}

// Puts one byte the drill wrote on the model screen.
void put(char ch)
{
    if (!sequence.empty()) {
        sequence += ch;
        if (sequence.size() == 2 && ch != '[')
            fail("unknown sequence written:", sequence.substr(1));
        if (sequence.size() > 2 && ch >= 0x40 && ch <= 0x7e) {
            csi(sequence);
            sequence.clear();
        }
        return;
    }
    switch (ch) {
    case '\x1b': sequence = ch; return;
    case '\n': col = 1; [[fallthrough]];
    case '\v':
        if (row < ROWS) {
            ++row;
        } else {
            std::memmove(cells[0], cells[1], sizeof cells - COLS);
            std::memset(cells[ROWS - 1], ' ', COLS);
        }
        return;
    case '\r': col = 1; return;
    case '\b': col = col > 1 ? col - 1 : 1; return;
    case '\t': col = col + 8 - (col - 1) % 8 <= COLS ? col + 8 - (col - 1) % 8 : COLS; return;
    case '\a': case '\x7f': return;
    default:
        if (col <= COLS)
            cells[row - 1][col - 1] = ch;
        col = col < COLS ? col + 1 : COLS;
    }
}

// At a key read: when the rating screen stands, it counts ten judged
// answers, and the ten task rows show ten verdicts.
void check_rating()
{
    if (text(25, 35, 14) != "Taste druecken")
        return;
    int right = -1, wrong = -1;
    if (std::sscanf(text(16, 10, 30).c_str(), "%d richtig %d falsch", &right, &wrong) != 2)
        fail("rating without its counts:", text(16, 1, 60));
    if (right + wrong != 10)
        fail("rating after other than ten answers:", text(16, 1, 60));
    int verdicts = 0;
    for (int r = 1; r <= 10; ++r)
        verdicts += text(r, 30, 8) == "sehr gut" || text(r, 55, 6) == "falsch";
    if (verdicts != 10)
        fail("rating after other than ten verdicts");
}

bool farewell = false;

} // namespace

void fuzz_console_start(const uint8_t* data, std::size_t size)
{
    type_bytes(data, size);
    reads_after_end = 0;
    key_bytes.clear();
    sequence.clear();
    clear_screen();
    farewell = false;
}

void fuzz_console_finish()
{
    if (!farewell)
        fail("the drill returned without its farewell");
    if (text(20, 50, 8) != "good bye")
        fail("the farewell does not stand at (20, 50)");
}

void con_platform_write(const char* data, std::size_t len)
{
    for (std::size_t i = 0; i < len; ++i)
        put(data[i]);
}

void con_init()
{
    con_output_init();
    con_input_init(read_line);
}

void con_cls()
{
    con_put(VT_CLEAR);
}

void con_color(const char* scheme)
{
    con_put(vt_colours(scheme));
}

int con_getch(std::string* echo)
{
    con_flush();
    check_rating();
    std::string key;
    if (!key_read(key_bytes, key, true, next_byte))
        return CON_EOF;
    return key_result(key, true, echo);
}

void con_platform_keys_begin()
{
}

void con_platform_keys_end()
{
}

bool con_platform_key(std::string& key)
{
    con_flush();
    return key_read(key_bytes, key, true, next_byte);
}

// No pause: the fuzzer has no time to lose.
std::string con_text(std::string_view text, int)
{
    return std::string(text);
}

void con_tell(std::string_view)
{
}

bool con_text_colours()
{
    return false;
}

void con_sleep(unsigned)
{
    con_flush();
    farewell = true;
}

void con_done()
{
}

void con_end()
{
    con_flush();
}
