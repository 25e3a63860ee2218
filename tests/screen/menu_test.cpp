// The menu, the key echo and the farewell, as they appear on the terminal.
#include "drill_screen.h"

#include <gtest/gtest.h>

namespace {

const Colour BLUE{4};
const Colour LIGHT_AQUA{14};
const Colour BLACK{0};
const Colour BRIGHT_WHITE{15};
const Colour DEFAULT{Colour::DEFAULT};

// The menu options stand in columns 25 to 48 in the program's colours.
void expect_options(const Terminal& t)
{
    for (const MenuLine& line : menu_lines) {
        EXPECT_EQ(t.text(line.row, 25, 24), line.text) << t.dump();
        EXPECT_EQ(t.bg(line.row, 25), BLUE);
        EXPECT_EQ(t.fg(line.row, 30), LIGHT_AQUA);
    }
    EXPECT_EQ(t.text(6, 25, 24), std::string(24, ' '));
}

// Whether every cell of rows 1 to 25, columns 1 to 80 has background `bg`
// and no character, but for `except_row`.
bool blank(const Terminal& t, Colour bg, int except_row = 0)
{
    for (int r = 1; r <= 25; ++r)
        for (int col = 1; col <= 80; ++col)
            if (!(t.bg(r, col) == bg) || (r != except_row && t.text(r, col, 1) != " "))
                return false;
    return true;
}

TEST(Menu, IsWrittenOverWhatTheTerminalShowed)
{
    Terminal::Options options;
    options.before = "alte Zeile\r\n$ kopfrechnen\r\n";
    Terminal t(program(), options);
    wait_menu(t);

    // Not cleared: the title stands where the cursor stood, the old text
    // keeps its own colours.
    EXPECT_EQ(t.row(1).substr(0, 10), "alte Zeile");
    EXPECT_EQ(t.text(2, 1, 13), "$ kopfrechnen");
    EXPECT_EQ(t.bg(1, 1), DEFAULT);
    EXPECT_EQ(t.text(3, 1, 22), "Waehle eine Rechenart:");
    EXPECT_EQ(t.bg(3, 1), BLUE);
    EXPECT_EQ(t.fg(3, 1), LIGHT_AQUA);
    expect_options(t);
    EXPECT_EQ(t.text(7, 49, 1), " ");
}

TEST(Menu, EchoesEveryKeyAtRow7Column49AndIgnoresOtherKeys)
{
    Terminal t(program());
    wait_menu(t);
    ASSERT_EQ(t.text(1, 1, 22), "Waehle eine Rechenart:");

    // Each key's echo replaces the previous one; none starts a series.
    for (const char* key : {"A", "7", "x", "E", " "}) {
        t.send(key);
        ASSERT_TRUE(t.wait_text(7, 49, key)) << "echo of '" << key << "'\n" << t.dump();
        EXPECT_EQ(t.text(7, 50, 1), " ");
    }
    // A control key is written after the blank: Enter moves the cursor to
    // the next row, and the next key is echoed at (7, 49) again.
    t.send("\r");
    ASSERT_TRUE(t.wait_cursor(8, 1)) << t.dump();
    EXPECT_EQ(t.text(7, 49, 1), " ");
    t.send("q");
    ASSERT_TRUE(t.wait_text(7, 49, "q")) << t.dump();

    EXPECT_EQ(t.text(1, 1, 22), "Waehle eine Rechenart:");
    expect_options(t);
    EXPECT_FALSE(t.exited());
}

// Keys typed the moment the previous echo shows, as a quick child types
// them: the terminal's own echo must never show one beside the program's.
TEST(Menu, KeysTypedAtOnceAreEchoedOnlyByTheProgram)
{
    Terminal t(program());
    wait_menu(t);
    const std::string keys = "x7QzA0hjkl";
    for (int round = 0; round < 5; ++round)
        for (char key : keys) {
            t.send(std::string(1, key));
            ASSERT_TRUE(t.wait_text(7, 49, std::string(1, key))) << t.dump();
            ASSERT_EQ(t.text(7, 50, 30), std::string(30, ' ')) << "after '" << key << "'\n" << t.dump();
            ASSERT_EQ(t.cursor_row(), 7);
        }
}

TEST(Menu, KeyEEndsWithFarewellAndStatus0)
{
    Terminal t(program());
    wait_menu(t);
    t.send("e");

    // The screen is cleared in blue and the farewell written at (20, 50),
    // then the farewell colours are set for the pause.
    ASSERT_TRUE(t.wait_text(20, 50, "good bye")) << t.dump();
    ASSERT_TRUE(t.wait_until([&] { return t.pen_bg() == BLACK && t.pen_fg() == BRIGHT_WHITE; })) << t.dump();
    EXPECT_TRUE(blank(t, BLUE, 20)) << t.dump();
    EXPECT_EQ(t.row(20), std::string(49, ' ') + "good bye");
    EXPECT_EQ(t.row(1), "");
    EXPECT_FALSE(t.exited()) << "the farewell is shown during the pause";

    ASSERT_TRUE(t.wait_exit());
    EXPECT_TRUE(t.exited_normally());
    EXPECT_EQ(t.exit_status(), 0);
    // Afterwards the terminal is back in its own colours, cleared, with the
    // cursor at the top left for the shell's prompt.
    EXPECT_EQ(t.pen_bg(), DEFAULT);
    EXPECT_EQ(t.pen_fg(), DEFAULT);
    EXPECT_TRUE(blank(t, DEFAULT)) << t.dump();
    EXPECT_EQ(t.cursor_row(), 1);
    EXPECT_EQ(t.cursor_col(), 1);
}

} // namespace
