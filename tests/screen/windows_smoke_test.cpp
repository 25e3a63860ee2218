// kopfrechnen.exe, the 64-bit Windows console program, run under wine: a
// whole session from the menu through a series and its rating to the
// farewell. Wine's own console does not carry out the cursor sequence, so
// stdin is a pseudo-terminal (for _getch and the answers) and stdout a pipe,
// whose bytes the emulator renders as the program wrote them. Clear and
// colour commands leave no trace in a pipe and are not looked at.
#include "drill_screen.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <regex>

namespace {

// Finds task k in the bytes the program wrote, waiting for it: without the
// clears, the task rows are written over the menu, so they are read from
// the output rather than from the screen.
Task wait_task_written(Terminal& t, int k)
{
    std::string row = std::to_string(k);
    std::regex written("\x1b\\[" + row + ";\\d+H(\\d+)( [-+x:] )\x1b\\[" + row + ";\\d+H(\\d+) = $");
    std::smatch m;
    EXPECT_TRUE(t.wait_until([&] { return std::regex_search(t.bytes(), m, written); }))
        << "task " << k << " not written\n" << t.dump();
    Task task;
    if (!m.empty()) {
        task.first = std::stoi(m[1]);
        task.op = m[2].str()[1];
        task.second = std::stoi(m[3]);
    }
    return task;
}

// Wine takes a while to start, above all the first time.
const int START_MS = 120000;

TEST(WindowsProgram, RunsASessionUnderWine)
{
    setenv("WINEDEBUG", "-all", 1);
    Terminal::Options options;
    options.stdout_pipe = true;
    Terminal t(program(), options);

    ASSERT_TRUE(t.wait_text(last_menu_line.row, 25, last_menu_line.text, START_MS)) << t.dump();
    EXPECT_EQ(t.text(1, 1, 22), "Waehle eine Rechenart:");
    for (const MenuLine& line : menu_lines)
        EXPECT_EQ(t.text(line.row, 25, 24), line.text);

    // An ignored key is echoed, then a series of additions.
    t.send("x");
    ASSERT_TRUE(t.wait_text(7, 49, "x")) << t.dump();
    t.send("a");
    for (int k = 1; k <= 10; ++k) {
        Task task = wait_task_written(t, k);
        ASSERT_EQ(task.op, '+') << t.dump();
        t.send(std::to_string(task.answer()) + "\r");
        ASSERT_TRUE(t.wait_text(k, 30, "sehr gut")) << t.dump();
    }

    ASSERT_TRUE(t.wait_text(25, 35, "Taste druecken")) << t.dump();
    EXPECT_EQ(t.text(14, 10, 28), "deine Bewertung: 6     bravo");
    EXPECT_EQ(t.text(16, 10, 22), "10 richtig    0 falsch");
    t.send(" ");

    // The menu again; no clear shows in the pipe, so its options are what
    // stands at row 7 now.
    ASSERT_NO_FATAL_FAILURE(wait_menu(t));
    t.send("e");
    ASSERT_TRUE(t.wait_text(20, 50, "good bye")) << t.dump();
    ASSERT_TRUE(t.wait_exit(30000)) << t.dump();
    EXPECT_TRUE(t.exited_normally());
    EXPECT_EQ(t.exit_status(), 0);
}

// With no console to read keys from, _getch fails: that is the end of input,
// and the program goes to its farewell instead of spinning at the menu.
TEST(WindowsProgram, FailedKeyReadEndsWithFarewell)
{
    setenv("WINEDEBUG", "-all", 1);
    std::string nothing;
    Terminal::Options options;
    options.stdout_pipe = true;
    options.stdin_bytes = &nothing;
    // Wine takes its console from stderr when that is a terminal.
    options.stderr_null = true;
    Terminal t(program(), options);
    ASSERT_TRUE(t.wait_exit(START_MS)) << t.dump();
    EXPECT_TRUE(t.exited_normally());
    EXPECT_EQ(t.exit_status(), 0);
    EXPECT_EQ(t.text(20, 50, 8), "good bye") << t.dump();
    EXPECT_LT(t.bytes().size(), 4000u);
}

} // namespace
