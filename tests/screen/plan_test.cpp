// Task sets on the terminal: the menu naming the set, whole series drawn
// from it, and the command lines that are refused before any screen.
#include "drill_screen.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

std::vector<std::string> with_args(std::vector<std::string> args)
{
    std::vector<std::string> argv = program();
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

// Over the ten as a class learns it: the ones make more than ten; a
// subtraction goes over it when its addition does.
bool carries(const Task& t)
{
    return t.first % 10 + t.second % 10 > 10;
}
bool borrows(const Task& t)
{
    return (t.first - t.second) % 10 + t.second % 10 > 10;
}
bool in(const std::set<int>& rows, int n)
{
    return rows.count(n) > 0;
}

struct SetSeries {
    const char* name;
    const char* code;
    const char* locale;
    std::vector<std::string> plan_rows; // the menu's rows from row 9 on
    char key;
    std::function<bool(const Task&)> keeps;
    int different; // how many different tasks exist for the key, ten at most
};

const std::set<int> core = {2, 5, 10};
const SetSeries set_series[] = {
    {"add_within_20_without_crossing_ten", "a20o,m2.5.10", "C.UTF-8",
     {"Plan: plus bis 20 ohne \u00dcbergang, Einmaleins 2, 5, 10"}, 'a',
     [](const Task& t) { return t.op == '+' && t.first + t.second <= 20 && !carries(t); }, 10},
    {"core_rows", "a20o,m2.5.10", "C.UTF-8", {"Plan: plus bis 20 ohne \u00dcbergang, Einmaleins 2, 5, 10"}, 'm',
     [](const Task& t) {
         return t.op == 'x' && ((in(core, t.first) && t.second <= 10) || (in(core, t.second) && t.first <= 10));
     }, 10},
    {"mixed_crossing_ten", "s20u,a20u", "C.UTF-8", {"Plan: plus bis 20 mit \u00dcbergang, minus bis 20 mit \u00dcbergang"}, 'g',
     [](const Task& t) {
         return (t.op == '+' && t.first + t.second <= 20 && carries(t))
                || (t.op == '-' && t.first <= 20 && t.first >= t.second && borrows(t));
     }, 10},
    {"large_division", "m11-20,d11-20", "C.UTF-8", {"Plan: Einmaleins 11 bis 20, geteilt durch 11 bis 20"}, 'd',
     [](const Task& t) { return t.op == ':' && t.second >= 11 && t.second <= 20 && t.first % t.second == 0 && t.answer() <= 10; },
     10},
    {"large_times_table", "m11-20", "C.UTF-8", {"Plan: Einmaleins 11 bis 20"}, 'm',
     [](const Task& t) { return t.op == 'x' && t.answer() <= 200 && (t.first >= 11 || t.second >= 11); }, 10},
    // Eight tasks only: all eight, then some of them again.
    {"fewer_than_ten", "s11u", "C.UTF-8", {"Plan: minus bis 11 mit \u00dcbergang"}, 's',
     [](const Task& t) { return t.op == '-' && t.first == 11 && t.second >= 2 && t.second <= 9; }, 8},
    // A key whose operation the set has no rule for: the standard rule.
    {"standard_rule_for_other_keys", "m7", "C.UTF-8", {"Plan: Einmaleins 7"}, 'a',
     [](const Task& t) { return t.op == '+' && t.first <= 50 && t.second <= 50; }, 10},
    // Without UTF-8 the words are spelled in ASCII, and lines are broken
    // at the rules.
    {"ascii_terminal", "a100o,s100o,m1.3.5.7.9.11.13.15.17.19,d2.4.6.8.10.12.14.16.18.20", "C",
     {"Plan: plus bis 100 ohne Uebergang,", "minus bis 100 ohne Uebergang,",
      "Einmaleins 1, 3, 5, 7, 9, 11, 13, 15, 17, 19,", "geteilt durch 2, 4, 6, 8, 10, 12, 14, 16, 18, 20"},
     'a', [](const Task& t) { return t.op == '+' && t.first + t.second <= 100 && !carries(t); }, 10},
};

class SetSeriesTest : public testing::TestWithParam<SetSeries> {};

// The menu as always, the set named below it; a whole series within the
// set in the columns of every series, judged and rated as always; then the
// menu again with the set named, and the farewell.
TEST_P(SetSeriesTest, PlaysASeriesWithinTheSet)
{
    const SetSeries& s = GetParam();
    Terminal::Options options;
    options.locale = s.locale;
    Terminal t(with_args({"--tasks", s.code}), options);
    wait_menu(t);
    for (const MenuLine& line : menu_lines) {
        EXPECT_EQ(t.text(line.row, 25, 24), line.text);
    }
    EXPECT_EQ(t.row(8), "");
    for (std::size_t n = 0; n < s.plan_rows.size(); ++n) {
        EXPECT_EQ(t.row(9 + static_cast<int>(n)), s.plan_rows[n]) << t.dump();
    }
    EXPECT_EQ(t.row(9 + static_cast<int>(s.plan_rows.size())), "");
    for (int row = 9; row < 9 + static_cast<int>(s.plan_rows.size()); ++row) {
        EXPECT_LE(t.row(row).size(), 60u);
    }

    t.send(std::string(1, s.key));
    std::vector<Task> tasks;
    for (int k = 1; k <= 10; ++k) {
        Task task = wait_task(t, k);
        EXPECT_TRUE(s.keeps(task)) << t.dump();
        auto same = [&](const Task& before) {
            return before.first == task.first && before.op == task.op && before.second == task.second;
        };
        // Ten different tasks, or all of fewer before one comes again,
        // never the one just shown.
        for (const Task& before : tasks) {
            EXPECT_FALSE(same(before) && k <= s.different) << "task " << k << " came before\n" << t.dump();
        }
        if (!tasks.empty()) {
            EXPECT_FALSE(same(tasks.back())) << t.dump();
        }
        tasks.push_back(task);
        std::string answer = std::to_string(task.answer());
        t.send(answer + "\r");
        ASSERT_TRUE(t.wait_text(k, 30, "sehr gut")) << t.dump();
        EXPECT_EQ(t.text(k, 22, 4), std::string(4 - answer.size(), ' ') + answer);
    }
    ASSERT_TRUE(t.wait_text(14, 10, "deine Bewertung: 6     bravo")) << t.dump();
    EXPECT_EQ(t.text(16, 10, 22), "10 richtig    0 falsch");
    t.send(" ");
    wait_menu(t);
    EXPECT_EQ(t.row(9), s.plan_rows[0]);
    t.send("e");
    ASSERT_TRUE(t.wait_exit(8000));
    EXPECT_EQ(t.exit_status(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sets, SetSeriesTest, testing::ValuesIn(set_series),
                         [](const testing::TestParamInfo<SetSeries>& info) { return info.param.name; });

// Without a set the menu has nothing below its last option.
TEST(StandardMenu, HasNothingBelowItsOptions)
{
    Terminal t(program());
    wait_menu(t);
    for (int row = 8; row <= 25; ++row) {
        EXPECT_EQ(t.row(row), "") << t.dump();
    }
}

// The whole of a file, for what the program wrote on standard error.
std::string contents(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Refused {
    const char* name;
    std::vector<std::string> args;
    const char* message; // its first line
};

class RefusedTest : public testing::TestWithParam<Refused> {};

// A wrong option or set: the reason on standard error, status 2, and not
// a byte on the screen.
TEST_P(RefusedTest, EndsWithStatus2BeforeAnyScreen)
{
    const Refused& r = GetParam();
    char path[] = "/tmp/kopfrechnen-stderr-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    Terminal::Options options;
    options.stderr_file = path;
    Terminal t(with_args(r.args), options);
    ASSERT_TRUE(t.wait_exit());
    EXPECT_TRUE(t.exited_normally());
    EXPECT_EQ(t.exit_status(), 2);
    EXPECT_EQ(t.bytes(), "");
    EXPECT_EQ(contents(path), std::string(r.message) + "\nHilfe: kopfrechnen --help\n");
    unlink(path);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, RefusedTest, testing::Values(
    Refused{"range", {"--tasks", "a5"},
            "kopfrechnen: Aufgaben: \u201ea5\u201c: die Zahl nach a muss von 10 bis 100 gehen oder ein voller Hunderter bis 1000 sein, zum Beispiel a20 oder a1000"},
    Refused{"row", {"-t", "m2.21"},
            "kopfrechnen: Aufgaben: \u201em2.21\u201c: die Reihe 21 gibt es nicht; die Reihen gehen von 1 bis 20"},
    Refused{"twice", {"-t", "a20,a30"},
            "kopfrechnen: Aufgaben: \u201ea30\u201c: f\u00fcr a (plus) steht schon eine Regel da; jede Rechenart darf nur einmal vorkommen"},
    Refused{"unknown_option", {"--farbe"}, "kopfrechnen: unbekannte Option \u201e--farbe\u201c"},
    Refused{"argument", {"a20"}, "kopfrechnen: unerwartetes Argument \u201ea20\u201c; die Aufgaben stehen nach --tasks"}),
    [](const testing::TestParamInfo<Refused>& info) { return info.param.name; });

// --help and --version print their text and end, without a screen.
TEST(HelpAndVersion, PrintTheirTextAndEnd)
{
    for (const char* option : {"--help", "--version"}) {
        Terminal::Options options;
        options.stdout_pipe = true;
        Terminal t(with_args({option}), options);
        ASSERT_TRUE(t.wait_exit());
        EXPECT_EQ(t.exit_status(), 0);
        EXPECT_EQ(t.bytes().find('\x1b'), std::string::npos) << "no control sequence";
        if (std::string(option) == "--help") {
            EXPECT_EQ(t.bytes().rfind("Aufruf: kopfrechnen [OPTION]...\n", 0), 0u) << t.bytes();
            EXPECT_NE(t.bytes().find("kopfrechnen --tasks m2.5.10,d2.5.10"), std::string::npos);
            // In German, with the forms and a teacher's examples, and no
            // line wider than a terminal's 80 columns.
            for (const char* said : {"Aufgabenplan", "eine Zahl fehlt", "Erg\u00e4nzen zum Zehner", "--tasks a10e", "--tasks a100z",
                                     "--tasks a20p,s20p", "--tasks m2.5.10p", "--worksheet"})
                EXPECT_NE(t.bytes().find(said), std::string::npos) << said;
            std::istringstream lines(t.bytes());
            for (std::string line; std::getline(lines, line);) {
                std::size_t cols = 0;
                for (unsigned char ch : line)
                    cols += (ch & 0xc0) != 0x80;
                EXPECT_LE(cols, 80u) << line;
            }
        } else {
            EXPECT_EQ(t.bytes().rfind("kopfrechnen ", 0), 0u) << t.bytes();
        }
    }
}

} // namespace
