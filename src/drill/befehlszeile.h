// The command line: what the program is asked to do, read in the GNU
// style (long options with "--", also as "--name=value" and shortened while
// unambiguous; short options with "-"; "--" ends the options). Pure: it
// prints nothing, so that every platform reads its arguments alike.
#pragma once

#include "plan.h"

#include <string>
#include <vector>

struct Aufruf {
    enum Was {
        DRILL,   // the drill, with a set or without
        HILFE,   // --help: print hilfe_text() and end with status 0
        VERSION, // --version: print version_text() and end with status 0
        FALSCH,  // a wrong option or set: print `warum` on stderr, status 2
        BERICHT, // --report: print the child's record (with `alle`, every child's)
        VERGESSEN, // --forget NAME: remove every row of the child `name`
        UEBERNEHMEN, // --import FILE...: add the rows of other devices' records
        BLATT,       // --worksheet FILE: write the set's worksheet as a PDF
    };
    Was was = DRILL;
    // The set of --tasks, when one was given.
    bool mit_plan = false;
    Plan plan;
    // The child of --learner, checked; "" when none was given: the login
    // name then.
    std::string name;
    // The child of --forget, checked.
    std::string vergessen;
    // Whether the answers are written to the record (not with --no-record).
    bool aufzeichnen = true;
    // --report --all: the overview of every child.
    bool alle = false;
    // --report --width N: the columns the report keeps within.
    unsigned spalten = 60;
    // --report --pdf FILE: the report on paper, in this file.
    std::string pdf;
    // The files of --import: the option's value and the arguments after it.
    std::vector<std::string> dateien;
    // --mistakes: the first series is made of the child's open mistakes
    // (with --worksheet: the sheet of them).
    bool fehler_ueben = false;
    // --practice: each series is drawn from what is due (the card box;
    // with --worksheet: the sheet of it).
    bool ueben = false;
    // --seconds N: within how many seconds an answer counts as known by
    // heart (1 to 20).
    unsigned sekunden = 3;
    // --worksheet FILE: where the sheet goes; --paper letter, --count N
    // (its tasks), --sheet N (its number; 0 for one drawn anew) and
    // --link ADDRESS (the site whose link to the set its QR code opens).
    std::string blatt_datei;
    bool letter = false;
    int anzahl = 30;
    unsigned blatt_nummer = 0;
    std::string link;
    // What is wrong, as one German line with the program's name in front.
    std::string warum;
};

// Reads the arguments argv[1] to argv[argc - 1].
Aufruf befehlszeile(int argc, const char* const* argv);

// The text of --help: usage, the options and the set code with examples.
std::string hilfe_text();

// The text of --version.
std::string version_text();
