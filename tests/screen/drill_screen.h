// Helpers for screen tests of the drill: starting a series and reading a
// task back from the screen, as the child would.
#pragma once

#include "terminal.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The command line that starts the program under test, given by the build:
// the program itself, or wine and the Windows program.
inline std::vector<std::string> program()
{
#ifdef KOPFRECHNEN_EXE
    return {KOPFRECHNEN_COMMAND, KOPFRECHNEN_EXE};
#else
    return {KOPFRECHNEN_COMMAND};
#endif
}

#ifdef MACOS_POLL_LIBRARY
// Options that run the program with poll() as macOS has it for terminals:
// answering POLLNVAL at once (macos_poll.cpp, preloaded). AddressSanitizer
// would refuse a library loaded before its own.
inline Terminal::Options macos_poll()
{
    const char* asan = std::getenv("ASAN_OPTIONS");
    Terminal::Options options;
    options.env = {"LD_PRELOAD=" MACOS_POLL_LIBRARY,
                   std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":verify_asan_link_order=0"};
    return options;
}
#endif

// How often `what` occurs in `in` from `from` on: the program's writes of
// a sequence or a text, in the bytes it wrote.
inline size_t count(const std::string& in, const std::string& what, size_t from = 0)
{
    size_t n = 0;
    for (size_t at = in.find(what, from); at != std::string::npos; at = in.find(what, at + 1))
        ++n;
    return n;
}

// A task as it stands on its row.
struct Task {
    int first = 0;
    char op = 0;
    int second = 0;
    // The right answer to the task.
    int answer() const
    {
        switch (op) {
        case '+': return first + second;
        case '-': return first - second;
        case 'x': return first * second;
        default: return first / second;
        }
    }
};

// Reads the task on row k: the operands and operator in columns 5 to 22.
inline bool read_task(const Terminal& t, int k, Task& task)
{
    std::string s = t.text(k, 1, 22);
    int number;
    char eq;
    return std::sscanf(s.c_str(), "%d %d %c %d %c", &number, &task.first, &task.op, &task.second, &eq) == 5
           && number == k && eq == '=';
}

// Waits until task k is shown and waits for its answer, then reads it.
inline Task wait_task(Terminal& t, int k)
{
    Task task;
    EXPECT_TRUE(t.wait_until([&] { return read_task(t, k, task) && t.cursor_row() == k && t.cursor_col() == 23; }))
        << "task " << k << " is not waiting for its answer\n" << t.dump();
    return task;
}

// A menu option as it stands from column 25 of its row.
struct MenuLine {
    int row;
    const char* text;
};
inline const MenuLine menu_lines[] = {
    {1, "       Addition    (a)  "}, {2, "    Subtraktion    (s)  "},
    {3, " Multiplikation    (m)  "}, {4, "       Division    (d)  "},
    {5, "germischte Aufg.   (g)  "}, {7, "    Abbruch mit    (e)  "},
};
// The last option, written last: once it stands, the menu is complete.
inline const MenuLine& last_menu_line = menu_lines[5];

// Waits for the menu to be complete and waiting for a key.
inline void wait_menu(Terminal& t)
{
    ASSERT_TRUE(t.wait_text(last_menu_line.row, 25, last_menu_line.text)) << t.dump();
    ASSERT_TRUE(t.wait_cursor(7, 49)) << t.dump();
}

// The terminal is the user's again: line mode, echo, signal keys, and its
// own colours for what is written next.
inline void expect_terminal_given_back(const Terminal& t)
{
    struct termios line = t.line_settings();
    EXPECT_TRUE(line.c_lflag & ICANON);
    EXPECT_TRUE(line.c_lflag & ECHO);
    EXPECT_TRUE(line.c_lflag & ISIG);
    EXPECT_EQ(t.pen_bg(), Colour{Colour::DEFAULT});
    EXPECT_EQ(t.pen_fg(), Colour{Colour::DEFAULT});
}

// Answers all ten tasks of a series, the first `right` of them right and
// the rest wrong.
inline void answer_series(Terminal& t, int right)
{
    for (int k = 1; k <= 10; ++k) {
        Task task = wait_task(t, k);
        int answer = task.answer() + (k <= right ? 0 : 1);
        t.send(std::to_string(answer) + "\r");
        std::string verdict = k <= right ? "sehr gut" : "falsch";
        ASSERT_TRUE(t.wait_text(k, k <= right ? 30 : 55, verdict)) << t.dump();
    }
}
