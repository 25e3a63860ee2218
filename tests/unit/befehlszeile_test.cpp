// The command line: options in their long, shortened and short forms, the
// set they give, and what is refused.
#include "befehlszeile.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Puts the program name in front as argv[0], as a shell would, so each case lists only its
// options; befehlszeile gets the count and the pointer array of `args`, which lives until the call
// returns.
Aufruf read(std::vector<const char*> args)
{
    // This name also heads every refusal, as the reasons in the last test show ("kopfrechnen: …").
    args.insert(args.begin(), "kopfrechnen");
    return befehlszeile(static_cast<int>(args.size()), args.data());
}

// The table covers a long option with its value apart or after "=", a shortened long option, a
// short option with its value apart or glued on, a later --tasks overriding an earlier -t, "--"
// with nothing after it, and --help keeping a set given before it.
TEST(CommandLine, GivesTheDrillHelpOrVersion)
{
    struct Case {
        std::vector<const char*> args;
        Aufruf::Was was;
        const char* plan; // the set's code, or null for none
    } cases[] = {
        {{}, Aufruf::DRILL, nullptr},
        {{"--tasks", "a20o,m3"}, Aufruf::DRILL, "a20o,m3"},
        {{"--tasks=m2.5.10"}, Aufruf::DRILL, "m2.5.10"},
        {{"--ta=m4"}, Aufruf::DRILL, "m4"},
        {{"-t", "d1-10"}, Aufruf::DRILL, "d1-10"},
        {{"-td1-10"}, Aufruf::DRILL, "d1-10"},
        {{"-t", "a10", "--tasks", "s10"}, Aufruf::DRILL, "s10"},
        {{"--", }, Aufruf::DRILL, nullptr},
        {{"--help"}, Aufruf::HILFE, nullptr},
        {{"--he"}, Aufruf::HILFE, nullptr},
        {{"--version"}, Aufruf::VERSION, nullptr},
        {{"-t", "a20", "--help"}, Aufruf::HILFE, "a20"},
    };
    // `warum` is streamed on a failed check, so a case that is refused shows its reason.
    for (const auto& c : cases) {
        Aufruf a = read(c.args);
        EXPECT_EQ(a.was, c.was) << a.warum;
        // mit_plan says whether any set was given; the plan's code is compared only then, because
        // without a set there is no expected code.
        EXPECT_EQ(a.mit_plan, c.plan != nullptr);
        if (c.plan) {
            // plan_code writes the parsed set back as text; equality with the argument shows that
            // it keeps its written form, e.g. "a20o,m3" comes back unchanged.
            EXPECT_EQ(plan_code(a.plan), c.plan);
        }
    }
}

// The record's options: who practises, whose rows go, and the report's
// width.
TEST(CommandLine, NamesTheChildThatPractisesAndTheOneToForget)
{
    // spalten defaults to 60, so only the width cases name it; every other case checks that
    // --report without --width gives 60.
    struct Case {
        std::vector<const char*> args;
        Aufruf::Was was;
        const char* name;
        const char* forget;
        bool record, all, mistakes;
        unsigned spalten = 60;
    } cases[] = {
        {{}, Aufruf::DRILL, "", "", true, false, false},
        {{"--learner", " Zo\u00eb "}, Aufruf::DRILL, "Zo\u00eb", "", true, false, false},
        {{"-lLea", "--no-record", "--mistakes"}, Aufruf::DRILL, "Lea", "", false, false, true},
        {{"--report", "--all"}, Aufruf::BERICHT, "", "", true, true, false},
        {{"--report", "-l", "Lea"}, Aufruf::BERICHT, "Lea", "", true, false, false},
        {{"--report", "--width", "32"}, Aufruf::BERICHT, "", "", true, false, false, 32},
        {{"--wid=45", "--report", "--all"}, Aufruf::BERICHT, "", "", true, true, false, 45},
        {{"--forget", "Lea", "--learner", "Tom"}, Aufruf::VERGESSEN, "Tom", "Lea", true, false, false},
        {{"--learner=Tom", "--forget=Lea"}, Aufruf::VERGESSEN, "Tom", "Lea", true, false, false},
    };
    for (const auto& c : cases) {
        Aufruf a = read(c.args);
        EXPECT_EQ(a.was, c.was) << a.warum;
        // The expected name has no blanks around it, so " Zoë " given to --learner must reach
        // `name` trimmed.
        EXPECT_EQ(a.name, c.name);
        EXPECT_EQ(a.vergessen, c.forget);
        // aufzeichnen is true unless --no-record is given; --mistakes sets fehler_ueben, and
        // --forget picks VERGESSEN whatever the order of --learner.
        EXPECT_EQ(a.aufzeichnen, c.record);
        EXPECT_EQ(a.alle, c.all);
        EXPECT_EQ(a.fehler_ueben, c.mistakes);
        EXPECT_EQ(a.spalten, c.spalten);
    }
}

// The worksheet's options: its file, paper, count, number and link.
TEST(CommandLine, GivesTheWorksheetWithItsPaperCountNumberAndLink)
{
    // Every case expects BLATT, so only file, paper, count, number and link vary; left out, they
    // are 30 tasks, sheet 0, A4 and no link.
    struct Case {
        std::vector<const char*> args;
        const char* datei;
        bool letter;
        int anzahl;
        unsigned nummer;
        const char* link;
    } cases[] = {
        {{"--worksheet", "b.pdf"}, "b.pdf", false, 30, 0, ""},
        {{"-w", "b.pdf", "-t", "a20"}, "b.pdf", false, 30, 0, ""},
        {{"-wb.pdf", "--paper=LETTER", "--count", "60", "--sheet", "4711"}, "b.pdf", true, 60, 4711, ""},
        {{"--work=b.pdf", "--count=10", "--paper", "a4", "--sheet=1"}, "b.pdf", false, 10, 1, ""},
        {{"-w", "b.pdf", "--link", "https://school.example/kopfrechnen/#aufgaben=m3"}, "b.pdf", false, 30, 0,
         "https://school.example/kopfrechnen/"},
    };
    for (const auto& c : cases) {
        Aufruf a = read(c.args);
        EXPECT_EQ(a.was, Aufruf::BLATT) << a.warum;
        EXPECT_EQ(a.blatt_datei, c.datei);
        // --paper is matched without regard to case: "LETTER" gives letter, "a4" gives A4.
        EXPECT_EQ(a.letter, c.letter);
        EXPECT_EQ(a.anzahl, c.anzahl);
        EXPECT_EQ(a.blatt_nummer, c.nummer);
        // The expected link ends before its '#', so the part of the address naming the tasks is
        // dropped.
        EXPECT_EQ(a.link, c.link);
    }
}

// Unknown options are named without their "=value"; counts must lie in 10–60, sheets in 1–9999 and
// widths in 32–60; options of another mode are refused, and --report is refused beside
// --worksheet.
TEST(CommandLine, RefusesWhatItDoesNotKnowWithTheReason)
{
    struct Case {
        std::vector<const char*> args;
        const char* warum;
    } cases[] = {
        {{"--foo"}, "kopfrechnen: unbekannte Option \u201e--foo\u201c"},
        {{"--foo=1"}, "kopfrechnen: unbekannte Option \u201e--foo\u201c"},
        {{"-x"}, "kopfrechnen: unbekannte Option \u201e-x\u201c"},
        {{"a20"}, "kopfrechnen: unerwartetes Argument \u201ea20\u201c; die Aufgaben stehen nach --tasks"},
        {{"--", "-t"}, "kopfrechnen: unerwartetes Argument \u201e-t\u201c; die Aufgaben stehen nach --tasks"},
        {{"--tasks"}, "kopfrechnen: nach --tasks fehlt ein Wert"},
        {{"-t"}, "kopfrechnen: nach -t fehlt ein Wert"},
        {{"--help=1"}, "kopfrechnen: --help nimmt keinen Wert"},
        {{"-t", "a5"}, "kopfrechnen: Aufgaben: \u201ea5\u201c: die Zahl nach a muss von 10 bis 100 gehen oder ein voller Hunderter bis 1000 sein, zum Beispiel a20 oder a1000"},
        {{"--tasks="}, "kopfrechnen: Aufgaben: Der Aufgabenplan ist leer; er besteht aus Regeln wie a20, s20, m2.5.10 oder d3, getrennt durch Kommas"},
        {{"-w", "b.pdf", "--count", "9"}, "kopfrechnen: Anzahl \u201e9\u201c: eine ganze Zahl von 10 bis 60, zum Beispiel --count 40"},
        {{"-w", "b.pdf", "--count", "61"}, "kopfrechnen: Anzahl \u201e61\u201c: eine ganze Zahl von 10 bis 60, zum Beispiel --count 40"},
        {{"-w", "b.pdf", "--sheet", "0"}, "kopfrechnen: Blatt \u201e0\u201c: die Nummer eines Blatts, eine ganze Zahl von 1 bis 9999, zum Beispiel --sheet 4711"},
        {{"-w", "b.pdf", "--sheet", "12a"}, "kopfrechnen: Blatt \u201e12a\u201c: die Nummer eines Blatts, eine ganze Zahl von 1 bis 9999, zum Beispiel --sheet 4711"},
        {{"-w", "b.pdf", "--paper", "a3"}, "kopfrechnen: Papier \u201ea3\u201c: a4 oder letter, zum Beispiel --paper letter"},
        {{"-w", "b.pdf", "--link", "school.example"}, "kopfrechnen: Link \u201eschool.example\u201c: die Adresse der Seite mit http:// oder https://, ohne Leerzeichen, bis zu 120 Zeichen"},
        {{"--worksheet="}, "kopfrechnen: nach --worksheet fehlt die Datei, zum Beispiel --worksheet blatt.pdf"},
        {{"--count", "20"}, "kopfrechnen: --count gibt es nur mit --worksheet"},
        {{"--report", "--width", "31"}, "kopfrechnen: Breite \u201e31\u201c: eine ganze Zahl von 32 bis 60, zum Beispiel --width 40"},
        {{"--report", "--width=61"}, "kopfrechnen: Breite \u201e61\u201c: eine ganze Zahl von 32 bis 60, zum Beispiel --width 40"},
        {{"--width", "40"}, "kopfrechnen: --width gibt es nur mit --report"},
        {{"--all"}, "kopfrechnen: --all gibt es nur mit --report oder mit --worksheet und --mistakes oder --practice"},
        {{"--report", "--sheet", "3"}, "kopfrechnen: --sheet gibt es nur mit --worksheet"},
        {{"-w", "b.pdf", "--report"}, "kopfrechnen: --report geht nicht zusammen mit --worksheet"},
        // A wrong option wins over --help, so that a script learns of it.
        {{"--help", "--bar"}, "kopfrechnen: unbekannte Option \u201e--bar\u201c"},
    };
    for (const auto& c : cases) {
        Aufruf a = read(c.args);
        EXPECT_EQ(a.was, Aufruf::FALSCH);
        // Every reason ends with the same second line pointing to --help.
        EXPECT_EQ(a.warum, std::string(c.warum) + "\nHilfe: kopfrechnen --help");
    }
}

} // namespace
