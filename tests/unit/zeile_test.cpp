// The record's row and its names: rows written and read back, lines that
// are no whole row, the program's own file, the names a child may have.
#include "heft_fixture.h"

#include <gtest/gtest.h>

namespace {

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

TEST(HeftRows, AreWrittenAsOneLineAndReadBack)
{
    HeftZeile z = lea_row();
    EXPECT_EQ(heft_zeile(z), "2026-12-16 09:14:07;Lea;2026-12-16 09:13:40;a20o;a;3;12 + 5;17;17;ja;4\r\n");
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
    EXPECT_EQ(heft_aufgabe(back[1]), "100 : 10");
}

// Lines that are no whole row are left out; those around them are read.
TEST(HeftRows, ALineThatIsNoWholeRowIsLeftOut)
{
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
    for (const char* line : bad) {
        std::string file = std::string(HEFT_KOPF) + good + "\r\n" + line + "\r\n" + good + "\n";
        EXPECT_EQ(heft_lesen(file).size(), 2u) << line;
    }
    // A last row cut short, even one that would read, is left out.
    std::string cut = std::string(HEFT_KOPF) + good + "\r\n" + good;
    EXPECT_EQ(heft_lesen(cut).size(), 1u);
    EXPECT_EQ(heft_lesen(fixture()).size(), 11u);
}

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
        EXPECT_TRUE(heft_name_pruefen(name, why)) << g.given << ": " << why;
        EXPECT_EQ(name, g.kept);
    }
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
    for (const Bad& b : bad) {
        std::string name = b.given, why;
        EXPECT_FALSE(heft_name_pruefen(name, why)) << b.given;
        EXPECT_EQ(why, b.why) << b.given;
    }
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
        z.ergebnis = c.aufgabe.erwartet();
        EXPECT_EQ(z.ergebnis, c.ergebnis);
        const std::string line = heft_zeile(z);
        EXPECT_EQ(line, "2026-12-16 09:14:07;Lea;2026-12-16 09:13:40;a20o;a;3;" + std::string(c.text) + ";"
                            + std::to_string(c.ergebnis) + ";17;ja;4\r\n");
        HeftZeile back;
        ASSERT_TRUE(heft_zeile_lesen(line.substr(0, line.size() - 2), back)) << line;
        EXPECT_EQ(back.aufgabe, c.aufgabe) << c.text;
    }
    for (const char* wrong : {"7 + _ = 13;5", "_ + _ = 12;5", "7 + 5 = _;12", "7 + _;5", "_ : 0 = 3;0", "7 + _ = 12 ;5",
                              "7 + __ = 12;5", "7 ? _ = 12;5"}) {
        HeftZeile back;
        EXPECT_FALSE(heft_zeile_lesen("2026-12-16 09:14:07;Lea;2026-12-16 09:13:40;a20op;a;3;" + std::string(wrong) + ";5;ja;4",
                                      back))
            << wrong;
    }
}

} // namespace
