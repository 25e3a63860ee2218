// What the child knows by heart, as a person sees it: the report's lines
// and grids by level from a small record with days relative to today, the
// seconds that count as quick, and a practice series (--practice) drawn
// from the record: the open mistakes first, what is due, never what is
// known by heart and not due, no task twice.
#include "drill_screen.h"
#include "heft_files.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string& HEADER = HEFT_HEADER;

// The local time `tage` days before now at `uhr` ("HH:MM:SS").
std::string vor(int tage, const char* uhr)
{
    std::time_t t = std::time(nullptr) - static_cast<std::time_t>(tage) * 86400;
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d ", &local);
    return std::string(text) + uhr;
}

// A row of `name`: `aufgabe` answered (right or not) in `sekunden`.
std::string row(const std::string& zeit, const std::string& name, const std::string& aufgabe, int ergebnis, bool richtig,
                int sekunden, char taste = 'm')
{
    return zeit + ";" + name + ";" + zeit.substr(0, 11) + "07:00:00;m3;" + taste + ";1;" + aufgabe + ";"
           + std::to_string(ergebnis) + ";" + std::to_string(richtig ? ergebnis : ergebnis + 1) + ";"
           + (richtig ? "ja" : "nein") + ";" + std::to_string(sekunden) + "\r\n";
}

// Lea: 3 x 7 wrong yesterday, 4 x 3 wrong two days ago (both open), 3 x 9
// right once five days ago (due again after a day), 3 x 2 right three
// times quickly on three days up to yesterday (known by heart, due again
// in a week), 3 x 5 right three times slowly (sicher). Ben: plus and minus
// within 20 only, 8 + 5 and 13 - 5 (the same fact) answered slowly (5 s)
// on three days.
std::string fixture()
{
    std::string f = HEADER;
    f += row(vor(2, "08:00:00"), "Lea", "4 x 3", 12, false, 2);
    f += row(vor(1, "08:00:00"), "Lea", "3 x 7", 21, false, 2);
    f += row(vor(5, "08:00:00"), "Lea", "3 x 9", 27, true, 2);
    for (int tag : {3, 2, 1})
        f += row(vor(tag, "08:01:00"), "Lea", "3 x 2", 6, true, 1);
    for (int tag : {3, 2, 1})
        f += row(vor(tag, "08:02:00"), "Lea", "3 x 5", 15, true, 9);
    for (int tag : {3, 2})
        f += row(vor(tag, "08:00:00"), "Ben", "8 + 5", 13, true, 5, 'a');
    f += row(vor(1, "08:00:00"), "Ben", "13 - 5", 8, true, 5, 's'); // the same fact, 8 + 5
    return f;
}

// The program's standard output for `args`, and its status.
std::pair<std::string, int> run(const Scratch& scratch, std::vector<std::string> args)
{
    Terminal::Options o;
    o.env = {"KOPFRECHNEN_HEFT=" + scratch.heft()};
    o.stdout_pipe = true;
    o.stderr_file = (scratch.dir / "stderr.txt").string();
    Terminal t(with_args(std::move(args)), o);
    EXPECT_TRUE(t.wait_exit());
    return {t.bytes(), t.exit_status()};
}

// The line of the report that starts with `start`, or "".
std::string line_of(const std::string& text, const std::string& start)
{
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(start, 0) == 0)
            return line;
    return "";
}

// The line that starts with `start` and the one below it, or "".
std::string two_lines_of(const std::string& text, const std::string& start)
{
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(start, 0) == 0) {
            std::string next;
            std::getline(lines, next);
            return line + "\n" + next;
        }
    return "";
}

TEST(Lernstand, TheReportCountsTheFactsByLevelForEachTablePractised)
{
    Scratch scratch;
    std::ofstream(scratch.heft(), std::ios::binary) << fixture();
    auto [lea, status] = run(scratch, {"--report", "-l", "Lea"});
    EXPECT_EQ(status, 0);
    EXPECT_EQ(two_lines_of(lea, "Einmaleins:"), "Einmaleins: 1 automatisiert, 1 sicher, 1 ge\u00fcbt,\n"
                                                "            2 zuletzt falsch, 95 neu")
        << lea;
    EXPECT_EQ(line_of(lea, "Einspluseins:"), "") << "a table never practised is left out";
    // The grid: row 3, column 2 known by heart; 3 x 7 open; 7 x 3 new.
    std::string row3 = line_of(lea, "  3 ");
    EXPECT_EQ(row3, "  3   \u00b7   \u25cf   \u00b7   \u00b7   \u2713   \u00b7   \u2717   \u00b7   \u25cb   \u00b7") << lea;
    EXPECT_NE(lea.find("\u25cf automatisiert  \u2713 sicher  \u25cb ge\u00fcbt  \u2717 zuletzt falsch  \u00b7 neu\n"),
              std::string::npos);
    // Every line but the counts within the 60 columns of the screen.
    std::istringstream lines(lea);
    for (std::string line; std::getline(lines, line);) {
        std::size_t cols = 0;
        for (unsigned char ch : line)
            cols += (ch & 0xc0) != 0x80;
        if (line.rfind("Datei:", 0) != 0) { // the path is as long as it is
            EXPECT_LE(cols, 60u) << line;
        }
    }

    // A child of plus and minus: the Einspluseins, no Einmaleins; slow
    // answers count as quick with --seconds 5.
    auto [ben, ben_status] = run(scratch, {"--report", "-l", "Ben"});
    EXPECT_EQ(ben_status, 0);
    EXPECT_EQ(line_of(ben, "Einmaleins:"), "");
    EXPECT_EQ(two_lines_of(ben, "Einspluseins:"), "Einspluseins: 0 automatisiert, 1 sicher, 0 ge\u00fcbt,\n"
                                                  "              0 zuletzt falsch, 99 neu");
    auto [patient, _] = run(scratch, {"--report", "-l", "Ben", "--seconds", "5"});
    EXPECT_EQ(two_lines_of(patient, "Einspluseins:"), "Einspluseins: 1 automatisiert, 0 sicher, 0 ge\u00fcbt,\n"
                                                      "              0 zuletzt falsch, 99 neu");
    EXPECT_NE(patient.find("automatisiert: zuletzt 3-mal richtig in je 5 s, an 2 Tagen"), std::string::npos);

    // The overview: how many facts each child knows by heart.
    auto [all, all_status] = run(scratch, {"--report", "--all", "--seconds=5"});
    EXPECT_EQ(all_status, 0);
    EXPECT_EQ(line_of(all, "Name ").substr(49), "Fehler Auto") << all;
    EXPECT_EQ(line_of(all, "Ben ").substr(55), "    1") << all;
    EXPECT_EQ(line_of(all, "Lea ").substr(55), "    1") << all; // 3 x 2; 3 x 5 took 9 s

    for (const char* wrong : {"0", "21", "abc", "3.5"}) {
        auto [out, refused] = run(scratch, {"--report", "--seconds", wrong});
        EXPECT_EQ(refused, 2) << wrong;
        EXPECT_EQ(out, "");
        EXPECT_EQ(contents((scratch.dir / "stderr.txt").string()),
                  "kopfrechnen: Sekunden \u201e" + std::string(wrong)
                      + "\u201c: eine ganze Zahl von 1 bis 20, zum Beispiel --seconds 5\nHilfe: kopfrechnen --help\n");
    }
}

TEST(Lernstand, APracticeSeriesAsksTheMistakesAndWhatIsDueButNotWhatIsKnown)
{
    Scratch scratch;
    std::ofstream(scratch.heft(), std::ios::binary) << fixture();
    Terminal::Options o;
    o.env = {"KOPFRECHNEN_HEFT=" + scratch.heft()};
    Terminal t(with_args({"--practice", "--tasks", "m3", "-l", "Lea"}), o);
    ASSERT_NO_FATAL_FAILURE(wait_menu(t));
    EXPECT_EQ(t.row(9), "Plan: Einmaleins 3");
    for (int serie = 0; serie < 2; ++serie) {
        t.send("m");
        std::set<std::pair<int, int>> asked;
        for (int k = 1; k <= 10; ++k) {
            Task task = wait_task(t, k);
            ASSERT_EQ(task.op, 'x');
            // The latest mistake first, then the older one, then what is due.
            const std::pair<int, int> first_three[] = {{3, 7}, {4, 3}, {3, 9}};
            if (serie == 0 && k <= 3) {
                EXPECT_EQ(std::make_pair(task.first, task.second), first_three[k - 1]) << "task " << k;
            }
            EXPECT_NE(std::make_pair(task.first, task.second), std::make_pair(3, 2)) << "known by heart, not due";
            EXPECT_TRUE(asked.insert({task.first, task.second}).second) << "twice in a series";
            t.send(std::to_string(task.answer()) + "\r");
            ASSERT_TRUE(t.wait_text(k, 30, "sehr gut")) << t.dump();
        }
        ASSERT_TRUE(t.wait_text(25, 35, "Taste druecken")) << t.dump();
        // No clock and no seconds for the child: the rating as always.
        EXPECT_EQ(t.text(16, 10, 22), "10 richtig    0 falsch");
        t.send(" ");
        ASSERT_NO_FATAL_FAILURE(wait_menu(t));
    }
    t.send("e");
    ASSERT_TRUE(t.wait_exit());
    // The rows as always, with the key pressed.
    std::string file = contents(scratch.heft());
    std::istringstream lines(file);
    int of_today = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(vor(0, "").substr(0, 10), 0) == 0 && line.find(";Lea;") != std::string::npos) {
            ++of_today;
            EXPECT_NE(line.find(";m3;m;"), std::string::npos) << line;
        }
    EXPECT_EQ(of_today, 20);
}

} // namespace
