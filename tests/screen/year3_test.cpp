// Year 3 on the terminal: the times table with tens numbers, sums to 1000
// and division with remainder played through as the child plays them
// (each row's cells, the digits typed into the gaps, the remainder moved
// to with R, a blank or Enter and Backspace back into the result); then
// the record's rows for each form, read back by the report and the
// Lernstand, and a worksheet's key.
#include "drill_screen.h"
#include "heft_files.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace {

// The program's record at `path`.
Terminal::Options heft_at(const std::string& path)
{
    Terminal::Options o;
    o.env = {"KOPFRECHNEN_HEFT=" + path};
    return o;
}

// A task row as it stands: its number, first number, sign, second number,
// "=", and what follows, read by its blanks.
struct Zeile {
    int nr = 0, erste = 0, zweite = 0;
    char zeichen = 0;
    std::string rest; // after " = "
};

bool lesen(const Terminal& t, int k, Zeile& z)
{
    std::istringstream row(t.row(k));
    std::string gleich;
    if (!(row >> z.nr >> z.erste >> z.zeichen >> z.zweite >> gleich) || gleich != "=" || z.nr != k)
        return false;
    std::getline(row, z.rest);
    return true;
}

// The column where the text `what` begins on row k, or 0.
int spalte(const Terminal& t, int k, const std::string& what)
{
    std::string row = t.row(k);
    std::size_t at = row.find(what);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

// A series of division with remainder: the gaps "__ R _", the result's
// digits typed and right-aligned, R (or a blank, or Enter) to the
// remainder, Backspace in the empty remainder back into the result; the
// answer shown again as "7 R 3", right only where both numbers are right.
TEST(Year3, ADivisionWithRemainderIsTypedIntoItsTwoGaps)
{
    Scratch scratch;
    Terminal::Options o;
    o.env = {"KOPFRECHNEN_HEFT=" + scratch.heft()};
    Terminal t(with_args({"-t", "d2-9r", "-l", "Lea"}), o);
    wait_menu(t);
    EXPECT_EQ(t.row(9), "Plan: geteilt durch 2 bis 9, mit Rest");
    t.send("d");
    const char* weiter[] = {"R", " ", "\r", "r"};
    for (int k = 1; k <= 10; ++k) {
        Zeile z;
        ASSERT_TRUE(t.wait_until([&] { return lesen(t, k, z) && z.rest.find("__ R _") != std::string::npos; }))
            << t.dump();
        EXPECT_EQ(z.zeichen, ':');
        EXPECT_GE(z.zweite, 2);
        EXPECT_LE(z.zweite, 9);
        EXPECT_LE(z.erste, 100);
        const int q = z.erste / z.zweite, r = z.erste % z.zweite;
        ASSERT_GE(r, 1) << t.dump();
        // The same columns on every row, a blank before the verdict.
        const int luecke = spalte(t, k, "__ R _");
        EXPECT_EQ(t.cursor_col(), luecke) << t.dump();
        EXPECT_EQ(t.text(k, 29, 1), " ");
        // The first digit, then (for a two-digit result) Backspace, typed
        // again, the key that moves on, a slip back and on again.
        const std::string qs = std::to_string(q);
        t.send(qs.substr(0, 1));
        ASSERT_TRUE(t.wait_text(k, luecke, qs.size() == 2 ? " " + qs.substr(0, 1) : " " + qs)) << t.dump();
        t.send(qs.substr(1));
        t.send(weiter[k % 4]);
        const int rest_spalte = luecke + 5;
        ASSERT_TRUE(t.wait_cursor(k, rest_spalte)) << t.dump();
        t.send("\x7f"); // the remainder empty: back into the result
        ASSERT_TRUE(t.wait_until([&] { return t.cursor_col() == luecke + 2; })) << t.dump();
        t.send("R");
        ASSERT_TRUE(t.wait_cursor(k, rest_spalte)) << t.dump();
        // Task 3 wrong: the remainder as large as the divisor.
        const int typed_r = k == 3 ? (z.zweite <= 9 ? z.zweite : r + 1) : r;
        t.send(std::to_string(typed_r));
        ASSERT_TRUE(t.wait_text(k, rest_spalte, std::to_string(typed_r))) << t.dump();
        t.send("\r");
        ASSERT_TRUE(t.wait_text(k, k == 3 ? 55 : 30, k == 3 ? "falsch" : "sehr gut")) << t.dump();
        char shown[16];
        std::snprintf(shown, sizeof shown, "%2d R %d", q, typed_r);
        EXPECT_EQ(t.text(k, luecke, 6), shown) << t.dump();
    }
    ASSERT_TRUE(t.wait_text(14, 10, "deine Bewertung: 5.5     bravo")) << t.dump();
    t.send(" ");
    wait_menu(t);
    t.send("e");
    ASSERT_TRUE(t.wait_exit(8000));

    // The record: the task, the result and the answer with their
    // remainders.
    std::istringstream rows(contents(scratch.heft()));
    std::string line;
    std::getline(rows, line);
    static const std::regex row(R"(^[^;]*;Lea;[^;]*;d2-9r;d;(\d+);(\d+) : (\d+);(\d+) R (\d+);(\d+) R (\d+);(ja|nein);\d+\r$)");
    int n = 0;
    for (; std::getline(rows, line); ++n) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, row)) << line;
        const int a = std::stoi(m[2]), b = std::stoi(m[3]);
        EXPECT_EQ(std::stoi(m[4]), a / b);
        EXPECT_EQ(std::stoi(m[5]), a % b);
        EXPECT_EQ(m[8].str(), m[1].str() == "3" ? "nein" : "ja");
    }
    EXPECT_EQ(n, 10);
}

// The times table with tens numbers and sums to 1000: the numbers
// right-aligned in columns as wide as the set's widest, the result typed
// after " = ".
TEST(Year3, TensAndSumsTo1000StandInWiderColumns)
{
    struct Fall {
        const char* code;
        char taste;
        const char* plan;
    } faelle[] = {
        {"m3-9z,a1000", 'm', "Plan: plus bis 1000, mal mit Zehnerzahlen, Reihen 3 bis 9"},
        {"m3-9z,a1000", 'a', "Plan: plus bis 1000, mal mit Zehnerzahlen, Reihen 3 bis 9"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.taste);
        Terminal t(with_args({"-t", f.code, "--no-record"}));
        wait_menu(t);
        EXPECT_EQ(t.row(9), f.plan);
        t.send(std::string(1, f.taste));
        int gleich = 0;
        for (int k = 1; k <= 10; ++k) {
            Zeile z;
            ASSERT_TRUE(t.wait_until([&] { return lesen(t, k, z) && t.cursor_row() == k; })) << t.dump();
            if (f.taste == 'm') {
                auto zehner = [](int n) { return n >= 10 && n <= 100 && n % 10 == 0; };
                EXPECT_TRUE((z.erste >= 3 && z.erste <= 9 && zehner(z.zweite)) || (z.zweite >= 3 && z.zweite <= 9 && zehner(z.erste)))
                    << t.dump();
            } else {
                EXPECT_LE(z.erste + z.zweite, 1000);
                int y = z.zweite;
                while (y >= 10 && y % 10 == 0)
                    y /= 10;
                EXPECT_TRUE(y >= 1 && y <= 9) << "one digit other than 0: " << z.zweite;
            }
            // The "=" in the same column on every row; the second number
            // ends just before " = ".
            const int g = spalte(t, k, " =");
            if (k == 1)
                gleich = g;
            EXPECT_EQ(g, gleich) << t.dump();
            EXPECT_EQ(t.text(k, g - static_cast<int>(std::to_string(z.zweite).size()), static_cast<int>(std::to_string(z.zweite).size())),
                      std::to_string(z.zweite));
            const int antwort = f.taste == 'm' ? z.erste * z.zweite : z.erste + z.zweite;
            EXPECT_EQ(t.cursor_col(), g + 3);
            t.send(std::to_string(antwort) + "\r");
            ASSERT_TRUE(t.wait_text(k, 30, "sehr gut")) << t.dump();
            // Shown again right-aligned, four places wide, a blank before
            // the verdict.
            char shown[8];
            std::snprintf(shown, sizeof shown, "%4d", antwort);
            EXPECT_EQ(t.text(k, g + 3, 4), shown) << t.dump();
            EXPECT_EQ(t.text(k, 29, 1), " ");
        }
        ASSERT_TRUE(t.wait_text(14, 10, "deine Bewertung: 6     bravo")) << t.dump();
        t.send("\x04");
    }
}

// The record's rows of each form read back: the report lists a wrong
// remainder task with its remainder, the Lernstand counts a tens task
// with the zero taken away in its own grid, and a remainder task on its
// divisor's line; an answer of three digits is given a second more.
TEST(Year3, TheRecordsRowsAreReadByTheReportAndTheLernstand)
{
    Scratch scratch;
    std::string rows;
    const char* zeiten[] = {"2026-12-01", "2026-12-02", "2026-12-03"};
    for (int tag = 0; tag < 3; ++tag) {
        // 60 x 4 and 6 x 40 for 6 x 4, each in four seconds: automatisiert,
        // its answer having three digits.
        rows += std::string(zeiten[tag]) + " 09:00:00;Lea;" + zeiten[tag] + " 08:59:00;m3-9z;m;1;"
                + (tag % 2 ? "6 x 40" : "60 x 4") + ";240;240;ja;4\r\n";
        // 6 x 4 itself, in four seconds: sicher, not automatisiert.
        rows += std::string(zeiten[tag]) + " 09:00:10;Lea;" + zeiten[tag] + " 08:59:00;;m;2;6 x 4;24;24;ja;4\r\n";
    }
    rows += "2026-12-03 09:01:00;Lea;2026-12-03 08:59:00;d2-9r;d;3;38 : 5;7 R 3;7 R 2;nein;6\r\n";
    write_file(scratch.heft(), HEFT_HEADER + rows);
    Terminal::Options o = heft_at(scratch.heft());
    o.stdout_pipe = true;
    Terminal t(with_args({"--report", "-l", "Lea"}), o);
    ASSERT_TRUE(t.wait_exit());
    const std::string report = t.bytes();
    for (const char* line : {
             "Einmaleins: 0 automatisiert, 1 sicher, 0 ge\u00fcbt,",
             "Einmaleins mit Zehnerzahlen: 1 automatisiert,",
             "Antworten mit drei oder mehr Ziffern: eine Sekunde mehr.\n",
             "Teilen mit Rest: 0 automatisiert, 0 sicher, 0 ge\u00fcbt,",
             "durch 5",
             "  38 : 5 = 7 R 3      1-mal falsch\n",
             "im Einmaleins automatisiert, mit Zehnern noch nicht: 0\n",
         })
        EXPECT_NE(report.find(line), std::string::npos) << line << "\nin\n" << report;
    // The tens grid: row 6, column 4 automatisiert.
    std::istringstream lines(report.substr(report.find("Einmaleins mit Zehnerzahlen")));
    std::string l;
    while (std::getline(lines, l) && l.rfind("  6 ", 0) != 0) {
    }
    EXPECT_EQ(l.rfind("  6   \u00b7   \u00b7   \u00b7   \u25cf", 0), 0u) << report;

    // The mistakes again: the remainder task in its form.
    Terminal again(with_args({"--mistakes", "-l", "Lea"}), heft_at(scratch.heft()));
    ASSERT_TRUE(again.wait_until([&] { return again.row(1).find("38 :") != std::string::npos; })) << again.dump();
    EXPECT_NE(again.row(1).find("__ R _"), std::string::npos) << again.dump();
    again.send("\x04");
    ASSERT_TRUE(again.wait_exit(8000));
}

} // namespace
