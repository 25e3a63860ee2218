// The record's row (Zeile): one judged answer, as a line of heft.csv
//
//   Zeit;Name;Serie;Plan;Taste;Nr;Aufgabe;Ergebnis;Antwort;richtig;Sekunden
//   2026-12-16 09:14:07;Lea;2026-12-16 09:13:40;a20o;a;3;12 + 5;17;17;ja;4
//
// written and read back, the file's header, the times of a row, and the
// rules of a child's name. Pure.
#pragma once

#include "aufgabe.h"
#include <cstdint>
#include <string>
#include <string_view>

// What a new file starts with: the byte-order mark and the header row.
extern const char HEFT_KOPF[];

// One judged answer.
struct HeftZeile {
    std::string zeit;   // local time of the answer, "YYYY-MM-DD HH:MM:SS"
    std::string name;   // the child
    std::string serie;  // local start time of its series, as zeit
    std::string plan;   // the set's code, empty for the standard drill
    char taste = 0;     // a, s, m, d, g, or f for a mistakes series
    int nr = 0;         // 1 to 10
    Aufgabe aufgabe;    // the task, in the form the child saw it
    int ergebnis = 0;   // the right answer: the number asked for
    int antwort = 0;    // the number read
    // A division with remainder: the right remainder, and the one read
    // (written with the result, "7 R 3"); -1 for any other task.
    int ergebnis_rest = -1;
    int antwort_rest = -1;
    bool richtig = false;
    long sekunden = 0;  // from the task shown to Enter
};

// The row as a line of the file, its line end ("\r\n") included.
std::string heft_zeile(const HeftZeile& z);

// The task as the record writes it: "12 + 5", "7 + _ = 12".
std::string heft_aufgabe(const HeftZeile& z);

// Whether `inhalt` (a whole file, or its start) starts as the program's
// own file: the header row, with or without the byte-order mark before it
// (a spreadsheet that saved the file again may have dropped it). An empty
// file is no file yet.
bool heft_eigene_datei(std::string_view inhalt);

// Why a file that starts with `inhalt` is not the program's record, in
// German, naming the column that differs ("die Datei ist nicht das Heft
// von kopfrechnen (ihre 1. Spalte heißt „Datum“, im Heft „Zeit“)"); "" where
// it is.
std::string heft_kopf_warum(std::string_view inhalt);

// Reads `zeile` (one line without its line end) as a row; false where it
// is none.
bool heft_zeile_lesen(std::string_view zeile, HeftZeile& z);

// A time "YYYY-MM-DD HH:MM:SS" as the number YYYYMMDDHHMMSS, which orders
// as the time does.
std::int64_t heft_zeitpunkt(std::string_view zeit);

// The time YYYYMMDDHHMMSS as seconds since 2000-01-01 00:00:00 (0 before),
// which fit 32 bits until 2136: the same order in half the room.
std::uint32_t heft_sekunde(std::int64_t zeitpunkt);

// Checks a child's name: 1 to 40 characters, letters (any UTF-8 letter),
// digits, blanks, '-' and '.', beginning with a letter or digit. Blanks at
// its ends are dropped first. Returns false with the reason in German.
bool heft_name_pruefen(std::string& name, std::string& warum);

// A name's letters as a German dictionary orders them (DIN 5007): ä with
// a, ö with o, ü with u, ß as ss, capitals with small letters; names
// ordered by them are in a dictionary's order.
std::string heft_name_schluessel(std::string_view name);

// A login name made into a child's name: what the rules refuse becomes
// '-', and "Kind" where nothing is left.
std::string heft_name_aus_login(std::string_view login);
