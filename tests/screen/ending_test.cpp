// How the program ends when input runs out or a signal arrives: it never
// spins, and it leaves the terminal as the user had it.
#include "drill_screen.h"

#include <csignal>
#include <gtest/gtest.h>
#include <regex>

namespace {

// Ctrl-D at an answer ends the input: the program says good bye (the
// script end-of-input) and ends with status 0.
TEST(EndOfInput, CtrlDAtAnAnswerGoesToTheFarewell)
{
    Terminal t(program());
    wait_menu(t);
    t.send("a");
    Task task = wait_task(t, 1);
    t.send(std::to_string(task.answer()) + "\r");
    wait_task(t, 2);
    t.send("\x04");
    ASSERT_TRUE(t.wait_text(20, 50, "good bye")) << t.dump();
    ASSERT_TRUE(t.wait_exit());
    EXPECT_TRUE(t.exited_normally());
    EXPECT_EQ(t.exit_status(), 0);
}

// With stdin a pipe or a file, keys and answers come from it in order; where
// it ends, the program goes to the farewell with a bounded output.
struct PipedInput {
    const char* name;
    std::string bytes;
    int rows_answered;
};

class PipedInputEnds : public testing::TestWithParam<PipedInput> {};

TEST_P(PipedInputEnds, GoesToTheFarewell)
{
    const PipedInput& in = GetParam();
    Terminal::Options options;
    options.stdin_bytes = &in.bytes;
    Terminal t(program(), options);
    ASSERT_TRUE(t.wait_exit(15000)) << t.dump();
    EXPECT_TRUE(t.exited_normally());
    EXPECT_EQ(t.exit_status(), 0);
    EXPECT_LT(t.bytes().size(), 4000u) << "output must stay bounded";
    EXPECT_NE(t.bytes().find("\x1b[20;50Hgood bye"), std::string::npos);
    // Verdicts as written: placed at column 30 or 55 of a task row.
    std::regex verdict("\x1b\\[\\d+;(30Hsehr gut|55Hfalsch)");
    auto verdicts = static_cast<size_t>(std::distance(
        std::sregex_iterator(t.bytes().begin(), t.bytes().end(), verdict), std::sregex_iterator()));
    EXPECT_EQ(verdicts, static_cast<size_t>(in.rows_answered));
}

INSTANTIATE_TEST_SUITE_P(Inputs, PipedInputEnds, testing::Values(
    PipedInput{"empty", "", 0},
    PipedInput{"only_invalid_keys", "xyz", 0},
    PipedInput{"in_the_series", "a1\n2\n3", 3},
    PipedInput{"after_bad_answers", "mabc\n-\n", 0},
    PipedInput{"at_the_rating", "s1 2 3 4 5 6 7 8 9 10\n", 10},
    PipedInput{"after_a_second_menu", "d1 2 3 4 5 6 7 8 9 10\n xq", 10}),
    [](const testing::TestParamInfo<PipedInput>& info) { return std::string(info.param.name); });

// Ctrl-C, SIGTERM and SIGHUP end the program at once, wherever it waits,
// with line mode and echo on and the default colours back.
struct Stop {
    const char* name;
    bool at_answer;  // else at the menu, where the key read has echo off
    int sig;         // sent with kill(); 0: Ctrl-C typed at the keyboard
};

class Signals : public testing::TestWithParam<Stop> {};

TEST_P(Signals, GiveTheTerminalBack)
{
    const Stop& stop = GetParam();
    Terminal t(program());
    wait_menu(t);
    if (stop.at_answer) {
        t.send("g");
        wait_task(t, 1);
    } else {
        // Let the key read switch echo off before the signal comes.
        t.wait_until([&] { return (t.line_settings().c_lflag & ECHO) == 0; }, 2000);
    }
    if (stop.sig == 0)
        t.send("\x03");
    else
        kill(t.pid(), stop.sig);
    ASSERT_TRUE(t.wait_exit(3000)) << "still running\n" << t.dump();
    EXPECT_EQ(t.term_signal(), stop.sig == 0 ? SIGINT : stop.sig);
    expect_terminal_given_back(t);
}

INSTANTIATE_TEST_SUITE_P(Stops, Signals, testing::Values(
    Stop{"ctrl_c_at_menu", false, 0}, Stop{"ctrl_c_at_answer", true, 0},
    Stop{"sigterm_at_menu", false, SIGTERM}, Stop{"sighup_at_menu", false, SIGHUP},
    Stop{"sigterm_at_answer", true, SIGTERM}),
    [](const testing::TestParamInfo<Stop>& info) { return std::string(info.param.name); });

} // namespace
