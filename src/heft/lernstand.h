// What a child knows by heart (Lernstand): a level for every fact of the
// times table (Einmaleins) and of the additions up to 10 + 10
// (Einspluseins), from the tries the record holds, and when a task is due
// again (a card box). Pure rules: the report and the practice series call
// them.
//
// A fact is a x b (a row, b column, each 1 to 10); 3 x 7 and 7 x 3 are two
// facts, and a division c : b = a counts for a x b (21 : 7 for 3 x 7). In
// the Einspluseins a fact is a + b, and a subtraction c - b = a counts for
// a + b (13 - 5 for 8 + 5). A try counts for exactly one fact.
#pragma once

#include "aufgabe.h"

#include <array>
#include <cstdint>
#include <vector>

// A fact's level, from its tries in the order of their times:
enum class LernStufe {
    NEU,           // never tried
    ZULETZT_FALSCH, // the last try was wrong
    GEUEBT,        // tried, and neither of the two below
    SICHER,        // the last three tries right
    AUTOMATISIERT, // the last three right, each within the seconds, on two days or more
};
constexpr int LERN_STUFEN = 5;

// How many facts of a table stand at each level (by LernStufe).
using LernZahlen = std::array<int, LERN_STUFEN>;

// One try: its time (seconds since 2000) and place in the file, the
// seconds it took, whether it was right.
struct LernVersuch {
    std::uint32_t zeit = 0, stelle = 0;
    std::uint32_t sekunden = 0;
    bool richtig = false;
};


// The seconds within which an answer counts as known by heart, unless
// --seconds says otherwise.
constexpr unsigned LERN_SEKUNDEN = 3;


// The latest three tries of a fact, by time (and place, within a second).
struct LernFakt {
    LernVersuch letzte[3]; // the latest first
    int versuche = 0;
    void dazu(const LernVersuch& v);
};

// The level of a fact, answers within `sekunden` counting as quick.
LernStufe lern_stufe(const LernFakt& f, unsigned sekunden);

// The facts there are in table `tafel`, as (a, b): of a grid every a x b
// from 1 x 1 to 10 x 10; of the remainder's table each divisor a from 2
// to 10 with each dividend b up to 100 that leaves a remainder and a
// quotient from 1 to 10.
struct LernPaar {
    int a, b;
};
const std::vector<LernPaar>& lern_fakten(int tafel);

// The facts of a child, of every table, each table made at its first
// fact.
struct Lernstand {
    std::vector<LernFakt> fakten[LERN_TAFELN];
    void dazu(const Aufgabe& aufgabe, const LernVersuch& v);
    // The fact a x b (or a + b; a divisor and a dividend) of table
    // `tafel`, or null where it was never tried.
    const LernFakt* fakt(int tafel, int a, int b) const;
    // Whether any fact of the table was tried.
    bool geuebt(int tafel) const;
    // How many facts of the table stand at each level; with `nur_a` 1 or
    // more, of those whose a is that one (a divisor's line).
    LernZahlen zahlen(int tafel, unsigned sekunden, int nur_a = 0) const;
    // Whether a try of the table had an answer of three or more digits
    // (which are given a second more).
    bool lang[LERN_TAFELN] = {};
};

// The seconds a try of `aufgabe` took, as the Lernstand counts them: an
// answer of three or more digits takes longer to type, so it is given a
// second more.
std::uint32_t lern_sekunden(const Aufgabe& aufgabe, long sekunden);

// After how many days a task answered right is due again, by how many
// days in a row it was answered right: 1, 3, 7, 14, 30, one for each
// compartment of the card box.
constexpr int LERN_FAECHER = 5;
extern const int LERN_PAUSEN[LERN_FAECHER];

// A task's place in the card box, from all its tries (in any order).
struct LernKarte {
    bool offen = false;        // the last try was wrong
    std::uint32_t zuletzt = 0; // the last try's time and place
    std::uint32_t stelle = 0;
    int tage_richtig = 0;      // days in a row answered right, to the last try
    int faellig = 0;           // the day (since 2000) it is due again
    LernStufe stufe = LernStufe::NEU;
};
LernKarte lern_karte(std::vector<LernVersuch> versuche, unsigned sekunden);
