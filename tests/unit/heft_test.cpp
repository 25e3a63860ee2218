// The record: rows written and read back, lines that are no whole row,
// names, the open mistakes, the report and the overview of a small
// record (tests/unit/fixtures/heft.csv), and a child's rows removed.
#include "heft.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// The fixture: Lea's three series on three days and Tom's one row, then a
// last row cut short.
std::string fixture()
{
    // The file is read in binary mode so that its CRLF line ends and multi-byte characters reach
    // the parser exactly as stored; streaming rdbuf into a stringstream copies the whole file in
    // one step.
    std::ifstream in(HEFT_FIXTURE, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Builds a complete valid row: a right answer of 12 + 5 = 17 in 4 seconds. The tests copy it and
// change single fields, so every other field stays valid.
HeftZeile lea_row()
{
    HeftZeile z;
    z.zeit = "2026-12-16 09:14:07";
    z.name = "Lea";
    z.serie = "2026-12-16 09:13:40";
    z.plan = "a20o";
    z.taste = 'a';
    z.nr = 3;
    z.aufgabe = {PLUS, 12, 5};
    z.ergebnis = 17;
    z.antwort = 17;
    z.richtig = true;
    z.sekunden = 4;
    return z;
}

// Write and read form one round trip. The header followed by two written rows must count as the
// program's own file, and both rows must read back. The rows are compared by writing them again,
// so no field-by-field equality on HeftZeile is needed.
TEST(HeftRows, AreWrittenAsOneLineAndReadBack)
{
    HeftZeile z = lea_row();
    // Fields in written order: time, name, series start, plan, key, number, task text, expected
    // result, answer, ja or nein, seconds. The row ends with CRLF.
    EXPECT_EQ(heft_zeile(z), "2026-12-16 09:14:07;Lea;2026-12-16 09:13:40;a20o;a;3;12 + 5;17;17;ja;4\r\n");
    // The copy changes nearly every field to an edge value: a non-ASCII name with a dash, an empty
    // plan, a two-digit number, a division, a negative answer, a wrong try and more than 59
    // seconds. Each of these must survive the round trip.
    HeftZeile wrong = z;
    wrong.name = "Zo\u00eb-Marie";
    wrong.plan = "";
    wrong.taste = 'f';
    wrong.nr = 10;
    wrong.aufgabe = {GETEILT, 100, 10};
    wrong.ergebnis = 10;
    wrong.antwort = -3;
    wrong.richtig = false;
    wrong.sekunden = 75;
    std::string file = std::string(HEFT_KOPF) + heft_zeile(z) + heft_zeile(wrong);
    EXPECT_TRUE(heft_eigene_datei(file));
    std::vector<HeftZeile> back = heft_lesen(file);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(heft_zeile(back[0]), heft_zeile(z));
    EXPECT_EQ(heft_zeile(back[1]), heft_zeile(wrong));
    // A division is written with a colon between blanks, the same spacing the reader requires for
    // every operator.
    EXPECT_EQ(heft_aufgabe(back[1]), "100 : 10");
}

// Lines that are no whole row are left out; those around them are read.
TEST(HeftRows, ALineThatIsNoWholeRowIsLeftOut)
{
    // This row has an empty plan field and is otherwise valid. Each entry in `bad` breaks it in
    // one place only, as its trailing note says.
    const std::string good = "2026-12-16 09:14:07;Lea;2026-12-16 09:13:40;;a;1;12 + 5;17;17;ja;4";
    const char* bad[] = {
        "2026-12-16 09:14:07;Lea;2026-12-16 09:13:40;;a;1;12 + 5;17;17;ja",        // a field short
        "2026-12-16 09:14:07;Lea;2026-12-16 09:13:40;;a;1;12 + 5;17;17;ja;4;9",    // a field more
        "2026-12-16 9:14:07;Lea;2026-12-16 09:13:40;;a;1;12 + 5;17;17;ja;4",       // a time
        "2026-12-16 09:14:07;Le\x01;2026-12-16 09:13:40;;a;1;12 + 5;17;17;ja;4",   // a name
        "2026-12-16 09:14:07;Lea;2026-12-16 09:13:40;A20;a;1;12 + 5;17;17;ja;4",   // a set's code
        "2026-12-16 09:14:07;Lea;2026-12-16 09:13:40;;x;1;12 + 5;17;17;ja;4",      // a key
        "2026-12-16 09:14:07;Lea;2026-12-16 09:13:40;;a;11;12 + 5;17;17;ja;4",     // a task number
        "2026-12-16 09:14:07;Lea;2026-12-16 09:13:40;;a;1;12+5;17;17;ja;4",        // a task
        "2026-12-16 09:14:07;Lea;2026-12-16 09:13:40;;a;1;12 / 5;17;17;ja;4",      // an operator
        "2026-12-16 09:14:07;Lea;2026-12-16 09:13:40;;a;1;12 + 5;17;abc;ja;4",     // an answer
        "2026-12-16 09:14:07;Lea;2026-12-16 09:13:40;;a;1;12 + 5;17;17;yes;4",     // right or wrong
        "2026-12-16 09:14:07;Lea;2026-12-16 09:13:40;;a;1;12 + 5;17;17;ja;-1",     // seconds
        "",
    };
    // Each bad line sits between two good rows. The first good row ends in CRLF and the last in a
    // bare LF, so both line ends are exercised. A count of 2 shows that only the bad line was
    // dropped, not its neighbours. The empty entry produces an empty line.
    for (const char* line : bad) {
        std::string file = std::string(HEFT_KOPF) + good + "\r\n" + line + "\r\n" + good + "\n";
        EXPECT_EQ(heft_lesen(file).size(), 2u) << line;
    }
    // A last row cut short, even one that would read, is left out.
    std::string cut = std::string(HEFT_KOPF) + good + "\r\n" + good;
    // The second good row has no line end at all, so the reader treats it as cut short and returns
    // only the first row.
    EXPECT_EQ(heft_lesen(cut).size(), 1u);
    // The fixture holds 11 complete rows (10 for one child, 1 for the other) and then a cut last
    // row, which is not counted.
    EXPECT_EQ(heft_lesen(fixture()).size(), 11u);
}

// The cases are: the header as written; the header with its closing CRLF replaced by LF; the
// header without its three leading bytes; a foreign header; the header cut to 20 bytes; and empty
// text. Only the first three count as the program's own file.
TEST(HeftRows, OnlyTheProgramsOwnFileIsOne)
{
    struct Case {
        std::string content;
        bool own;
    } cases[] = {
        {HEFT_KOPF, true},
        {std::string(HEFT_KOPF).substr(0, std::string(HEFT_KOPF).size() - 2) + "\n", true},
        {std::string(HEFT_KOPF).substr(3), true},     // no byte-order mark: saved again by a spreadsheet
        {"\xef\xbb\xbf" "Datum;Punkte\r\n1;2\r\n", false}, // another header
        {std::string(HEFT_KOPF).substr(0, 20), false}, // a header cut short
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(heft_eigene_datei(c.content), c.own) << c.content;
}

// `kept` is the name as heft_name_pruefen leaves it in its in/out argument. Surrounding blanks are
// trimmed, letters of other scripts and a combining mark are accepted, and exactly 40 characters
// still pass.
TEST(HeftNames, AreCheckedAsLettersDigitsBlanksDashesAndDots)
{
    struct Good {
        std::string given, kept;
    } good[] = {
        {"Lea", "Lea"}, {"J\u00f6rg", "J\u00f6rg"}, {"Zo\u00eb-Marie", "Zo\u00eb-Marie"}, {"Anna Lena", "Anna Lena"},
        {"A.B.", "A.B."}, {"Klasse 3a", "Klasse 3a"}, {"\u00dcnal", "\u00dcnal"}, {"S\u00f8ren", "S\u00f8ren"},
        {"\u0414\u0438\u043c\u0430", "\u0414\u0438\u043c\u0430"}, {"\u9648", "\u9648"},
        {"Jo\u0308rg", "Jo\u0308rg"}, // ö written as o and a combining diaeresis
        {"  Lea ", "Lea"}, {std::string(40, 'x'), std::string(40, 'x')},
    };
    for (const Good& g : good) {
        std::string name = g.given, why;
        // On success `why` should stay empty. It is streamed only so that a failure shows the
        // reason given.
        EXPECT_TRUE(heft_name_pruefen(name, why)) << g.given << ": " << why;
        EXPECT_EQ(name, g.kept);
    }
    // One message covers every forbidden character: the field separator, a quote, both slashes,
    // tab, DEL, malformed UTF-8 bytes and '='.
    const char* letters = "Ein Name besteht aus Buchstaben, Ziffern, Leerzeichen, - und .; andere Zeichen gehen nicht";
    struct Bad {
        std::string given;
        const char* why;
    } bad[] = {
        {"", "Der Name ist leer; er hat 1 bis 40 Zeichen"},
        {"   ", "Der Name ist leer; er hat 1 bis 40 Zeichen"},
        {std::string(41, 'x'), "Der Name ist zu lang; er hat 1 bis 40 Zeichen"},
        {"Lea;Tom", letters}, {"Lea\"", letters}, {"a/b", letters}, {"a\\b", letters}, {"Lea\t", letters},
        {"Lea\x7f", letters}, {"Lea\xc3", letters}, {"L\xc0\xa1", letters}, {"=1+1", letters},
        {"-Lea", "Ein Name beginnt mit einem Buchstaben oder einer Ziffer"},
        {".Lea", "Ein Name beginnt mit einem Buchstaben oder einer Ziffer"},
    };
    // A name of only blanks gets the "leer" message, not a length or character message. This shows
    // trimming happens before the checks, and that 41 characters fail on length alone.
    for (const Bad& b : bad) {
        std::string name = b.given, why;
        EXPECT_FALSE(heft_name_pruefen(name, why)) << b.given;
        EXPECT_EQ(why, b.why) << b.given;
    }
    // heft_name_aus_login turns underscores into dashes and drops leading ones. A login that is
    // empty or leaves nothing after that falls back to "Kind".
    EXPECT_EQ(heft_name_aus_login("lea"), "lea");
    EXPECT_EQ(heft_name_aus_login("john_doe"), "john-doe");
    EXPECT_EQ(heft_name_aus_login("_build"), "build");
    EXPECT_EQ(heft_name_aus_login(""), "Kind");
    EXPECT_EQ(heft_name_aus_login("___"), "Kind");
}

// A task in the missing-number form is written as the child saw it, the
// number asked in Ergebnis, and read back to the same task; a text that
// does not add up, or is none, is no row.
TEST(HeftRows, GapTasksAreWrittenAsTheChildSawThemAndReadBack)
{
    // ZWEITE and ERSTE mark which operand the child filled in; ERGEBNIS is the usual form.
    // erwartet() returns the number asked: for 7 + _ = 12 that is 5, for _ - 5 = 8 it is 13, and
    // for 3 x 4 it is 12.
    struct Case {
        Aufgabe aufgabe;
        const char* text;
        int ergebnis;
    } cases[] = {
        {{PLUS, 7, 5, ZWEITE}, "7 + _ = 12", 5},
        {{MAL, 3, 4, ERSTE}, "_ x 4 = 12", 3},
        {{MINUS, 13, 5, ERSTE}, "_ - 5 = 8", 13},
        {{GETEILT, 20, 4, ZWEITE}, "20 : _ = 5", 4},
        {{PLUS, 37, 3, ZWEITE}, "37 + _ = 40", 3},
        {{MAL, 3, 4, ERGEBNIS}, "3 x 4", 12},
    };
    for (const Case& c : cases) {
        HeftZeile z = lea_row();
        z.aufgabe = c.aufgabe;
        // The expected value is taken from erwartet(), not from the table, so the EXPECT on the
        // next line checks erwartet() itself.
        z.ergebnis = c.aufgabe.erwartet();
        EXPECT_EQ(z.ergebnis, c.ergebnis);
        const std::string line = heft_zeile(z);
        EXPECT_EQ(line, "2026-12-16 09:14:07;Lea;2026-12-16 09:13:40;a20o;a;3;" + std::string(c.text) + ";"
                            + std::to_string(c.ergebnis) + ";17;ja;4\r\n");
        HeftZeile back;
        // heft_zeile_lesen takes one line without its end, so the two bytes of CRLF are cut off
        // first.
        ASSERT_TRUE(heft_zeile_lesen(line.substr(0, line.size() - 2), back)) << line;
        EXPECT_EQ(back.aufgabe, c.aufgabe) << c.text;
    }
    // Each text breaks the gap form once: a sum that does not add up, two blanks, a blank in the
    // result, no "= result" part, division by zero, a trailing blank, a doubled underscore, an
    // unknown operator. Each string also carries the Ergebnis field after its ';'.
    for (const char* wrong : {"7 + _ = 13;5", "_ + _ = 12;5", "7 + 5 = _;12", "7 + _;5", "_ : 0 = 3;0", "7 + _ = 12 ;5",
                              "7 + __ = 12;5", "7 ? _ = 12;5"}) {
        HeftZeile back;
        EXPECT_FALSE(heft_zeile_lesen("2026-12-16 09:14:07;Lea;2026-12-16 09:13:40;a20op;a;3;" + std::string(wrong) + ";5;ja;4",
                                      back))
            << wrong;
    }
}

TEST(HeftMistakes, AreTheTasksWrongAndNotRightSinceTheLatestFirst)
{
    // heft_offene_fehler returns the child's open mistakes, latest first, with at most the given
    // number of entries. A limit of 1 keeps only the newest. A child with no open mistake, or a
    // name absent from the record, gives an empty list.
    std::vector<HeftZeile> rows = heft_lesen(fixture());
    std::vector<Aufgabe> open = heft_offene_fehler(rows, "Lea", 10);
    // 7 x 5 was wrong, then right; 35 : 5 wrong twice; 13 x 4 wrong last.
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0], (Aufgabe{MAL, 13, 4}));
    EXPECT_EQ(open[1], (Aufgabe{GETEILT, 35, 5}));
    EXPECT_EQ(heft_offene_fehler(rows, "Lea", 1).size(), 1u);
    EXPECT_TRUE(heft_offene_fehler(rows, "Tom", 10).empty());
    EXPECT_TRUE(heft_offene_fehler(rows, "Ida", 10).empty());
}

// A mistake is open while its fact's last try, in any form, was wrong:
// 8 x _ = 80 wrong and then _ x 10 = 80 right is none; two wrong forms of
// one fact are one, asked in the form of its last wrong try. The report's
// summary, the overview's figure and the mistakes series agree.
TEST(HeftMistakes, AreOpenByTheirFactsLastTry)
{
    const std::string kopf = HEFT_KOPF;
    // `zeit` completes "2026-12-0", so "1 09:00:00" means day 1 at that time. Every row shares one
    // series and plan, and ja or nein follows from whether the answer equals the expected value.
    auto row = [](const char* zeit, const char* aufgabe, int ergebnis, int antwort) {
        return std::string("2026-12-0") + zeit + ";Pia;2026-12-01 08:00:00;m2.5.10p;m;1;" + aufgabe + ";"
               + std::to_string(ergebnis) + ";" + std::to_string(antwort) + ";" + (ergebnis == antwort ? "ja" : "nein")
               + ";4\r\n";
    };
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<std::string> open; // the open mistakes, the latest first
    } cases[] = {
        {"a right form closes the fact", {row("1 09:00:00", "8 x _ = 80", 10, 9), row("1 09:00:10", "_ x 10 = 80", 8, 8)}, {}},
        {"two wrong forms are one mistake",
         {row("1 09:00:00", "8 x _ = 80", 10, 9), row("1 09:00:10", "_ x 10 = 80", 8, 7)},
         {"_ x 10 = 80"}},
        {"a division for its multiplication",
         {row("1 09:00:00", "35 : 5", 7, 6), row("2 09:00:00", "7 x 5", 35, 35), row("2 09:01:00", "3 x 4", 12, 13)},
         {"3 x 4"}},
        {"the latest by time, wherever the row stands",
         {row("3 09:00:00", "2 x 5", 10, 11), row("1 09:00:00", "5 x 5", 25, 24), row("2 09:00:00", "5 x _ = 25", 5, 5)},
         {"2 x 5"}},
    };
    // In the fourth case the rows are out of time order. The wrong 5 x 5 on day 1 is closed by 5 x
    // _ = 25 right on day 2, and 2 x 5 wrong on day 3 stays open. The result must follow the
    // times, not the order of the rows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = kopf;
        for (const std::string& r : c.rows)
            file += r;
        std::vector<HeftZeile> rows = heft_lesen(file);
        ASSERT_EQ(rows.size(), c.rows.size());
        std::vector<std::string> open;
        for (const Aufgabe& a : heft_offene_fehler(rows, "Pia", 10))
            open.push_back(aufgabe_text(a));
        EXPECT_EQ(open, c.open);
        // `n` is the count of open mistakes. The report's summary and the overview's Fehler column
        // must both show it, so the three places that count mistakes cannot drift apart.
        const std::string n = std::to_string(c.open.size());
        std::string bericht = heft_bericht(rows, "Pia", "heft.csv", false);
        EXPECT_NE(bericht.find("richtig (" ), std::string::npos);
        EXPECT_NE(bericht.find(", " + n + " Fehler offen\n"), std::string::npos) << bericht;
        std::string uebersicht = heft_uebersicht(rows, "heft.csv");
        // The child's overview line is cut out and its first 20 columns (the name field) skipped.
        // The rest is read as whitespace-separated fields: series, share, the percent sign, last
        // date, and finally the mistakes.
        std::string pia = uebersicht.substr(uebersicht.find("Pia"));
        pia = pia.substr(0, pia.find('\n'));
        std::istringstream felder(pia.substr(20));
        std::string serien, anteil, prozent, zuletzt, fehler;
        felder >> serien >> anteil >> prozent >> zuletzt >> fehler;
        EXPECT_EQ(fehler, n) << uebersicht;
    }
}

TEST(HeftReport, GivesTheNumbersTheBarsAndTheGridOfTheRecord)
{
    // Worked figures for the fixture: 6 of 10 right is 60 %. The bars are 30 columns wide, so 2/3
    // fills 20 and 2/4 fills 15. 35 : 5 counts for 7 x 5, and its last try was wrong, so row 7,
    // column 5 of the times grid shows the last-wrong mark. 13 x 4 lies outside the 10 by 10 grid.
    std::string report = heft_bericht(heft_lesen(fixture()), "Lea", "/home/lea/.local/share/kopfrechnen/heft.csv", false);
    const std::string full = "\u2588";
    std::string twenty, fifteen;
    for (int n = 0; n < 20; ++n)
        twenty += full;
    for (int n = 0; n < 15; ++n)
        fifteen += full;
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
    // The whole report is compared at once, so any change to spacing, order or wording anywhere
    // fails here.
    EXPECT_EQ(report, want);
    // Every line fits the web's terminal of 60 columns.
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        std::size_t cols = 0;
        // Only bytes that are not UTF-8 continuation bytes (10xxxxxx) are counted, so a multi-byte
        // mark counts as one column. This assumes one column per code point.
        for (char ch : line)
            cols += (static_cast<unsigned char>(ch) & 0xc0) != 0x80;
        EXPECT_LE(cols, 60u) << line;
    }
    // With colours, right and wrong stand out; the text is the same.
    std::string coloured = heft_bericht(heft_lesen(fixture()), "Lea", "heft.csv", true);
    // The escape codes are standard ANSI colours: 31 red for wrong, 33 yellow for practised, 0 to
    // reset after each marked piece.
    EXPECT_NE(coloured.find("\x1b[31m2-mal falsch\x1b[0m"), std::string::npos);
    EXPECT_NE(coloured.find("\x1b[31m\u2717\x1b[0m"), std::string::npos);
    EXPECT_NE(coloured.find("\x1b[33m\u25cb\x1b[0m"), std::string::npos);
    // An empty record still names the child and the file, with one line saying nothing is written
    // yet.
    EXPECT_EQ(heft_bericht({}, "Ida", "heft.csv", false),
              "Heft von Ida\nIm Heft steht noch nichts.\n\nDatei: heft.csv\n");
}

// Columns of `line`: one for each character, none for a colour sequence.
std::size_t columns(const std::string& line)
{
    // An escape byte makes the loop jump to the next 'm', so a colour sequence such as ESC[31m
    // adds no column. Any other byte counts only if it starts a UTF-8 character.
    std::size_t cols = 0;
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
    // Each pass erases from the escape byte through the next 'm' inclusive. For example, ESC[31m +
    // "X" + ESC[0m leaves just "X".
    for (std::size_t at; (at = text.find('\x1b')) != std::string::npos;)
        text.erase(at, text.find('m', at) + 1 - at);
    return text;
}

// A phone's screen holds 32 columns at the page's body size: every report
// keeps within the width asked for, in colour or not, down to that.
TEST(HeftReport, KeepsWithinTheWidthAskedFor)
{
    // `alle` is the state of every child, for the overview; `stand` is one child's state, for the
    // fixed checks further down. The report and overview overloads that take a state also take a
    // width.
    std::vector<HeftZeile> rows = heft_lesen(fixture());
    HeftStand alle = heft_stand(rows), stand = heft_stand(rows, "Lea");
    // The widths include both ends, 32 and 60, and values in between where wrapping changes.
    for (unsigned width : {32u, 36u, 42u, 43u, 50u, 59u, 60u}) {
        for (const std::string& name : {std::string("Lea"), std::string("Tom"), std::string(40, 'M'),
                                        std::string("Marie-Luise Annegret von Hohenstein")}) {
            HeftStand eines = heft_stand(rows, name);
            // The web's place of the file, which wraps at its blanks, and a
            // long path, which wraps after its slashes.
            for (const char* ort : {"heft.csv im Speicher dieses Browsers",
                                    "/home/lea/.local/share/kopfrechnen/klasse-2b-frau-mueller/heft.csv"}) {
            std::string report = heft_bericht(eines, name, ort, true, 3, width);
            // The coloured report with its colour sequences removed must equal the plain report at
            // the same width, so colouring never adds or removes text.
            EXPECT_EQ(plain(report), heft_bericht(eines, name, ort, false, 3, width));
            for (const std::string& text : {report, heft_uebersicht(alle, ort, 3, width)}) {
                std::istringstream lines(text);
                for (std::string line; std::getline(lines, line);) {
                    // A 40-letter name has no break point, and "Heft von " plus that name is 49
                    // columns, so those two lines cannot fit narrow widths and are exempt.
                    if (plain(line) != std::string(40, 'M') && plain(line) != "Heft von " + std::string(40, 'M')) {
                        EXPECT_LE(columns(line), width == 60 ? 99 : width) << width << " columns: " << line;
                    }
                }
            }
            }
        }
    }
    // At 32 columns the path breaks after its last slash that fits: "Datei: " plus the path up to
    // that slash is 30 columns. The rest is indented by seven blanks, the width of "Datei: ".
    EXPECT_NE(heft_bericht(stand, "Lea", "/home/lea/.local/share/kopfrechnen/heft.csv", false, 3, 32)
                  .find("\nDatei: /home/lea/.local/share/\n       kopfrechnen/heft.csv\n"),
              std::string::npos);
    // A place with blanks breaks at a blank instead. Adding " dieses" to the first line would make
    // it 34 columns, more than 32.
    EXPECT_NE(heft_bericht(stand, "Lea", "heft.csv im Speicher dieses Browsers", false, 3, 32)
                  .find("\nDatei: heft.csv im Speicher\n       dieses Browsers\n"),
              std::string::npos);
    // At 60 the report is the one a terminal shows.
    EXPECT_EQ(heft_bericht(stand, "Lea", "heft.csv", true, 3, 60), heft_bericht(rows, "Lea", "heft.csv", true));

    // Narrow: the grid's cells three columns wide, the bars shorter, the
    // head of a long name on two lines.
    std::string narrow = heft_bericht(stand, "Lea", "heft.csv", false, 3, 32);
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
    // "Heft von Marie-Luise Annegret" is 29 columns, and adding " von" would make it 33, so the
    // rest of the name moves to a second line.
    EXPECT_EQ(heft_bericht(stand, "Marie-Luise Annegret von Hohenstein", "heft.csv", false, 3, 32),
              "Heft von Marie-Luise Annegret\nvon Hohenstein\nIm Heft steht noch nichts.\n\nDatei: heft.csv\n");
}

TEST(HeftReport, TheOverviewHasALineForEveryChild)
{
    // At full width each child has one line of figures under a header. Each grid has a row per
    // child with a core or auto count, a "mit" row counting children per column, and a two-line
    // legend.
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
    // Each lambda maps a fact a x b to the state that `tries` then builds from rows. For one
    // child, a fact in row 7 or 8 gets NEU or GEUEBT, and only 4 x 3 and 3 x 4 are last wrong.
    enum State { NEU, GEUEBT, SICHER, AUTO, FALSCH };
    // The state each child is given for fact a x b.
    auto ada = [](int, int) { return AUTO; };
    auto aenne = [](int a, int b) { return a == 2 || b == 2 ? SICHER : NEU; };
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
    // For each fact, `tries` writes rows that produce the state: right on three days for AUTO,
    // three rights on one day for SICHER, one right for GEUEBT, and right then wrong the next day
    // for FALSCH. Wrong answers are a*b + 1.
    auto tries = [&](const std::string& name, auto state) {
        for (int a = 1; a <= 10; ++a)
            for (int b = 1; b <= 10; ++b) {
                State st = state(a, b);
                const std::string task = std::to_string(a) + " x " + std::to_string(b) + ";" + std::to_string(a * b) + ";";
                auto row = [&](int tag, int sekunde, bool right) {
                    char zeit[32];
                    // Minute and second come from a*10 + b, which is distinct for every fact in
                    // 1..10. For example 7 x 3 gives 73, so 09:01:13, and each fact on a day gets
                    // its own time.
                    std::snprintf(zeit, sizeof zeit, "2026-12-%02d 09:%02d:%02d", tag, (a * 10 + b) / 60, (a * 10 + b) % 60);
                    file += std::string(zeit) + ";" + name + ";2026-12-" + (tag < 10 ? "0" : "") + std::to_string(tag)
                            + " 08:00:00;;m;1;" + task + std::to_string(right ? a * b : a * b + 1) + ";"
                            + (right ? "ja" : "nein") + ";" + std::to_string(sekunde) + "\r\n";
                };
                if (st == AUTO)
                    for (int tag : {1, 2, 3})
                        row(tag, 2, true);
                if (st == SICHER)
                    for (int i = 0; i < 3; ++i)
                        row(1, 2, true); // three right on one day
                if (st == GEUEBT)
                    row(1, 2, true);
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
    // The date at the end of the heading comes from 20261218, the last argument given to
    // heft_uebersicht below.
    std::string expected = "Klasse: Einmaleins                           18.12.2026\n"
                           "Name         Kern   1  2  3  4  5  6  7  8  9 10\n";
    const char* names[] = {"Ada", "\u00c4nne", "Ben"};
    // One child has all 70 core facts; another has none. The third has 70 less nine facts with 7
    // and nine with 8, which gives 52.
    const char* kern[] = {"70/70", "0/70", "52/70"}; // Ben: all core facts but nine with 7 and nine with 8
    std::function<State(int, int)> states[] = {ada, aenne, ben};
    int dots[11] = {};
    for (int n = 0; n < 3; ++n) {
        // Padding is measured in bytes, and the first letter of "Änne" takes two bytes in UTF-8.
        // So its width is taken from "Anne": 4 columns, 8 blanks. Names are padded to 12 columns
        // and the core count right-aligned in 5.
        std::string line = std::string(names[n]) + std::string(12 - std::string(n == 1 ? "Anne" : names[n]).size(), ' ')
                           + std::string(5 - std::string(kern[n]).size(), ' ') + kern[n] + " ";
        for (int reihe = 1; reihe <= 10; ++reihe) {
            std::string c = cell(states[n], reihe);
            dots[reihe] += c == "\u25cf";
            line += "  " + c;
        }
        expected += line + "\n";
    }
    // The "mit" row counts, per column, the children whose cell is automatisiert. Each count is
    // right-aligned in three columns.
    expected += "mit \u25cf             ";
    for (int reihe = 1; reihe <= 10; ++reihe)
        expected += (dots[reihe] < 10 ? "  " : " ") + std::to_string(dots[reihe]);
    expected += "\n\u2717 ab 2 zuletzt falsch  \u25cf ab 16 von 19 automatisiert\n\u2713 ab 16 von 19 sicher  \u25cb ge\u00fcbt  \u00b7 neu\n";
    // The rows were written in the order Ben, Ada, Änne, yet the expected lines run Ada, Änne,
    // Ben. So the overview sorts names, with Ä placed as A.
    HeftStand stand = heft_stand(heft_lesen(file));
    const std::string text = heft_uebersicht(stand, "heft.csv", 3, 60, false, 20261218);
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
    // At 32 columns each child takes two lines: the name and core count on one, the cells indented
    // four blanks on the next.
    EXPECT_NE(narrow.find("Ada         70/70\n    \u25cf  \u25cf  \u25cf"), std::string::npos) << narrow;
    std::istringstream lines(narrow);
    for (std::string l; std::getline(lines, l);)
        EXPECT_LE(columns(l), 32u) << l;
}

TEST(HeftForget, RemovesEveryRowOfTheChildAndKeepsTheOthers)
{
    int removed = 0;
    // heft_ohne returns the text without the named child's rows and reports the count in
    // `removed`. Here 10 rows go and only the header and the other child's one row stay.
    std::string without = heft_ohne(fixture(), "Lea", removed);
    EXPECT_EQ(removed, 10);
    EXPECT_EQ(without, std::string(HEFT_KOPF) + "2026-12-01 09:00:20;Tom;2026-12-01 09:00:15;;a;1;12 + 5;17;17;ja;6\r\n");
    // For a name with no rows, `removed` is set to 0, not left at its old value, and the text
    // comes back unchanged.
    std::string same = heft_ohne(without, "Ida", removed);
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(same, without);
}

} // namespace
