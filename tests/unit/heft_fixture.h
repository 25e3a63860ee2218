// What the record's tests share: the small record of
// tests/unit/fixtures/heft.csv, and rows made in place.
#ifndef KOPFRECHNEN_HEFT_FIXTURE_H
#define KOPFRECHNEN_HEFT_FIXTURE_H

#include "heft.h"

#include <fstream>
#include <sstream>
#include <string>

// The fixture: Lea's three series on three days and Tom's one row, then a
// last row cut short.
inline std::string fixture()
{
    std::ifstream in(HEFT_FIXTURE, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::string KOPF = HEFT_KOPF;
// Why a file with the header "Datum;Punkte" is no record: its first column.
const char* const FREMD =
    "die Datei ist nicht das Heft von kopfrechnen (ihre 1. Spalte hei\u00dft \u201eDatum\u201c, im Heft \u201eZeit\u201c)";

// A row of the times table on the day of `zeit`, right where the answer is.
inline std::string row(const std::string& zeit, const std::string& name, const std::string& aufgabe, int ergebnis,
                       int antwort)
{
    return zeit + ";" + name + ";" + zeit.substr(0, 11) + "08:00:00;;m;1;" + aufgabe + ";" + std::to_string(ergebnis) + ";"
           + std::to_string(antwort) + ";" + (ergebnis == antwort ? "ja" : "nein") + ";2\r\n";
}

#endif
