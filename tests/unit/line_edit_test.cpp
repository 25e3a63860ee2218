// The answer line as the web console edits it: what the drill is handed,
// and what the screen shows while it is typed.
#include "keys.h"
#include "line_edit.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The bytes typed, and the echo written, for the editor's callbacks.
std::string typed;
std::string shown;

// Typed bytes one at a time; once they are used up, the time runs out for
// the rest of a key, and a wait without limit finds the end of input.
int next_typed(int wait_ms)
{
    if (typed.empty())
        return wait_ms < 0 ? KEY_END : KEY_NO_BYTE;
    int byte = static_cast<unsigned char>(typed[0]);
    typed.erase(0, 1);
    return byte;
}

void show(std::string_view bytes)
{
    shown += bytes;
}

struct Edit {
    const char* name;
    std::string keys;
    bool handed;      // line_edit's result
    std::string line; // what the drill is handed
    std::string echo; // what the screen is sent
};

class LineEdit : public testing::TestWithParam<Edit> {};

TEST_P(LineEdit, HandsOverTheLineAsEdited)
{
    const Edit& e = GetParam();
    typed = e.keys;
    shown.clear();
    std::string pending, line;
    EXPECT_EQ(line_edit(pending, line, next_typed, show), e.handed);
    EXPECT_EQ(line, e.line);
    EXPECT_EQ(shown, e.echo);
}

INSTANTIATE_TEST_SUITE_P(Table, LineEdit, testing::Values(
    Edit{"number", "46\n", true, "46\n", "46\r\n"},
    Edit{"slip_taken_back", "9\x7f" "12\n", true, "12\n", "9\b \b12\r\n"},
    Edit{"ctrl_h_takes_back_too", "9\b7\n", true, "7\n", "9\b \b7\r\n"},
    Edit{"backspace_on_empty_line", "\x7f\x7f" "5\n", true, "5\n", "5\r\n"},
    Edit{"letter_taken_back_whole", "\xc3\xa4\x7f" "3\n", true, "3\n", "\xc3\xa4\b \b3\r\n"},
    Edit{"cursor_key_and_tab_passed_over", "\x1b[A\t7\n", true, "7\n", "7\r\n"},
    Edit{"empty_line", "\n", true, "\n", "\r\n"},
    Edit{"ctrl_d_on_empty_line", "\x04", false, "", ""},
    Edit{"ctrl_d_after_digits", "3\x04", true, "3", "3"},
    Edit{"input_ends", "", false, "", ""},
    Edit{"input_ends_after_digits", "8", true, "8", "8"},
    Edit{"stops_after_enter", "1\n2\n", true, "1\n", "1\r\n"}),
    [](const testing::TestParamInfo<Edit>& info) { return std::string(info.param.name); });

} // namespace
