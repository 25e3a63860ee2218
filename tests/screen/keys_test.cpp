// Whole keys at the menu where only a POSIX terminal can show them: under
// poll() as macOS has it, and in a locale that is not UTF-8. The keys at
// the menu and at the rating otherwise are screen scripts
// (tests/scripts/menu-keys.txt, rating-keys.txt).
#include "drill_screen.h"

#include <gtest/gtest.h>

namespace {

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

// Esc alone with poll() answering POLLNVAL on terminals, as macOS's does:
// it is still read as one key, a blank, and the next key alone.
TEST(MenuKeys, LoneEscIsOneKeyWithMacosPoll)
{
    Terminal t(program(), macos_poll());
    wait_menu(t);
    // A visible key first, so that the key's own echo shows it was read.
    t.send("q");
    ASSERT_TRUE(t.wait_text(7, 49, "q")) << t.dump();
    t.send("\x1b");
    ASSERT_TRUE(t.wait_text(7, 49, " ")) << t.dump();
    ASSERT_TRUE(t.wait_cursor(7, 50)) << t.dump();
    // Time for any byte of the key that were taken as a key of its own.
    t.settle(200);
    expect_menu_with_echo(t, " ");
    EXPECT_EQ(t.cursor_row(), 7);
    EXPECT_EQ(t.cursor_col(), 50);

    // The next key is read alone and echoed in the same cell.
    t.send("x");
    ASSERT_TRUE(t.wait_text(7, 49, "x")) << t.dump();
    expect_menu_with_echo(t, "x");
    EXPECT_FALSE(t.exited());
}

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
