// What only a terminal shows of the menu: the menu written over what the
// terminal showed before, and the terminal given back after the farewell.
// The menu itself, its keys and the farewell's screen are screen scripts
// (tests/scripts/menu*.txt), played here and in the browser.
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
// and no character.
bool blank(const Terminal& t, Colour bg)
{
    for (int r = 1; r <= 25; ++r)
        for (int col = 1; col <= 80; ++col)
            if (!(t.bg(r, col) == bg) || t.text(r, col, 1) != " ")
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

// The farewell's screen is the script menu-farewell; here what follows on
// a terminal: the farewell colours set for the pause, then the end.
TEST(Menu, KeyEEndsWithFarewellAndStatus0)
{
    Terminal t(program());
    wait_menu(t);
    t.send("e");

    ASSERT_TRUE(t.wait_text(20, 50, "good bye")) << t.dump();
    ASSERT_TRUE(t.wait_until([&] { return t.pen_bg() == BLACK && t.pen_fg() == BRIGHT_WHITE; })) << t.dump();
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
