// The arithmetic drill: its program-wide state and the rules of a task.
#pragma once

#include "plan.h"

#include <ctime>
#include <functional>
#include <vector>

// Drill state, program-wide and zero at start.
extern int i;       // index (0, 1) of the operand being drawn
extern int a;       // the number about to be placed by posxy
extern int Res;     // the typed answer; briefly the dividend of a division
extern int temp;    // swap space for the subtraction operands
extern short z;     // operation code: 1 +, 2 -, 3 x, 4 :
extern short k;     // number of the current task, 1 to 10; also its row
extern short f;     // wrong answers in the current series
extern short r;     // right answers in the current series
extern char c;      // the key that closed the rating screen
extern char T;      // the last menu key; 'e' also once input has ended

// The columns of a series row, as posxy() takes them: the column just
// after a number placed right-aligned, or where a text starts.
enum : short {
    SPALTE_NR = 4,        // the task number ends in column 3
    SPALTE_ERSTE = 15,    // the first number ends in 14, the sign from 15
    SPALTE_ZWEITE = 20,   // the second number ends in 19, " = " from 20
    SPALTE_LEEREN = 22,   // blanked after Enter, seven columns
    SPALTE_ANTWORT = 23,  // the answer is typed from here
    SPALTE_ERGEBNIS = 26, // the answer shown again, a gap task's result: end in 25
    SPALTE_SEHR_GUT = 30, // the verdicts
    SPALTE_FALSCH = 55,
};

// The columns of a series row of the series now: where each place's
// number ends (the column after it, as posxy() takes it: ERSTE, ZWEITE,
// ERGEBNIS, REST), where a result is typed, and the columns blanked after
// Enter. The standard drill's, and every set's to 100, are the SPALTE_
// columns; a set with larger numbers widens its columns for them, so that
// every number stands right-aligned in its column.
struct Zeilenspalten {
    short stelle[4];
    short antwort, leeren, leeren_breit;
};
Zeilenspalten zeilenspalten();

// The clock the generator is seeded from, in whole seconds. Reads the
// calendar time; tests put a clock of their own here.
extern std::time_t (*uhr)();
// A finer clock, which a set's draws are seeded from besides, so that a
// run started within the same second as another draws otherwise: the
// steady clock's ticks; the fuzzer puts a fixed one here.
extern unsigned long long (*feine_uhr)();

// Draws the tasks from `plan` from now on, with a generator seeded once
// here, instead of the standard drill's draws.
void plan_vorgeben(const Plan& plan);

// The set the tasks are drawn from, or null for the standard drill.
const Plan* vorgegebener_plan();

// The tasks of the first series, key 'f' (the child's open mistakes, at
// most ten): filled up to ten with tasks of their operations, drawn as a
// set draws them (from the set given, else by the standard rules).
void fehler_vorgeben(const std::vector<Aufgabe>& aufgaben);

// Practice series (--practice): each series of the keys a, s, m, d and g
// is drawn from the tasks the key allows by where each stands in the
// child's record, as `stand` says (plan_uebung()).
void ueben_vorgeben(std::function<PlanStand(const Aufgabe&)> stand);

// Whether the series now is one of practice (--practice) or of the
// mistakes: a wrong answer is followed by the right one, typed once.
bool serie_uebt();

// Starts a new series, for the key in T: with a set, every task may come
// again; in practice series, its tasks are chosen.
void serie_beginnen();

// Sets up the task for menu key T: draws the operation code into z (fixed by
// a, s, m, d; drawn for g), the upper bound into limit and the two operands,
// then puts a subtraction's larger operand first and turns a division's
// first operand into the dividend. With a set, with T 'f' (the mistakes),
// or in practice series, the task is drawn from it instead, and `limit` is
// the largest number the task shows. Returns the task with the number it
// asks for: the result, or with a set's missing-number forms another.
Aufgabe neue_aufgabe(int operand[2], int& limit);

// How many places the gap of `aufgabe` at `stelle` (the number asked
// for where -1) has on the screen.
int luecke(const Aufgabe& aufgabe, int stelle = -1);

// Writes the rating for `richtig` right answers below the task rows and
// waits for a key.
void Bewertung(short richtig);

// Tells a page that reads the drill aloud what the screen now says, as a
// JSON object through con_tell: {"was": what it is, its fields}:
//   "menue"      plan (the set in words, "" for none), hinweis (the menu's
//                note, such as "Keine offenen Fehler", or "")
//   "aufgabe"    nr (1 to 10), text (the task as said: "7 plus wie viel
//                ist 12"), rest (true where a remainder is asked too)
//   "urteil"     nr, richtig (true for "sehr gut")
//   "richtig"    nr, text (the task solved, to be copied after "falsch")
//   "bewertung"  note ("5.5"), bravo, richtig, falsch
//   "ende"       the farewell
// `felder` are the fields as JSON ("\"nr\":3,...").
void erzaehlen(const char* was, const std::string& felder = "");
