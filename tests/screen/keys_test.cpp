// Whole keys at the menu and at the rating: letters beyond ASCII, cursor and
// function keys, Esc. Each is one key; a letter is echoed whole, the others
// show a blank and write nothing of themselves to the screen.
#include "drill_screen.h"

#include <gtest/gtest.h>

namespace {

struct Key {
    const char* name;
    std::string bytes;
    const char* echo;
    // Run with poll() answering POLLNVAL on terminals, as on macOS.
    bool macos_poll = false;
};

// The menu stands unchanged, the echo cell shows `echo`, and nothing
// follows it on row 7 or below.
void expect_menu_with_echo(const Terminal& t, const std::string& echo)
{
    EXPECT_EQ(t.text(1, 1, 22), "Waehle eine Rechenart:") << t.dump();
    for (const MenuLine& line : menu_lines)
        EXPECT_EQ(t.text(line.row, 25, 24), line.text) << t.dump();
    EXPECT_EQ(t.text(7, 49, 1), echo) << t.dump();
    EXPECT_EQ(t.text(7, 50, 31), std::string(31, ' ')) << t.dump();
    EXPECT_EQ(t.row(8), "") << t.dump();
}

class MenuKeys : public testing::TestWithParam<Key> {};

TEST_P(MenuKeys, AreOneKeyEachAndWriteNothingRaw)
{
    const Key& key = GetParam();
    Terminal t(program(), key.macos_poll ? macos_poll() : Terminal::Options{});
    wait_menu(t);
    // A visible key first, so that the key's own echo shows it was read.
    t.send("q");
    ASSERT_TRUE(t.wait_text(7, 49, "q")) << t.dump();
    t.send(key.bytes);
    ASSERT_TRUE(t.wait_text(7, 49, key.echo)) << t.dump();
    ASSERT_TRUE(t.wait_cursor(7, 50)) << t.dump();
    // Time for any byte of the key that were taken as a key of its own.
    t.settle(200);
    expect_menu_with_echo(t, key.echo);
    EXPECT_EQ(t.cursor_row(), 7);
    EXPECT_EQ(t.cursor_col(), 50);
    if (key.bytes[0] == '\x1b' && key.bytes.size() > 1) {
        EXPECT_EQ(t.bytes().find(key.bytes), std::string::npos) << "the key was written raw";
    }

    // The next key is read alone and echoed in the same cell.
    t.send("x");
    ASSERT_TRUE(t.wait_text(7, 49, "x")) << t.dump();
    expect_menu_with_echo(t, "x");
    EXPECT_FALSE(t.exited());
}

INSTANTIATE_TEST_SUITE_P(Table, MenuKeys, testing::Values(
    Key{"a_umlaut", "\xc3\xa4", "\xc3\xa4"},
    Key{"sharp_s", "\xc3\x9f", "\xc3\x9f"},
    Key{"arrow_up", "\x1b[A", " "},
    Key{"f1", "\x1bOP", " "},
    Key{"f5", "\x1b[15~", " "},
    Key{"ctrl_right", "\x1b[1;5C", " "},
    Key{"lone_esc", "\x1b", " "},
    Key{"lone_esc_with_macos_poll", "\x1b", " ", true},
    Key{"ctrl_n", "\x0e", " "},
    Key{"c1_csi", "\xc2\x9b", " "}),
    [](const testing::TestParamInfo<Key>& info) { return std::string(info.param.name); });

class RatingKeys : public testing::TestWithParam<Key> {};

// The key closes the rating whole: the menu that follows waits for a key
// of its own.
TEST_P(RatingKeys, CloseTheRatingAndNothingReachesTheMenu)
{
    Terminal t(program());
    wait_menu(t);
    t.send("a");
    answer_series(t, 0);
    ASSERT_TRUE(t.wait_text(25, 35, "Taste druecken")) << t.dump();
    ASSERT_TRUE(t.wait_cursor(25, 49)) << t.dump();
    size_t before = t.bytes().size();

    t.send(GetParam().bytes);
    wait_menu(t);
    t.settle(300);
    expect_menu_with_echo(t, " ");
    EXPECT_EQ(t.cursor_row(), 7);
    EXPECT_EQ(t.cursor_col(), 49);
    EXPECT_EQ(t.bytes().find("\x1b[7;49H", before), std::string::npos) << "a key was echoed at the menu";
}

INSTANTIATE_TEST_SUITE_P(Table, RatingKeys, testing::Values(
    Key{"arrow_down", "\x1b[B", " "},
    Key{"f5", "\x1b[15~", " "},
    Key{"a_umlaut", "\xc3\xa4", " "}),
    [](const testing::TestParamInfo<Key>& info) { return std::string(info.param.name); });

// Without a UTF-8 locale a byte is a key: both bytes of a UTF-8 letter are
// echoed in turn. A cursor key is still one key.
TEST(MenuKeys, InANonUtf8LocaleEveryByteIsAKey)
{
    Terminal::Options options;
    options.locale = "C";
    Terminal t(program(), options);
    wait_menu(t);
    t.send("\xc3\xa4");
    ASSERT_TRUE(t.wait_until([&] { return t.bytes().find("\x1b[7;49H \b\xa4") != std::string::npos; })) << t.dump();
    EXPECT_NE(t.bytes().find("\x1b[7;49H \b\xc3"), std::string::npos);

    t.send("q");
    ASSERT_TRUE(t.wait_text(7, 49, "q")) << t.dump();
    t.send("\x1b[A");
    ASSERT_TRUE(t.wait_text(7, 49, " ")) << t.dump();
    t.settle(200);
    expect_menu_with_echo(t, " ");
}

} // namespace
