// Plays the screen scripts of tests/scripts/ on the real program in a
// pseudo-terminal: each case of each script in a fresh drill, from its
// first menu. The browser plays the same scripts on the page
// (web/test/scripts.test.mjs).
#include "drill_screen.h"
#include "script.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// One case of one script, as the test's parameter; `fault` where the
// script could not be read.
struct Played {
    // The test's name: the script's stem with each '-' turned into '_', then "_" and the case's
    // name where the case has one. For example, case "wrong" of "series-two.txt" becomes
    // "series_two_wrong", which keeps the name within the letters, digits and underscores gtest
    // accepts.
    std::string name;
    script::Case steps;
    std::string fault;
};

// gtest finds this through argument-dependent lookup to print the parameter, so a failure shows
// only the name and not every step of the case.
void PrintTo(const Played& played, std::ostream* os)
{
    *os << played.name;
}

// Every case of every script in the folder, in the order of their names.
std::vector<Played> all_scripts()
{
    // Paths of the ".txt" files whose name begins with SCRIPTS_MATCHING; rfind from position 0 is
    // a prefix test.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(SCRIPTS_DIR)) {
        std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".txt" && name.rfind(SCRIPTS_MATCHING, 0) == 0)
            files.push_back(entry.path().string());
    }
    // directory_iterator gives no fixed order, so sorting keeps the instances and their order the
    // same on every run.
    std::sort(files.begin(), files.end());
    std::vector<Played> out;
    for (const std::string& file : files) {
        std::string stem = std::filesystem::path(file).stem().string();
        std::replace(stem.begin(), stem.end(), '-', '_');
        // A script that cannot be read becomes one entry carrying the error, so that one test
        // fails with its message and the other scripts still run.
        try {
            for (script::Case& c : script::read(file).cases)
                out.push_back({c.name.empty() ? stem : stem + "_" + c.name, std::move(c), ""});
        } catch (const std::exception& e) {
            out.push_back({stem, {}, e.what()});
        }
    }
    return out;
}

// Plays the steps on one terminal.
class Player {
public:
    // Holds a reference, so the Terminal must outlive the Player.
    explicit Player(Terminal& t) : t_(t) {}

    // Plays `step`; false, after a failure is reported, where it failed.
    bool play(const script::Step& step)
    {
        switch (step.kind) {
        case script::Step::TYPE:
            // Rendering with `typed_` lets a typed piece repeat the last answer.
            t_.send(script::render(step.text, typed_));
            return true;
        case script::Step::ANSWER:
            return answer(step);
        case script::Step::WAIT:
            // Pumps the program's output and checks the conditions again until they all hold or
            // the default timeout runs out. `why_` keeps the reason from the last failed check.
            if (t_.wait_until([&] { return all(step); }))
                return true;
            return failed(step, "did not happen within 10 s: " + why_);
        case script::Step::EXPECT:
            // Checks once, on the screen as already pumped, without reading more output.
            return all(step) || failed(step, why_);
        case script::Step::SETTLE:
            // Reads output for `ms` without checking anything, so later checks see a screen that
            // has stopped changing.
            t_.settle(step.ms);
            return true;
        case script::Step::MARK:
            // From here on, WRITTEN counts only the bytes that arrive after this point.
            mark_ = t_.bytes().size();
            return true;
        }
        return false;
    }

private:
    bool failed(const script::Step& step, const std::string& why)
    {
        // ADD_FAILURE does not stop the test itself; returning false does, because the test stops
        // at the first step that fails. The message holds the script's place, the reason and the
        // whole screen.
        ADD_FAILURE() << step.where << "\n" << why << "\n" << t_.dump();
        return false;
    }

    // Waits for task k, types its right answer (wrong: one more) and
    // Enter, and waits for the verdict.
    bool answer(const script::Step& step)
    {
        Task task;
        int k = step.task;
        // The task waits when row k parses as a task and the cursor sits at row k, column 23,
        // where the answer is typed.
        if (!t_.wait_until([&] { return read_task(t_, k, task) && t_.cursor_row() == k && t_.cursor_col() == 23; }))
            return failed(step, "task " + std::to_string(k) + " is not waiting for its answer");
        // A wrong answer is the right one plus one, for example 12 becomes 13. It is kept in
        // `typed_` for the TYPE steps and texts that follow.
        typed_ = std::to_string(task.answer() + (step.right ? 0 : 1));
        t_.send(typed_ + "\r");
        // The verdict is looked for in column 30 for "sehr gut" and in column 55 for "falsch".
        if (!t_.wait_text(k, step.right ? 30 : 55, step.right ? "sehr gut" : "falsch"))
            return failed(step, std::string("no \"") + (step.right ? "sehr gut" : "falsch") + "\" for task "
                                    + std::to_string(k) + " after " + typed_);
        return true;
    }

    bool all(const script::Step& step)
    {
        for (const script::Condition& c : step.conditions)
            if (holds(c) == c.negated) {
                why_ = (c.negated ? "holds: " : "does not hold: ") + c.source + (c.negated ? "" : got_);
                return false;
            }
        return true;
    }

    static bool colour_is(Colour got, int want)
    {
        return want == script::ANY_COLOUR || got.index == want;
    }

    // Whether the cells of row r hold no character (but where `chars` is
    // false) and have the background `bg`.
    bool blank_row(int r, int bg, bool chars = true) const
    {
        // Checks columns 1 to the default option's width, not the terminal's current size.
        for (int col = 1; col <= Terminal::Options{}.cols; ++col)
            if (!colour_is(t_.bg(r, col), bg) || (chars && t_.text(r, col, 1) != " "))
                return false;
        return true;
    }

    static bool within(const script::Range& r, int v)
    {
        // A range that is not given accepts every value; otherwise both bounds are inclusive.
        return !r.given || (v >= r.lo && v <= r.hi);
    }

    bool holds(const script::Condition& c)
    {
        // Cleared first, so a detail left by an earlier condition never shows in this one's
        // message.
        got_.clear();
        // Records what was found and returns false, so `match || seen(there)` fails and keeps the
        // detail for the message.
        auto seen = [&](const std::string& s) {
            got_ = " (there: \"" + s + "\")";
            return false;
        };
        switch (c.kind) {
        case script::Condition::TEXT: {
            std::string want = script::render(c.text, typed_);
            // Reads as many cells as the wanted text has characters, so a character of several
            // bytes takes one cell.
            std::string there = t_.text(c.row, c.col, script::cells(want));
            return there == want || seen(there);
        }
        case script::Condition::ROW: {
            // The whole row, with its trailing blanks trimmed, must equal the text after col-1
            // spaces. Column 5 gives 4 spaces; column 0 or 1 gives none.
            std::string want = std::string(static_cast<size_t>(c.col > 1 ? c.col - 1 : 0), ' ') + script::render(c.text, typed_);
            std::string there = t_.row(c.row);
            return there == want || seen(there);
        }
        case script::Condition::BLANK: {
            std::string there = t_.text(c.row, c.col, c.count);
            return there == std::string(static_cast<size_t>(c.count), ' ') || seen(there);
        }
        case script::Condition::BLANK_ROW:
            return blank_row(c.row, c.bg) || seen(t_.row(c.row));
        case script::Condition::BLANK_SCREEN:
            for (int r = 1; r <= Terminal::Options{}.rows; ++r)
                if (!blank_row(r, c.bg, r != c.row)) {
                    got_ = " (row " + std::to_string(r) + ")";
                    return false;
                }
            return true;
        case script::Condition::CURSOR:
            got_ = " (there: " + std::to_string(t_.cursor_row()) + ", " + std::to_string(t_.cursor_col()) + ")";
            // Column 0 accepts the cursor in any column of the row.
            return t_.cursor_row() == c.row && (c.col == 0 || t_.cursor_col() == c.col);
        case script::Condition::COLOUR:
            got_ = " (there: " + std::to_string(t_.fg(c.row, c.col).index) + " on " + std::to_string(t_.bg(c.row, c.col).index) + ")";
            return colour_is(t_.fg(c.row, c.col), c.fg) && colour_is(t_.bg(c.row, c.col), c.bg);
        case script::Condition::BELLS: {
            // Rung by the emulator, and written by the program.
            size_t written = static_cast<size_t>(std::count(t_.bytes().begin(), t_.bytes().end(), '\a'));
            got_ = " (rung " + std::to_string(t_.bells()) + ", written " + std::to_string(written) + ")";
            // The bells rung by the emulator and the bell bytes written by the program must both
            // equal the count.
            return t_.bells() == c.count && written == static_cast<size_t>(c.count);
        }
        case script::Condition::WRITTEN: {
            size_t n = count(t_.bytes(), script::render(c.text, typed_), mark_);
            got_ = " (written " + std::to_string(n) + " times)";
            return n == static_cast<size_t>(c.count);
        }
        case script::Condition::TASK: {
            Task task;
            if (!read_task(t_, c.row, task))
                return seen(t_.text(c.row, 1, 22));
            // A division's answer counts only when the divisor is not zero and divides evenly.
            // Otherwise a given answer range fails.
            bool whole = task.op != ':' || (task.second != 0 && task.first % task.second == 0);
            got_ = " (there: " + t_.text(c.row, 1, 22) + ")";
            // An empty `ops` accepts any operator.
            return (c.ops.empty() || c.ops.find(task.op) != std::string::npos) && within(c.first, task.first)
                   && within(c.second, task.second) && (!c.answer.given || (whole && within(c.answer, task.answer())));
        }
        case script::Condition::MENU:
            // The menu is up when its last line stands in columns 25 to 48 and the cursor waits at
            // row 7, column 49.
            return t_.text(last_menu_line.row, 25, 24) == last_menu_line.text && t_.cursor_row() == 7
                   && t_.cursor_col() == 49;
        case script::Condition::OPTIONS:
            for (const MenuLine& line : menu_lines)
                if (t_.text(line.row, 25, 24) != line.text)
                    return seen(t_.text(line.row, 25, 24));
            return true;
        case script::Condition::RUNNING:
            return !t_.exited();
        }
        return false;
    }

    Terminal& t_;
    // What the last answer typed, without Enter.
    std::string typed_;
    // Where in the program's bytes `written` counts from.
    size_t mark_ = 0;
    std::string why_, got_;
};

class Scripts : public testing::TestWithParam<Played> {};

TEST_P(Scripts, Play)
{
    const Played& played = GetParam();
    // Shows the read error of a script that could not be read.
    ASSERT_EQ(played.fault, "");
    Terminal t(program());
    wait_menu(t);
    // Stops when wait_menu has already failed fatally, because the steps assume the first menu is
    // on screen.
    if (HasFatalFailure())
        return;
    Player player(t);
    for (const script::Step& step : played.steps.steps)
        if (!player.play(step))
            return;
}

INSTANTIATE_TEST_SUITE_P(Screen, Scripts, testing::ValuesIn(all_scripts()),
                         [](const testing::TestParamInfo<Played>& info) { return info.param.name; });

} // namespace
