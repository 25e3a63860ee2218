// Task sets: a short code that a teacher or parent writes to fit the tasks
// to the child ("a20o,m2.5.10"), and the draw of tasks from it.
//
// A code is rules separated by commas, at most one per operation:
//   aN   additions whose sum is at most N (10 to 100), both numbers >= 1
//   sN   subtractions whose first number is at most N, the second >= 1,
//        never a negative result
//   mR   multiplications of the times-table rows R (1 to 20), the other
//        factor 1 to 10, the row's number on either side
//   dR   divisions by the rows R, the quotient 1 to 10, always even
// N may be followed by o (no digit carries or borrows) or u (every task
// carries or borrows). Rows are numbers separated by '.', or ranges such
// as 3-6, mixed: m3-4.9. After any rule, p asks for one of the task's
// three numbers at random (7 + _ = 12, _ x 4 = 12); after aN, e alone asks
// x + _ = N and z alone x + _ = the next ten within N (Ergänzen).
//
// Pure rules: no screen, no file, no clock. The drill calls them.
#pragma once

#include "aufgabe.h"

#include <functional>
#include <array>
#include <random>
#include <unordered_map>
#include <set>
#include <string>
#include <string_view>
#include <vector>


// One rule of a set: an operation and what its tasks may be.
struct PlanRegel {
    short art = 0;          // the operation
    char sorte = 0;         // m, d: 0 the times table, 'z' with tens
                            // numbers (10 to 100); d: 'r' with remainder
    int bis = 0;            // a, s: the largest sum or first number (10
                            // to 100, or whole hundreds to 1000)
    char uebergang = 0;     // a, s: 0 (any), 'o' (none) or 'u' (always)
    char form = 0;          // 0 the result asked; 'p' any of the three
                            // numbers (eine Zahl fehlt); a: 'e' x + _ = N,
                            // 'z' and 'h' x + _ = the next ten or hundred
                            // (Ergänzen)
    bool reihe[21] = {};    // m, d: the rows 1 to 20 chosen
};

// A parsed set: its rules in the order a, s, m, d, an operation's times
// table before its tens numbers and its remainder.
struct Plan {
    std::vector<PlanRegel> regeln;
    // Whether the set has a rule for operation `art`.
    bool hat(short art) const;
};

// Parses `code`. Letters may be upper or lower case, and blanks around a
// rule are ignored. On success fills `plan` and returns true; otherwise
// returns false and `warum` says in German which part is at fault and what
// would be right.
bool plan_lesen(std::string_view code, Plan& plan, std::string& warum);

// `text` in German quotation marks, for a message that names it: a control
// character in it shows as '?', so that the message never moves the cursor
// or starts a control sequence.
std::string plan_zitiert(std::string_view text);

// The set written as its code in one form: rules in the order a, s, m, d,
// rows ascending, three or more rows in a run as a range ("m1-10,d2.5").
std::string plan_code(const Plan& plan);

// The set in German words for the menu, such as
// "Plan: plus bis 20 ohne Übergang, Einmaleins 2, 5, 10" (UTF-8).
std::string plan_beschreibung(const Plan& plan);

// The same words in phrases, one a rule, all but the last ending in its
// comma: "Plan: plus bis 20 ohne Übergang,", "Einmaleins 2, 5, 10".
std::vector<std::string> plan_teile(const Plan& plan);


// Every task that operation `z` can give under `plan`, each in the forms
// its rule asks (a rule with p each task three times, once for each of
// its numbers asked): the set's rule, or
// the standard drill's (numbers 1 to 50 for + and -, 1 to 10 for x and :)
// where the set has none. Each task once.
std::vector<Aufgabe> plan_aufgaben(const Plan& plan, short z);

// Draws tasks from a set. Within a series (and on a worksheet) no fact
// comes twice while the operations drawn from have facts left that have
// not come (a fact as aufgabe_fakt() counts it: 7 x 5, _ x 5 = 35 and
// 35 : 5 are one), and no task twice while there are tasks left that have
// not come; a rule with fewer than ten goes through all of them before it
// repeats one, and never repeats the task just shown.
struct PlanZiehung {
    Plan plan;
    std::mt19937 zufall;
    std::vector<Aufgabe> aufgaben[RECHENART_ENDE]; // every task of each operation
    std::vector<long long> fakt[RECHENART_ENDE];   // the fact of each
    std::vector<int> offen[RECHENART_ENDE];        // those not drawn yet in the series
    std::set<long long> fakten;                    // the facts that have come in the series
    Aufgabe letzte;                                // the task drawn last
    // The widest number each rule's tasks have at each place (digits), and
    // the rule of each task.
    std::vector<std::array<int, 4>> breiten;
    std::unordered_map<AufgabeNummer, int> regel_von;
};

// How many places the gap of `aufgabe` at `stelle` (the number asked for
// where it is -1) has on the screen: the digits that the number can have
// within its rule.
int plan_luecke(const PlanZiehung& ziehung, const Aufgabe& aufgabe, int stelle = -1);

// The digits of the widest number at `stelle` of any task the set can
// give, for the columns of the task rows.
int plan_breite(const PlanZiehung& ziehung, int stelle);

// Starts drawing from `plan` with the generator seeded once by `seed`.
void plan_ziehung_starten(PlanZiehung& ziehung, const Plan& plan, unsigned seed);

// A new series: every task may come again.
void plan_neue_serie(PlanZiehung& ziehung);

// The next task for menu key `taste`: a, s, m or d give that operation, g
// one of the operations the set has rules for (all four for a set without
// rules).
Aufgabe plan_ziehen(PlanZiehung& ziehung, char taste);

// The next task of one of the operations whose codes `arten` marks, mixed
// as with the key g.
Aufgabe plan_ziehen_unter(PlanZiehung& ziehung, const bool arten[RECHENART_ENDE]);

// Counts `aufgabe`, shown in this series from elsewhere (a mistake made
// before), as drawn: it does not come again in the series.
void plan_gezeigt(PlanZiehung& ziehung, const Aufgabe& aufgabe);

// Where a task stands for a practice series, as the child's record says.
struct PlanStand {
    enum Art {
        OFFEN,   // an open mistake: the latest (the largest `ordnung`) first
        FAELLIG, // due again: the longest due (the smallest) first
        NEU,     // never tried: in the generator's order
        GESEHEN, // tried, not due: the one unseen longest (the smallest) first
        GEKONNT, // known by heart and not due: only when nothing else is left
    } art = NEU;
    long long ordnung = 0;
};

// The `anzahl` tasks of a practice series for menu key `taste` (a, s, m,
// d, or g for the set's operations), from every task the key allows, by
// `stand`: the open mistakes, then the tasks due, then new ones, then those
// unseen longest; none twice, and with g no two of one operation one after
// the other where others are left.
std::vector<Aufgabe> plan_uebung(PlanZiehung& ziehung, char taste,
                                     const std::function<PlanStand(const Aufgabe&)>& stand, std::size_t anzahl = 10);
