// The task forms on the terminal: the missing number (p) and Ergänzen (e,
// z). For each, a whole series as the child plays it: each row's cells,
// the gap with one '_' per digit the number can have, the digits typed
// into it, an answer that is no number asked again, a wrong answer, the
// verdicts; then the record's rows, what the report and the Lernstand
// make of them, and a mistake in gap form asked again in that form.
#include "drill_screen.h"
#include "heft_files.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// A task row as it stands: its numbers, where "_" marks the gap (its
// length the gap's places), and where its cells are.
struct Row {
    std::string first, second, result;
    char op = 0;
    int asked = 2; // 0 first, 1 second, 2 result
    int value(int place) const
    {
        const std::string& s = place == 0 ? first : place == 1 ? second : result;
        return s.empty() || s[0] == '_' ? -1 : std::stoi(s);
    }
};

// Reads row k: columns 1 to 3 the task number, the first number ending in
// 14, the sign in 16, the second ending in 19, " = " from 20, and a gap
// task's result ending in 25. False where the row holds no task.
bool read_row(const Terminal& t, int k, Row& row)
{
    auto trim = [](std::string s) {
        s.erase(0, s.find_first_not_of(' '));
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    };
    if (trim(t.text(k, 1, 3)) != std::to_string(k) || t.text(k, 15, 1) != " " || t.text(k, 17, 1) != " "
        || t.text(k, 20, 3) != " = ")
        return false;
    row.first = trim(t.text(k, 4, 11));
    row.op = t.text(k, 16, 1)[0];
    row.second = trim(t.text(k, 18, 2));
    row.result = trim(t.text(k, 23, 3));
    row.asked = row.first[0] == '_' ? 0 : row.second[0] == '_' ? 1 : 2;
    // A gap stands flush against its number's last column.
    if ((row.asked == 0 && t.text(k, 14, 1) != "_") || (row.asked == 1 && t.text(k, 19, 1) != "_"))
        return false;
    return !row.first.empty() && !row.second.empty() && std::string("+-x:").find(row.op) != std::string::npos;
}

// The number that a row's task asks for.
int missing(const Row& r)
{
    int a = r.value(0), b = r.value(1), c = r.value(2);
    switch (r.op) {
    case '+': return r.asked == 0 ? c - b : r.asked == 1 ? c - a : a + b;
    case '-': return r.asked == 0 ? c + b : r.asked == 1 ? a - c : a - b;
    case 'x': return r.asked == 0 ? c / b : r.asked == 1 ? c / a : a * b;
    default: return r.asked == 0 ? c * b : r.asked == 1 ? a / c : a / b;
    }
}

// The column where row `r`'s answer is typed: the gap's first, or 23.
int typed_at(const Row& r)
{
    return r.asked == 0 ? 15 - static_cast<int>(r.first.size()) : r.asked == 1 ? 20 - static_cast<int>(r.second.size()) : 23;
}

struct Form {
    const char* code;
    char key;
    const char* plan_row;
    // The places each number of a task can have in the rule (first,
    // second, result), as the gap shows them.
    int places[3];
    // Which places may be asked.
    bool may_ask[3];
    std::function<bool(const Row&, int)> keeps; // the task with its missing number
};

const Form forms[] = {
    {"a20p", 'a', "Plan: plus bis 20, eine Zahl fehlt", {2, 2, 2}, {true, true, true},
     [](const Row& r, int n) {
         int a = r.asked == 0 ? n : r.value(0), b = r.asked == 1 ? n : r.value(1);
         return r.op == '+' && a >= 1 && b >= 1 && a + b <= 20;
     }},
    {"s100up", 's', "Plan: minus bis 100 mit \u00dcbergang, eine Zahl fehlt", {2, 2, 2}, {true, true, true},
     [](const Row& r, int n) {
         int a = r.asked == 0 ? n : r.value(0), b = r.asked == 1 ? n : r.value(1);
         // Over the ten: its addition's ones make more than ten (54 - 5).
         return r.op == '-' && a <= 100 && b >= 1 && a >= b && (a - b) % 10 + b % 10 > 10;
     }},
    {"m2.5.10p", 'm', "Plan: Einmaleins 2, 5, 10, eine Zahl fehlt", {2, 2, 3}, {true, true, true},
     [](const Row& r, int n) {
         int a = r.asked == 0 ? n : r.value(0), b = r.asked == 1 ? n : r.value(1);
         auto row = [](int x) { return x == 2 || x == 5 || x == 10; };
         return r.op == 'x' && ((row(a) && b >= 1 && b <= 10) || (row(b) && a >= 1 && a <= 10));
     }},
    {"d1-10p", 'd', "Plan: geteilt durch 1 bis 10, eine Zahl fehlt", {3, 2, 2}, {true, true, true},
     [](const Row& r, int n) {
         int a = r.asked == 0 ? n : r.value(0), b = r.asked == 1 ? n : r.value(1);
         return r.op == ':' && b >= 1 && b <= 10 && a % b == 0 && a / b >= 1 && a / b <= 10;
     }},
    {"a10e", 'a', "Plan: Erg\u00e4nzen bis 10", {1, 1, 2}, {false, true, false},
     [](const Row& r, int n) { return r.op == '+' && r.value(2) == 10 && r.value(0) >= 1 && n >= 1 && r.value(0) + n == 10; }},
    {"a100z", 'a', "Plan: Erg\u00e4nzen zum Zehner, bis 100", {2, 1, 3}, {false, true, false},
     [](const Row& r, int n) {
         int a = r.value(0);
         return r.op == '+' && a % 10 != 0 && n >= 1 && a + n == r.value(2) && r.value(2) == (a / 10 + 1) * 10;
     }},
};

class FormTest : public testing::TestWithParam<Form> {};

// A whole series of the form: task 2 first answered with no number, task 3
// wrong, the others right, typed digit by digit into the gap.
TEST_P(FormTest, PlaysASeriesWithTheGapWhereTheChildTypes)
{
    const Form& form = GetParam();
    Scratch scratch;
    Terminal::Options o;
    o.env = {"KOPFRECHNEN_HEFT=" + scratch.heft()};
    Terminal t(with_args({"--tasks", form.code, "--learner", "Lea"}), o);
    wait_menu(t);
    EXPECT_EQ(t.row(9), form.plan_row);
    t.send(std::string(1, form.key));
    int asked[3] = {0, 0, 0};
    for (int k = 1; k <= 10; ++k) {
        Row r;
        ASSERT_TRUE(t.wait_until([&] { return read_row(t, k, r) && t.cursor_row() == k && t.cursor_col() == typed_at(r); }))
            << "task " << k << "\n" << t.dump();
        ++asked[r.asked];
        EXPECT_TRUE(form.may_ask[r.asked]) << t.dump();
        const int answer = missing(r);
        EXPECT_TRUE(form.keeps(r, answer)) << k << "\n" << t.dump();
        if (r.asked != 2) {
            // The gap: one '_' for each place the number can have, the
            // result after " = ", ending in column 25.
            const std::string& gap = r.asked == 0 ? r.first : r.second;
            EXPECT_EQ(gap, std::string(static_cast<std::size_t>(form.places[r.asked]), '_')) << t.dump();
            EXPECT_EQ(t.text(k, 26, 1), " ");
        } else {
            EXPECT_EQ(r.result, "") << "the result asked: nothing after \" = \"\n" << t.dump();
        }
        if (k == 2 && r.asked == 2) {
            // No number: erased, and the same result asked again.
            t.send("x");
            ASSERT_TRUE(t.wait_text(k, typed_at(r), "x")) << t.dump();
            t.send("\r");
            ASSERT_TRUE(t.wait_until([&] {
                Row again;
                return t.text(k, typed_at(r), 1) != "x" && t.cursor_row() == k && t.cursor_col() == typed_at(r)
                       && read_row(t, k, again) && again.first == r.first && again.second == r.second
                       && again.result == r.result;
            })) << t.dump();
        } else if (k == 2) {
            // A gap takes no letter (a beep), and Enter on it empty asks on.
            int bells = t.bells();
            t.send("x\r");
            ASSERT_TRUE(t.wait_until([&] { return t.bells() > bells; })) << t.dump();
            t.settle(200);
            Row again;
            EXPECT_TRUE(read_row(t, k, again) && again.first == r.first && again.second == r.second
                        && again.result == r.result) << t.dump();
            EXPECT_EQ(t.cursor_col(), typed_at(r)) << t.dump();
        }
        // The wrong answer fits the gap: a gap takes no more digits than
        // it has places.
        int wrong = std::to_string(answer + 1).size() > static_cast<std::size_t>(form.places[r.asked]) ? answer - 1
                                                                                                  : answer + 1;
        const std::string typed = std::to_string(k == 3 ? wrong : answer);
        // The first digit stands as it is typed: after " = " where the
        // result is asked, else right-aligned in the gap, its other places
        // blank.
        t.send(typed.substr(0, 1));
        const int gap_end = r.asked == 0 ? 14 : 19;
        if (r.asked == 2)
            ASSERT_TRUE(t.wait_text(k, typed_at(r), typed.substr(0, 1))) << t.dump();
        else
            ASSERT_TRUE(t.wait_text(k, typed_at(r), std::string(static_cast<std::size_t>(gap_end - typed_at(r)), ' ')
                                                        + typed.substr(0, 1))) << t.dump();
        t.send(typed.substr(1) + "\r");
        ASSERT_TRUE(t.wait_text(k, k == 3 ? 55 : 30, k == 3 ? "falsch" : "sehr gut")) << t.dump();
        // The answer again, right-aligned in its place; the rest as it was.
        const int ends = r.asked == 0 ? 14 : r.asked == 1 ? 19 : 25;
        EXPECT_EQ(t.text(k, ends - static_cast<int>(typed.size()) + 1, static_cast<int>(typed.size())), typed) << t.dump();
        EXPECT_EQ(t.text(k, ends - static_cast<int>(typed.size()), 1), " ") << t.dump();
        Row after;
        ASSERT_TRUE(read_row(t, k, after)) << t.dump();
        for (int place = 0; place < 3; ++place) {
            if (place != r.asked) {
                EXPECT_EQ(after.value(place), r.value(place)) << t.dump();
            }
        }
        if (r.asked != 2) {
            EXPECT_EQ(t.text(k, 22, 1), " ");
        }
    }
    ASSERT_TRUE(t.wait_text(14, 10, "deine Bewertung: 5.5     bravo")) << t.dump();
    EXPECT_EQ(t.text(16, 10, 21), "9 richtig    1 falsch");
    t.send(" ");
    wait_menu(t);
    t.send("e");
    ASSERT_TRUE(t.wait_exit(8000));

    // The record: the task as the child saw it, the number asked for.
    std::istringstream rows(contents(scratch.heft()));
    std::string line;
    std::getline(rows, line); // the header
    int n = 0;
    static const std::regex row("^[^;]*;Lea;[^;]*;([^;]*);(.);(\\d+);([^;]*);(-?\\d+);(-?\\d+);(ja|nein);\\d+\r$");
    for (; std::getline(rows, line); ++n) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, row)) << line;
        EXPECT_EQ(m[1].str(), form.code);
        const std::string task = m[4];
        const bool gap = task.find('_') != std::string::npos;
        EXPECT_EQ(gap, task.find(" = ") != std::string::npos) << task;
        EXPECT_EQ(m[7].str(), m[3].str() == "3" ? "nein" : "ja") << line;
    }
    EXPECT_EQ(n, 10);
}

INSTANTIATE_TEST_SUITE_P(Forms, FormTest, testing::ValuesIn(forms), [](const testing::TestParamInfo<Form>& info) {
    std::string name = info.param.code;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

// The standard output of `args` with the record `heft`.
std::string run(const Scratch& scratch, std::vector<std::string> args)
{
    Terminal::Options o;
    o.env = {"KOPFRECHNEN_HEFT=" + scratch.heft()};
    o.stdout_pipe = true;
    o.stderr_file = "/dev/null";
    Terminal t(with_args(std::move(args)), o);
    EXPECT_TRUE(t.wait_exit());
    return t.bytes();
}

// Gap tasks in the record: the report lists a wrong one with its missing
// number in place, the Lernstand counts it for its fact, and --mistakes
// asks it again in the form in which it was wrong.
TEST(Forms, AGapTaskCountsForItsFactAndIsAskedAgainInItsForm)
{
    Scratch scratch;
    write_file(scratch.heft(), std::string(HEFT_HEADER)
        + "2026-12-01 09:00:00;Lea;2026-12-01 08:59:00;m3p;m;1;3 x _ = 12;4;5;nein;4\r\n"
          "2026-12-01 09:00:10;Lea;2026-12-01 08:59:00;m3p;m;2;_ x 3 = 21;7;7;ja;2\r\n"
          "2026-12-01 09:00:20;Lea;2026-12-01 08:59:00;a10e;a;3;6 + _ = 10;4;4;ja;2\r\n");
    const std::string report = run(scratch, {"--report", "-l", "Lea"});
    EXPECT_NE(report.find("  3 x (4) = 12        1-mal falsch\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Einmaleins: 0 automatisiert, 0 sicher, 1 ge\u00fcbt,\n"
                          "            1 zuletzt falsch, 98 neu\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Einspluseins: 0 automatisiert, 0 sicher, 1 ge\u00fcbt,\n"), std::string::npos) << report;
    // Row 3 of the grid: 3 x 4 open (column 4); row 7: 7 x 3 tried.
    std::istringstream lines(report);
    std::string grid3, grid7;
    for (std::string l; std::getline(lines, l);) {
        if (l.rfind("  3   ", 0) == 0 && grid3.empty())
            grid3 = l;
        if (l.rfind("  7   ", 0) == 0 && grid7.empty())
            grid7 = l;
    }
    EXPECT_EQ(grid3.rfind("  3   \u00b7   \u00b7   \u00b7   \u2717   \u00b7", 0), 0u) << report;
    EXPECT_EQ(grid7.rfind("  7   \u00b7   \u00b7   \u25cb   \u00b7", 0), 0u) << report;

    // The mistake again, with its gap: the second number of 3 x _ = 12,
    // two places as the standard rule's factors have.
    Terminal::Options o;
    o.env = {"KOPFRECHNEN_HEFT=" + scratch.heft()};
    Terminal t(with_args({"--mistakes", "-l", "Lea"}), o);
    ASSERT_TRUE(t.wait_text(1, 1, "  1          3 x __ =  12")) << t.dump();
    ASSERT_TRUE(t.wait_cursor(1, 18)) << t.dump();
    t.send("4\r");
    ASSERT_TRUE(t.wait_text(1, 30, "sehr gut")) << t.dump();
    EXPECT_EQ(t.text(1, 1, 25), "  1          3 x  4 =  12");
    t.send("\x04");
    ASSERT_TRUE(t.wait_exit(8000));
    EXPECT_NE(contents(scratch.heft()).find(";Lea;"), std::string::npos);
    EXPECT_NE(contents(scratch.heft()).find(";f;1;3 x _ = 12;4;4;ja;"), std::string::npos) << contents(scratch.heft());
}

// A gap typed into as the child types: past its places, Backspace to
// empty, a minus sign, a letter. After each key its cells and the cursor;
// the sign, the "=" and the result never move, the digits stand
// right-aligned, and what is not taken beeps.
TEST(Gaps, TakeDigitsOnlyAsManyAsTheyHavePlacesAndKeepTheRowWhole)
{
    Scratch scratch;
    Terminal::Options o;
    o.env = {"KOPFRECHNEN_HEFT=" + scratch.heft()};
    Terminal t(with_args({"-t", "a100e", "-l", "Lea"}), o);
    wait_menu(t);
    t.send("a");
    Row r;
    ASSERT_TRUE(t.wait_until([&] { return read_row(t, 1, r) && t.cursor_col() == 18; })) << t.dump();
    const std::string head = t.text(1, 1, 17), tail = t.text(1, 20, 6);
    EXPECT_EQ(tail, " = 100");
    struct Step {
        const char* keys;
        const char* gap; // columns 18 and 19
        int cursor;
        bool beeps;
    } steps[] = {
        {"1", " 1", 20, false}, {"2", "12", 20, false}, {"3", "12", 20, true},  {"\x7f", " 1", 20, false},
        {"\x7f", "__", 18, false}, {"\x7f", "__", 18, false}, {"-", "__", 18, true}, {"x", "__", 18, true},
        {"\r", "__", 18, false}, {"4", " 4", 20, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::PrintToString(std::string(step.keys)));
        int bells = t.bells();
        t.send(step.keys);
        ASSERT_TRUE(t.wait_until([&] { return t.text(1, 18, 2) == step.gap && t.cursor_col() == step.cursor
                                              && (!step.beeps || t.bells() > bells); }))
            << t.dump();
        t.settle(100);
        EXPECT_EQ(t.text(1, 1, 17), head);
        EXPECT_EQ(t.text(1, 20, 6), tail);
        EXPECT_EQ(t.cursor_row(), 1);
        if (!step.beeps) {
            EXPECT_EQ(t.bells(), bells);
        }
    }
    // The answer taken: 4 shown again right-aligned, judged.
    t.send("\r");
    ASSERT_TRUE(t.wait_until([&] { return t.text(1, 55, 6) == "falsch" || t.text(1, 30, 8) == "sehr gut"; }))
        << t.dump();
    EXPECT_EQ(t.text(1, 18, 8), " 4 = 100");
    EXPECT_EQ(t.text(1, 1, 17), head);
    // Ctrl-D in an empty gap goes to the farewell.
    ASSERT_TRUE(t.wait_until([&] { return t.cursor_row() == 2 && t.cursor_col() == 18; })) << t.dump();
    t.send("\x04");
    ASSERT_TRUE(t.wait_text(20, 50, "good bye")) << t.dump();
    ASSERT_TRUE(t.wait_exit(8000));
    EXPECT_EQ(t.exit_status(), 0);
}

} // namespace
