// The report of a child and the overview of the class, of the small
// record in tests/unit/fixtures/heft.csv and of records made in place:
// their numbers, bars and grids, within the width asked for.
#include "heft_fixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Reads the fixture record and builds one child's report without colours at the default width,
// comparing it whole: counts, a bar per day, both 10-by-10 grids, the most frequent mistakes and
// the file's place.
TEST(HeftReport, GivesTheNumbersTheBarsAndTheGridOfTheRecord)
{
    std::string report = heft_bericht(heft_lesen(fixture()), "Lea", "/home/lea/.local/share/kopfrechnen/heft.csv", false);
    const std::string full = "\u2588";
    // A bar is 30 columns of blocks and blanks in proportion to the share right: 2 of 3 gives 20
    // blocks and 10 blanks, 2 of 4 gives 15 and 15.
    std::string twenty, fifteen;
    for (int n = 0; n < 20; ++n)
        twenty += full;
    for (int n = 0; n < 15; ++n)
        fifteen += full;
    // The grid's counts add up to 100 cells: 0 automatisiert + 0 sicher + 4 geübt + 1 zuletzt
    // falsch + 95 neu.
    const std::string want =
        "Heft von Lea\n"
        "3 Serien, 10 Aufgaben, 6 richtig (60 %), 2 Fehler offen\n"
        "ge\u00fcbt vom 01.12.2026 bis zum 03.12.2026\n"
        "\n"
        "Fortschritt: richtig je \u00dcbungstag\n"
        "01.12.2026 " + twenty + std::string(10, ' ') + "    2/3  67 %\n"
        "02.12.2026 " + twenty + std::string(10, ' ') + "    2/3  67 %\n"
        "03.12.2026 " + fifteen + std::string(15, ' ') + "    2/4  50 %\n"
        "\n"
        "Einmaleins: 0 automatisiert, 0 sicher, 4 ge\u00fcbt,\n"
        "            1 zuletzt falsch, 95 neu\n"
        "\u25cf automatisiert  \u2713 sicher  \u25cb ge\u00fcbt  \u2717 zuletzt falsch  \u00b7 neu\n"
        "Zeile mal Spalte; 21 : 7 z\u00e4hlt f\u00fcr 3 x 7\n"
        "automatisiert: zuletzt 3-mal richtig in je 3 s, an 2 Tagen\n"
        "      1   2   3   4   5   6   7   8   9  10\n"
        "  1   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7\n"
        "  2   \u00b7   \u00b7   \u00b7   \u00b7   \u25cb   \u00b7   \u00b7   \u00b7   \u00b7   \u25cb\n"
        "  3   \u00b7   \u00b7   \u00b7   \u25cb   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7\n"
        "  4   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7\n"
        "  5   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7\n"
        "  6   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7\n"
        "  7   \u00b7   \u00b7   \u00b7   \u00b7   \u2717   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7\n"
        "  8   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7\n"
        "  9   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7\n"
        " 10   \u00b7   \u00b7   \u25cb   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7\n"
        "\n"
        "Einspluseins: 0 automatisiert, 0 sicher, 1 ge\u00fcbt,\n"
        "              0 zuletzt falsch, 99 neu\n"
        "\u25cf automatisiert  \u2713 sicher  \u25cb ge\u00fcbt  \u2717 zuletzt falsch  \u00b7 neu\n"
        "Zeile plus Spalte; 13 - 5 z\u00e4hlt f\u00fcr 8 + 5\n"
        "automatisiert: zuletzt 3-mal richtig in je 3 s, an 2 Tagen\n"
        "      1   2   3   4   5   6   7   8   9  10\n"
        "  1   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7\n"
        "  2   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7\n"
        "  3   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7\n"
        "  4   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7\n"
        "  5   \u00b7   \u00b7   \u25cb   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7\n"
        "  6   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7\n"
        "  7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7\n"
        "  8   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7\n"
        "  9   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7\n"
        " 10   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7   \u00b7\n"
        "\n"
        "Am h\u00e4ufigsten falsch\n"
        "  35 : 5 = 7          2-mal falsch\n"
        "  13 x 4 = 52         1-mal falsch\n"
        "  7 x 5 = 35          1-mal falsch\n"
        "\n"
        "Datei: /home/lea/.local/share/kopfrechnen/heft.csv\n";
    EXPECT_EQ(report, want);
    // Every line fits the web's terminal of 60 columns.
    std::istringstream lines(report);
    // Each line's columns are counted as in columns() below, but without skipping colour
    // sequences, since this report has none.
    for (std::string line; std::getline(lines, line);) {
        std::size_t cols = 0;
        for (char ch : line)
            cols += (static_cast<unsigned char>(ch) & 0xc0) != 0x80;
        EXPECT_LE(cols, 60u) << line;
    }
    // With colours, right and wrong stand out; the text is the same.
    std::string coloured = heft_bericht(heft_lesen(fixture()), "Lea", "heft.csv", true);
    // The colour sequence wraps exactly the mark or count it colours, with a reset (0m) right
    // after it, so the surrounding text stays unchanged.
    EXPECT_NE(coloured.find("\x1b[31m2-mal falsch\x1b[0m"), std::string::npos);
    EXPECT_NE(coloured.find("\x1b[31m\u2717\x1b[0m"), std::string::npos);
    EXPECT_NE(coloured.find("\x1b[33m\u25cb\x1b[0m"), std::string::npos);
    // With no rows, the report keeps only the head, one sentence and the file's place.
    EXPECT_EQ(heft_bericht({}, "Ida", "heft.csv", false),
              "Heft von Ida\nIm Heft steht noch nichts.\n\nDatei: heft.csv\n");
}

// Columns of `line`: one for each character, none for a colour sequence.
std::size_t columns(const std::string& line)
{
    std::size_t cols = 0;
    // A colour sequence runs from ESC to the next 'm'; setting `at` to that 'm' lets the loop's
    // ++at step past it, so the sequence adds no column.
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (line[at] == '\x1b')
            at = line.find('m', at);
        else
            cols += (static_cast<unsigned char>(line[at]) & 0xc0) != 0x80;
    }
    return cols;
}

// `text` without its colour sequences.
std::string plain(std::string text)
{
    // Each erase removes ESC through its 'm', and the search starts again from the front on the
    // shortened text.
    for (std::size_t at; (at = text.find('\x1b')) != std::string::npos;)
        text.erase(at, text.find('m', at) + 1 - at);
    return text;
}

// A phone's screen holds 32 columns at the page's body size: every report
// keeps within the width asked for, in colour or not, down to that.
TEST(HeftReport, KeepsWithinTheWidthAskedFor)
{
    std::vector<HeftZeile> rows = heft_lesen(fixture());
    // `alle` holds the whole class for the overview; `stand` holds one child for the checks after
    // the loop.
    HeftStand alle = heft_stand(rows), stand = heft_stand(rows, "Lea");
    // The widths include the smallest and the largest that --width accepts, 32 and 60.
    for (unsigned width : {32u, 36u, 42u, 43u, 50u, 59u, 60u}) {
        // A 40-letter name with no blank cannot wrap; the long name with blanks must wrap between
        // its words.
        for (const std::string& name : {std::string("Lea"), std::string("Tom"), std::string(40, 'M'),
                                        std::string("Marie-Luise Annegret von Hohenstein")}) {
            HeftStand eines = heft_stand(rows, name);
            // The web's place of the file, which wraps at its blanks, and a
            // long path, which wraps after its slashes.
            for (const char* ort : {"heft.csv im Speicher dieses Browsers",
                                    "/home/lea/.local/share/kopfrechnen/klasse-2b-frau-mueller/heft.csv"}) {
            std::string report = heft_bericht(eines, name, ort, true, 3, width);
            // Colour must change nothing but the sequences, so the wrapping of the coloured report
            // is counted without them.
            EXPECT_EQ(plain(report), heft_bericht(eines, name, ort, false, 3, width));
            for (const std::string& text : {report, heft_uebersicht(alle, ort, 3, width)}) {
                std::istringstream lines(text);
                for (std::string line; std::getline(lines, line);) {
                    // The 40-letter name and its head line are exempt, since a single word of 40
                    // columns cannot fit 32.
                    if (plain(line) != std::string(40, 'M') && plain(line) != "Heft von " + std::string(40, 'M')) {
                        // At 60 a line may run to 99 columns; at every smaller width the width
                        // itself is the limit.
                        EXPECT_LE(columns(line), width == 60 ? 99 : width) << width << " columns: " << line;
                    }
                }
            }
            }
        }
    }
    // "Datei: " is 7 columns, so a wrapped path goes on under its own start, indented 7 blanks,
    // broken after a slash.
    EXPECT_NE(heft_bericht(stand, "Lea", "/home/lea/.local/share/kopfrechnen/heft.csv", false, 3, 32)
                  .find("\nDatei: /home/lea/.local/share/\n       kopfrechnen/heft.csv\n"),
              std::string::npos);
    // The browser's place has blanks, so it wraps at a blank with the same 7-column indent.
    EXPECT_NE(heft_bericht(stand, "Lea", "heft.csv im Speicher dieses Browsers", false, 3, 32)
                  .find("\nDatei: heft.csv im Speicher\n       dieses Browsers\n"),
              std::string::npos);
    // At 60 the report is the one a terminal shows.
    EXPECT_EQ(heft_bericht(stand, "Lea", "heft.csv", true, 3, 60), heft_bericht(rows, "Lea", "heft.csv", true));

    // Narrow: the grid's cells three columns wide, the bars shorter, the
    // head of a long name on two lines.
    std::string narrow = heft_bericht(stand, "Lea", "heft.csv", false, 3, 32);
    // At 32 the grid's cells are 3 columns instead of 4, a 2-of-4 bar shrinks to 4 blocks, and the
    // head and the legend's sentence wrap onto two lines.
    for (const char* line : {
             "Heft von Lea\n3 Serien, 10 Aufgaben,\n6 richtig (60 %), 2 Fehler offen\n",
             "\n    1  2  3  4  5  6  7  8  9 10\n"
             " 1  \u00b7  \u00b7  \u00b7  \u00b7  \u00b7  \u00b7  \u00b7  \u00b7  \u00b7  \u00b7\n"
             " 2  \u00b7  \u00b7  \u00b7  \u00b7  \u25cb  \u00b7  \u00b7  \u00b7  \u00b7  \u25cb\n",
             "\n10  \u00b7  \u00b7  \u25cb  \u00b7  \u00b7  \u00b7  \u00b7  \u00b7  \u00b7  \u00b7\n",
             "\n03.12.2026 \u2588\u2588\u2588\u2588        2/4  50 %\n",
             "\nZeile mal Spalte; 21 : 7 z\u00e4hlt\nf\u00fcr 3 x 7\n",
             "\n  35 : 5 = 7      2-mal falsch\n",
         })
        EXPECT_NE(narrow.find(line), std::string::npos) << line << "\nin\n" << narrow;
    // A name with no rows still gets its head, here wrapped at a blank, then the sentence for an
    // empty record.
    EXPECT_EQ(heft_bericht(stand, "Marie-Luise Annegret von Hohenstein", "heft.csv", false, 3, 32),
              "Heft von Marie-Luise Annegret\nvon Hohenstein\nIm Heft steht noch nichts.\n\nDatei: heft.csv\n");
}

// At the default width each child is one table row; at 32 each child becomes a block of lines, and
// one series is written "1 Serie".
TEST(HeftReport, TheOverviewHasALineForEveryChild)
{
    // heft_uebersicht takes the rows here and a HeftStand in the second call.
    EXPECT_EQ(heft_uebersicht(heft_lesen(fixture()), "heft.csv"),
              "Kinder im Heft\n"
              "Name                 Serien richtig  zuletzt     Fehler Auto\n"
              "Lea                       3    60 %  03.12.2026       2    0\n"
              "Tom                       1   100 %  01.12.2026       0    0\n"
              "\n"
              "Fehler: die offenen, falsch und seither nicht richtig\n"
              "Auto: Aufgaben des Einmaleins und Einspluseins, die es\n"
              "auswendig kann (automatisiert)\n"
              "\n"
              "Klasse: Einmaleins\n"
              "Name         Kern   1  2  3  4  5  6  7  8  9 10\n"
              "Lea          0/70   \u00b7  \u25cb  \u25cb  \u25cb  \u25cb  \u00b7  \u25cb  \u00b7  \u00b7  \u25cb\n"
              "mit \u25cf               0  0  0  0  0  0  0  0  0  0\n"
              "\u2717 ab 2 zuletzt falsch  \u25cf ab 16 von 19 automatisiert\n"
              "\u2713 ab 16 von 19 sicher  \u25cb ge\u00fcbt  \u00b7 neu\n"
              "\n"
              "Klasse: Einspluseins\n"
              "Name         Auto   1  2  3  4  5  6  7  8  9 10\n"
              "Lea         0/100   \u00b7  \u00b7  \u25cb  \u00b7  \u25cb  \u00b7  \u00b7  \u00b7  \u00b7  \u00b7\n"
              "mit \u25cf               0  0  0  0  0  0  0  0  0  0\n"
              "\u2717 ab 2 zuletzt falsch  \u25cf ab 16 von 19 automatisiert\n"
              "\u2713 ab 16 von 19 sicher  \u25cb ge\u00fcbt  \u00b7 neu\n"
              "\n"
              "Datei: heft.csv\n");
    // In fewer columns each child has a few lines, its figures in words.
    EXPECT_EQ(heft_uebersicht(heft_stand(heft_lesen(fixture())), "heft.csv", 3, 32),
              "Kinder im Heft\n"
              "\n"
              "Lea\n"
              "  3 Serien, 60 % richtig,\n"
              "  zuletzt 03.12.2026,\n"
              "  2 Fehler offen,\n"
              "  0 automatisiert\n"
              "\n"
              "Tom\n"
              "  1 Serie, 100 % richtig,\n"
              "  zuletzt 01.12.2026,\n"
              "  0 Fehler offen,\n"
              "  0 automatisiert\n"
              "\n"
              "Fehler offen: falsch und seither\n"
              "nicht richtig\n"
              "automatisiert: Aufgaben des\n"
              "Einmaleins und Einspluseins, die\n"
              "es auswendig kann\n"
              "\n"
              "Klasse: Einmaleins\n"
              "Name         Kern\n"
              "    1  2  3  4  5  6  7  8  9 10\n"
              "Lea          0/70\n"
              "    \u00b7  \u25cb  \u25cb  \u25cb  \u25cb  \u00b7  \u25cb  \u00b7  \u00b7  \u25cb\n"
              "mit \u25cf\n"
              "    0  0  0  0  0  0  0  0  0  0\n"
              "\u2717 ab 2 zuletzt falsch\n"
              "\u25cf ab 16 von 19 automatisiert\n"
              "\u2713 ab 16 von 19 sicher  \u25cb ge\u00fcbt\n"
              "\u00b7 neu\n"
              "\n"
              "Klasse: Einspluseins\n"
              "Name         Auto\n"
              "    1  2  3  4  5  6  7  8  9 10\n"
              "Lea         0/100\n"
              "    \u00b7  \u00b7  \u25cb  \u00b7  \u25cb  \u00b7  \u00b7  \u00b7  \u00b7  \u00b7\n"
              "mit \u25cf\n"
              "    0  0  0  0  0  0  0  0  0  0\n"
              "\u2717 ab 2 zuletzt falsch\n"
              "\u25cf ab 16 von 19 automatisiert\n"
              "\u2713 ab 16 von 19 sicher  \u25cb ge\u00fcbt\n"
              "\u00b7 neu\n"
              "\n"
              "Datei: heft.csv\n");
}

// The class at a glance: three children's times tables, each cell the
// state of the 19 facts of its row as the Lernstand's rules give it (two
// or more last wrong; 16 or more automatisiert; 16 or more sicher or
// automatisiert; any tried; none), the core facts, the children with ●
// per row; in a German dictionary's order (Änne between Ada and Ben).
TEST(HeftClassGrid, ShowsEachChildsRowsAndTheRowsToPractiseTogether)
{
    // The states in the order the legend ranks them; each lambda below gives one child's state for
    // the fact a x b.
    enum State { NEU, GEUEBT, SICHER, AUTO, FALSCH };
    // The state each child is given for fact a x b.
    auto ada = [](int, int) { return AUTO; };
    auto aenne = [](int a, int b) { return a == 2 || b == 2 ? SICHER : NEU; };
    // ben: 4 x 3 and 3 x 4 last wrong, every fact with 7 untried, every fact with 8 tried once,
    // and the rest automatisiert.
    auto ben = [](int a, int b) {
        if ((a == 4 && b == 3) || (a == 3 && b == 4))
            return FALSCH;
        if (a == 7 || b == 7)
            return NEU;
        if (a == 8 || b == 8)
            return GEUEBT;
        return AUTO;
    };
    std::string file = HEFT_KOPF;
    // Writes each child's rows for all 100 facts, as many and on such days as its state needs.
    auto tries = [&](const std::string& name, auto state) {
        for (int a = 1; a <= 10; ++a)
            for (int b = 1; b <= 10; ++b) {
                State st = state(a, b);
                const std::string task = std::to_string(a) + " x " + std::to_string(b) + ";" + std::to_string(a * b) + ";";
                // The seconds come from a*10+b, e.g. 7 x 3 gives 73, i.e. 09:01:13, so one fact's
                // rows differ only in their day; a wrong answer is a*b+1.
                auto row = [&](int tag, int sekunde, bool right) {
                    char zeit[32];
                    std::snprintf(zeit, sizeof zeit, "2026-12-%02d 09:%02d:%02d", tag, (a * 10 + b) / 60, (a * 10 + b) % 60);
                    file += std::string(zeit) + ";" + name + ";2026-12-" + (tag < 10 ? "0" : "") + std::to_string(tag)
                            + " 08:00:00;;m;1;" + task + std::to_string(right ? a * b : a * b + 1) + ";"
                            + (right ? "ja" : "nein") + ";" + std::to_string(sekunde) + "\r\n";
                };
                // Three right answers in 2 s on three days meet the rule "3 times right within 3
                // s, on 2 days".
                if (st == AUTO)
                    for (int tag : {1, 2, 3})
                        row(tag, 2, true);
                // Three right on a single day reach sicher but not automatisiert, which needs 2
                // days.
                if (st == SICHER)
                    for (int i = 0; i < 3; ++i)
                        row(1, 2, true); // three right on one day
                if (st == GEUEBT)
                    row(1, 2, true);
                // Right, then wrong a day later: the latest answer is wrong.
                if (st == FALSCH) {
                    row(1, 2, true);
                    row(2, 2, false);
                }
            }
    };
    tries("Ben", ben);
    tries("Ada", ada);
    tries("\u00c4nne", aenne);
    // The expected cells, from the states given.
    auto cell = [](auto state, int reihe) {
        int falsch = 0, automatisiert = 0, sicher = 0, versucht = 0;
        for (int a = 1; a <= 10; ++a)
            for (int b = 1; b <= 10; ++b)
                if (a == reihe || b == reihe) {
                    State st = state(a, b);
                    falsch += st == FALSCH;
                    automatisiert += st == AUTO;
                    sicher += st == AUTO || st == SICHER;
                    versucht += st != NEU;
                }
        return std::string(falsch >= 2 ? "\u2717" : automatisiert >= 16 ? "\u25cf" : sicher >= 16 ? "\u2713"
                           : versucht ? "\u25cb" : "\u00b7");
    };
    // The day passed to heft_uebersicht stands at the right end of the title.
    std::string expected = "Klasse: Einmaleins                           18.12.2026\n"
                           "Name         Kern   1  2  3  4  5  6  7  8  9 10\n";
    const char* names[] = {"Ada", "\u00c4nne", "Ben"};
    const char* kern[] = {"70/70", "0/70", "52/70"}; // Ben: all core facts but nine with 7 and nine with 8
    std::function<State(int, int)> states[] = {ada, aenne, ben};
    // Index 0 is unused, so the rows 1 to 10 index it directly.
    int dots[11] = {};
    for (int n = 0; n < 3; ++n) {
        // The name is padded to 12 columns and the core count right-aligned in 5; "Anne" stands in
        // for Änne's length, because size() counts Ä as its 2 UTF-8 bytes, not as 1 column.
        std::string line = std::string(names[n]) + std::string(12 - std::string(n == 1 ? "Anne" : names[n]).size(), ' ')
                           + std::string(5 - std::string(kern[n]).size(), ' ') + kern[n] + " ";
        for (int reihe = 1; reihe <= 10; ++reihe) {
            std::string c = cell(states[n], reihe);
            dots[reihe] += c == "\u25cf";
            line += "  " + c;
        }
        expected += line + "\n";
    }
    expected += "mit \u25cf             ";
    for (int reihe = 1; reihe <= 10; ++reihe)
        expected += (dots[reihe] < 10 ? "  " : " ") + std::to_string(dots[reihe]);
    expected += "\n\u2717 ab 2 zuletzt falsch  \u25cf ab 16 von 19 automatisiert\n\u2713 ab 16 von 19 sicher  \u25cb ge\u00fcbt  \u00b7 neu\n";
    HeftStand stand = heft_stand(heft_lesen(file));
    const std::string text = heft_uebersicht(stand, "heft.csv", 3, 60, false, 20261218);
    // find, not equality: only the times-table block is compared.
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\nin\n" << text;
    // Ben's rows 3 and 4: two of their facts last wrong; row 7 never
    // tried; Änne's row 2 sicher.
    EXPECT_EQ(cell(ben, 4), "\u2717");
    EXPECT_EQ(cell(ben, 7), "\u00b7");
    EXPECT_EQ(cell(aenne, 2), "\u2713");
    // The children's lines in the same order, and narrower: two lines per
    // child, no line wider than 32 columns.
    EXPECT_LT(text.find("\nAda "), text.find("\n\u00c4nne "));
    EXPECT_LT(text.find("\n\u00c4nne "), text.find("\nBen "));
    const std::string narrow = heft_uebersicht(stand, "heft.csv", 3, 32, false, 20261218);
    // At 32 each child takes two lines: the name with its core count, then the cells indented 4.
    EXPECT_NE(narrow.find("Ada         70/70\n    \u25cf  \u25cf  \u25cf"), std::string::npos) << narrow;
    std::istringstream lines(narrow);
    for (std::string l; std::getline(lines, l);)
        EXPECT_LE(columns(l), 32u) << l;
}

} // namespace
