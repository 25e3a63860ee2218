// Fuzz target: the web console's answer line editor over arbitrary typed
// bytes, line after line until the input ends. Whatever the bytes: a line
// handed over holds printable characters only, with "\n" at its end
// (Enter) or nowhere (Ctrl-D, the end of input); the echo is made of
// printable characters, "\b \b" and "\r\n" alone; and the characters the
// echo leaves on the row are exactly those of the line.
#include "keys.h"
#include "line_edit.h"
#include "typed.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

void fail(const char* rule, const std::string& text)
{
    fail_with_bytes("line", rule, text);
}

// The cells the echo has filled on the answer's row, a character each.
std::vector<std::string> row;
bool line_ended;

void show(std::string_view bytes)
{
    std::string echo(bytes);
    if (line_ended)
        fail("echo after the line ended", echo);
    if (echo == "\b \b") {
        if (row.empty())
            fail("Backspace echoed on an empty row", echo);
        row.pop_back();
    } else if (echo == "\r\n") {
        line_ended = true;
    } else if (static_cast<unsigned char>(echo[0]) >= 0x20 && echo[0] != '\x7f' && key_echo(echo, true) == echo) {
        row.push_back(echo);
    } else {
        fail("an echo that is no character", echo);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    type_bytes(data, size);
    std::string pending;
    for (;;) {
        std::string line;
        row.clear();
        line_ended = false;
        bool handed = line_edit(pending, line, next_typed, show);
        std::size_t enter = line.find('\n');
        if (enter != std::string::npos && enter != line.size() - 1)
            fail("a line with Enter inside it", line);
        if ((enter != std::string::npos) != line_ended)
            fail("Enter and its echo disagree", line);
        std::string characters;
        for (const std::string& cell : row)
            characters += cell;
        if (characters != line.substr(0, enter))
            fail("the row does not show the line", line);
        for (unsigned char c : characters)
            if (c < 0x20 || c == 0x7f)
                fail("a control character in the line", line);
        if (!handed) {
            if (!line.empty())
                fail("a line not handed over", line);
            break;
        }
        if (line.empty())
            fail("an empty line handed over", line);
    }
    return 0;
}
