// The answer line editor of a terminal's line mode.
#include "line_edit.h"

#include "keys.h"

namespace {

// Whether `key` is one printable character.
bool printable(const std::string& key)
{
    unsigned char c0 = static_cast<unsigned char>(key[0]);
    return c0 >= 0x20 && c0 != 0x7f && key_echo(key, true) == key;
}

// Removes the last UTF-8 character of `line`.
void drop_last_character(std::string& line)
{
    while (!line.empty() && (static_cast<unsigned char>(line.back()) & 0xc0) == 0x80)
        line.pop_back();
    if (!line.empty())
        line.pop_back();
}

} // namespace

bool line_edit(std::string& pending, std::string& line, int (*next_byte)(int), void (*echo)(std::string_view))
{
    std::string key;
    while (key_read(pending, key, true, next_byte)) {
        if (key == "\n") {
            line += '\n';
            echo("\r\n");
            return true;
        }
        if (key == "\x04")
            return !line.empty();
        if (key == "\x7f" || key == "\b") {
            if (!line.empty()) {
                drop_last_character(line);
                echo("\b \b");
            }
        } else if (printable(key)) {
            line += key;
            echo(key);
        }
    }
    return !line.empty();
}
