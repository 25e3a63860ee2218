// The record of this session, as the drill keeps it: who practises, each
// answer written to the record as it is judged, and what to tell once the
// drill has ended when that could not be done.
#pragma once

#include "heft.h"
#include "plan.h"

#include <string>
#include <vector>

// Today's date as a German reads it: "18.12.2026".
std::string heft_heute();

// The child's name where none is given: the login name, made fit.
std::string heft_standardname();

// Starts the session's record for the child `name`, under the set `plan`
// (its code, "" for the standard drill). Without `schreiben` nothing is
// written (--no-record).
void heft_sitzung(const std::string& name, const std::string& plan, bool schreiben);

// A series starts, chosen with menu key `taste` ('f': mistakes).
void heft_serie(char taste);

// The task now shown waits for its answer.
void heft_gezeigt();

// Task `nr` of the series is judged: the task in the form shown, the
// answer read (with a remainder, `rest`; else -1) and whether it was
// right. Writes the row.
void heft_antwort(int nr, const Aufgabe& aufgabe, int antwort, int rest, bool richtig);

// After the farewell: why the record could not be written, for standard
// error, or "" when all went well.
std::string heft_meldung();

// For the next menu: that a row could not be written since the last menu,
// and why, in German ("Heft nicht gespeichert: kein Platz mehr auf dem
// Datenträger"), or "" when every row was kept.
std::string heft_hinweis();

// The child's open mistakes from the record, the latest first, at most ten
// (none where the record cannot be read).
std::vector<Aufgabe> heft_fehler(const std::string& name);

// The children of the record with their open mistakes, the latest first,
// at most `hoechstens` each: every child's in a German dictionary's order,
// or where `name` is given, hers alone. False, with the reason for standard
// error in `warum`, where the record cannot be read.
bool heft_fehler_der_kinder(const std::string& name, std::size_t hoechstens,
                            std::vector<std::pair<std::string, std::vector<Aufgabe>>>& kinder, std::string& warum);

// --report: the report of `name`, or with `alle` the overview of every
// child, for standard output within `spalten` columns, answers within
// `sekunden` counting as known by heart; or, where the record cannot be read, the reason for standard
// error in `warum`.
bool heft_bericht_holen(const std::string& name, bool alle, bool farben, unsigned sekunden, unsigned spalten,
                        std::string& text, std::string& warum);

// --practice: reads the child's record once, every try of each task, for
// the practice series; the rows of this session join it as they are
// written. Answers within `sekunden` count as known by heart.
void heft_ueben(const std::string& name, unsigned sekunden);

// Where a task stands in the card box of the child's record: its kind,
// and for OFFEN, GESEHEN and GEKONNT the last try's time and place (one
// number, in their order), for FAELLIG the day it fell due.
PlanStand heft_uebung(const Aufgabe& aufgabe);

// --forget: removes every row of `name`; `text` says how many, for
// standard output, or `warum` why nothing was removed.
bool heft_vergessen(const std::string& name, std::string& text, std::string& warum);

// --import: adds the rows of the records `dateien` (other devices'
// heft.csv) that are not in this one yet; `text` says, per file, how many
// rows came and how many were there already, or `warum` why nothing was
// changed (a file that is no record, cannot be read or is not there).
bool heft_uebernehmen(const std::vector<std::string>& dateien, std::string& text, std::string& warum);
