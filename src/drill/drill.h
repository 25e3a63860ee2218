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

// The clock the generator is seeded from, in whole seconds. Reads the
// calendar time; tests put a clock of their own here.
extern std::time_t (*uhr)();

// Draws the tasks from `plan` from now on, with a generator seeded once
// here, instead of the standard drill's draws.
void plan_vorgeben(const Plan& plan);

// The set the tasks are drawn from, or null for the standard drill.
const Plan* vorgegebener_plan();

// The tasks of the first series, key 'f' (the child's open mistakes, at
// most ten): filled up to ten with tasks of their operations, drawn as a
// set draws them (from the set given, else by the standard rules).
void fehler_vorgeben(const std::vector<PlanAufgabe>& aufgaben);

// Practice series (--practice): each series of the keys a, s, m, d and g
// is drawn from the tasks the key allows by where each stands in the
// child's record, as `stand` says (plan_uebung()).
void ueben_vorgeben(std::function<PlanStand(const PlanAufgabe&)> stand);

// Starts a new series, for the key in T: with a set, every task may come
// again; in practice series, its tasks are chosen.
void serie_beginnen();

// Sets up the task for menu key T: draws the operation code into z (fixed by
// a, s, m, d; drawn for g), the upper bound into limit and the two operands,
// then puts a subtraction's larger operand first and turns a division's
// first operand into the dividend. With a set, with T 'f' (the mistakes),
// or in practice series, the task is drawn from it instead, and `limit` is
// the largest number the task shows.
void neue_aufgabe(int operand[2], int& limit);

// The operator text of operation code z, such as " + ".
const char* rechenzeichen();

// The right answer to the task with operation code z and these operands.
int erwartet(const int operand[2]);

// Writes the rating for `richtig` right answers below the task rows and
// waits for a key.
void Bewertung(short richtig);
