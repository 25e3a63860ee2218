// Ctrl-Z and fg, stops and continues from outside, and a window made
// smaller and larger again. While stopped, the terminal is the user's: line
// mode, echo, its own colours. Afterwards the program draws its screen
// again as it was, cursor included, and goes on waiting.
#include "drill_screen.h"

#include <csignal>
#include <gtest/gtest.h>

namespace {

const Colour BLUE{4};
const Colour LIGHT_AQUA{14};
const char STOPPED[] = "[1]+  Stopped";

// Where the drill waits.
enum class At { menu, answer, rating };

// Brings the drill to the wait `at`: the first menu, task 1 of an addition
// series, or the rating of a series with eight right answers.
void go_to(Terminal& t, At at)
{
    wait_menu(t);
    if (at == At::menu)
        return;
    t.send("a");
    if (at == At::answer) {
        wait_task(t, 1);
        return;
    }
    answer_series(t, 8);
    ASSERT_TRUE(t.wait_text(25, 35, "Taste druecken")) << t.dump();
    ASSERT_TRUE(t.wait_cursor(25, 49)) << t.dump();
}

bool shows(const Terminal& t, const char* text)
{
    return t.dump().find(text) != std::string::npos;
}

// How often the program has cleared the screen so far.
size_t count_clears(const Terminal& t)
{
    return count(t.bytes(), "\x1b[2J");
}

// Whether the terminal is in the key read's settings.
bool key_read_settings(const Terminal& t)
{
    return (t.line_settings().c_lflag & (ICANON | ECHO)) == 0;
}

// Checks the drill goes on from the wait `at` after a stop or redraw.
void expect_going_on(Terminal& t, At at)
{
    switch (at) {
    case At::menu:
        ASSERT_TRUE(t.wait_until([&] { return key_read_settings(t); })) << "key read settings not taken back";
        t.send("m");
        wait_task(t, 1);
        break;
    case At::answer: {
        Task task;
        ASSERT_TRUE(read_task(t, 1, task)) << t.dump();
        t.send(std::to_string(task.answer()) + "\r");
        ASSERT_TRUE(t.wait_text(1, 30, "sehr gut")) << t.dump();
        wait_task(t, 2);
        EXPECT_EQ(t.bytes().find("\x1b[1;23H\x1b[K"), std::string::npos) << "taken as a bad answer";
        break;
    }
    case At::rating:
        ASSERT_TRUE(t.wait_until([&] { return key_read_settings(t); })) << "key read settings not taken back";
        t.send(" ");
        wait_menu(t);
        EXPECT_EQ(t.text(1, 1, 22), "Waehle eine Rechenart:");
        break;
    }
}

struct Place {
    const char* name;
    At at;
    // Run with poll() answering POLLNVAL on terminals, as on macOS.
    bool macos_poll = false;
};

class CtrlZ : public testing::TestWithParam<Place> {};

TEST_P(CtrlZ, GivesTheTerminalBackAndFgDrawsTheScreenAgain)
{
    const At at = GetParam().at;
    Terminal::Options options = GetParam().macos_poll ? macos_poll() : Terminal::Options{};
    options.job_control = true;
    Terminal t(program(), options);
    ASSERT_NO_FATAL_FAILURE(go_to(t, at));
    const std::string before = t.dump();
    const int bells = t.bells();
    const pid_t job = t.foreground_group();
    if (at == At::answer) {
        // Half typed: Ctrl-Z drops it, and the redraw does not show it.
        t.send("12");
        ASSERT_TRUE(t.wait_text(1, 23, "12")) << t.dump();
    }

    t.send("\x1a");
    ASSERT_TRUE(t.wait_until([&] { return shows(t, STOPPED); })) << t.dump();
    EXPECT_NE(t.foreground_group(), job);
    expect_terminal_given_back(t);

    // "fg" is echoed by the terminal, since echo is on again.
    t.send("fg");
    ASSERT_TRUE(t.wait_until([&] { return shows(t, "$ fg"); })) << t.dump();
    t.send("\r");
    ASSERT_TRUE(t.wait_until([&] { return t.dump() == before; })) << t.dump() << "before the stop:\n" << before;
    EXPECT_EQ(t.foreground_group(), job);
    EXPECT_EQ(t.bg(20, 70), BLUE);
    EXPECT_EQ(t.fg(1, 3), LIGHT_AQUA);
    EXPECT_EQ(t.pen_bg(), BLUE);
    EXPECT_EQ(t.pen_fg(), LIGHT_AQUA);
    EXPECT_EQ(t.bells(), bells) << "a redraw rings no bells";
    expect_going_on(t, at);
}

INSTANTIATE_TEST_SUITE_P(Waits, CtrlZ, testing::Values(
    Place{"menu", At::menu}, Place{"answer", At::answer}, Place{"rating", At::rating},
    Place{"answer_with_macos_poll", At::answer, true}),
    [](const testing::TestParamInfo<Place>& info) { return std::string(info.param.name); });

// A stop the program did not ask for (SIGSTOP) leaves it no time to give
// the terminal back; on fg it still draws its screen again and reads keys.
TEST(StopFromOutside, FgDrawsTheScreenAgain)
{
    Terminal::Options options;
    options.job_control = true;
    Terminal t(program(), options);
    wait_menu(t);
    t.send("z");
    ASSERT_TRUE(t.wait_text(7, 49, "z")) << t.dump();
    const std::string before = t.dump();
    const pid_t job = t.foreground_group();

    kill(-job, SIGSTOP);
    ASSERT_TRUE(t.wait_until([&] { return shows(t, STOPPED); })) << t.dump();
    t.send("fg\r");
    ASSERT_TRUE(t.wait_until([&] { return t.dump() == before; })) << t.dump() << "before the stop:\n" << before;
    expect_going_on(t, At::menu);
}

// What interrupts an answer wait without ending it.
enum class Cut { resize, sigcont };

struct Interruption {
    const char* name;
    Cut cut;
    bool macos_poll = false;
};

class AnswerInterrupted : public testing::TestWithParam<Interruption> {};

// The half-typed answer cannot be drawn again, so it is dropped from the
// screen and from the input alike: the task waits at column 23 with nothing
// typed. The interrupted read is neither the end of input nor a bad answer.
TEST_P(AnswerInterrupted, DropsTheHalfTypedAnswerAndKeepsWaiting)
{
    Terminal t(program(), GetParam().macos_poll ? macos_poll() : Terminal::Options{});
    ASSERT_NO_FATAL_FAILURE(go_to(t, At::answer));
    const std::string before = t.dump();
    t.send("12");
    ASSERT_TRUE(t.wait_text(1, 23, "12")) << t.dump();

    if (GetParam().cut == Cut::resize) {
        // Each new size is drawn before the next: the answer typed below
        // must not meet the redraw of a size that went before.
        size_t clears = count_clears(t);
        t.resize(10, 30);
        ASSERT_TRUE(t.wait_until([&] { return count_clears(t) == clears + 1; })) << t.dump();
        t.resize(25, 80);
        ASSERT_TRUE(t.wait_until([&] { return count_clears(t) == clears + 2; })) << t.dump();
    } else {
        kill(t.pid(), SIGCONT);
    }
    ASSERT_TRUE(t.wait_until([&] { return t.dump() == before; })) << t.dump() << "before:\n" << before;
    expect_going_on(t, At::answer);
}

INSTANTIATE_TEST_SUITE_P(Table, AnswerInterrupted, testing::Values(
    Interruption{"resize", Cut::resize}, Interruption{"sigcont", Cut::sigcont},
    Interruption{"resize_with_macos_poll", Cut::resize, true}),
    [](const testing::TestParamInfo<Interruption>& info) { return std::string(info.param.name); });

// A window made smaller drops what falls outside it; made larger again,
// the whole screen is back in its colours, with no bell rung again.
TEST(Resize, SmallerAndLargerAgainShowsTheWholeScreen)
{
    Terminal t(program());
    ASSERT_NO_FATAL_FAILURE(go_to(t, At::rating));
    const std::string before = t.dump();
    ASSERT_EQ(t.bells(), 3);

    t.resize(12, 40);
    t.settle(300);
    ASSERT_NE(t.dump(), before);
    t.resize(25, 80);
    ASSERT_TRUE(t.wait_until([&] { return t.dump() == before; })) << t.dump() << "before:\n" << before;
    for (int row : {1, 10, 14, 16, 25}) {
        EXPECT_EQ(t.bg(row, 79), BLUE) << "row " << row;
        EXPECT_EQ(t.fg(row, 3), LIGHT_AQUA) << "row " << row;
    }
    EXPECT_EQ(t.bells(), 3);
    expect_going_on(t, At::rating);
}

} // namespace
