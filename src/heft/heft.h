// The record (Heft): every judged answer of every child on this device, one
// row of heft.csv, a spreadsheet file that German spreadsheet programs open
// by a double click (UTF-8 with a byte-order mark, ';' between fields):
//
//   Zeit;Name;Serie;Plan;Taste;Nr;Aufgabe;Ergebnis;Antwort;richtig;Sekunden
//   2026-12-16 09:14:07;Lea;2026-12-16 09:13:40;a20o;a;3;12 + 5;17;17;ja;4
//
// Pure rules: rows written and read, names checked, the open mistakes, the
// report and the overview, a child's rows removed. Files are touched
// through datei.h; the drill calls sitzung.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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
    int erste = 0;      // the task: first number, operator, second number
    char zeichen = 0;   // '+', '-', 'x' or ':'
    int zweite = 0;
    int ergebnis = 0;   // the right result
    int antwort = 0;    // the number read
    bool richtig = false;
    long sekunden = 0;  // from the task shown to Enter
};

// The row as a line of the file, its line end ("\r\n") included.
std::string heft_zeile(const HeftZeile& z);

// The task as on the screen: "12 + 5".
std::string heft_aufgabe(const HeftZeile& z);

// Whether `inhalt` (a whole file) starts as the program's own file: the
// byte-order mark and the header row. An empty file is no file yet.
bool heft_eigene_datei(std::string_view inhalt);

// The rows of a whole file. A line that is no whole row (a last row cut
// short, a line that does not read) is left out; the others are read.
std::vector<HeftZeile> heft_lesen(std::string_view inhalt);

// The file without the rows of `name`: the header and every other row as
// it was. `entfernt` gets how many rows were left out.
std::string heft_ohne(std::string_view inhalt, std::string_view name, int& entfernt);

// Checks a child's name: 1 to 40 characters, letters (any UTF-8 letter),
// digits, blanks, '-' and '.', beginning with a letter or digit. Blanks at
// its ends are dropped first. Returns false with the reason in German.
bool heft_name_pruefen(std::string& name, std::string& fehler);

// A login name made into a child's name: what the rules refuse becomes
// '-', and "Kind" where nothing is left.
std::string heft_name_aus_login(std::string_view login);

// A task of the record: operator and the two numbers as shown.
struct HeftAufgabe {
    char zeichen = 0;
    int erste = 0;
    int zweite = 0;
    bool operator==(const HeftAufgabe& o) const
    {
        return zeichen == o.zeichen && erste == o.erste && zweite == o.zweite;
    }
};

// The open mistakes of `name`: tasks answered wrong and not answered right
// since, the latest first, each once, at most `hoechstens`.
std::vector<HeftAufgabe> heft_offene_fehler(const std::vector<HeftZeile>& zeilen, std::string_view name,
                                            std::size_t hoechstens);

// The report of `name` in German, lines of at most 60 columns (UTF-8,
// characters beyond ASCII counted once): a summary, one bar per practice
// day (the last 14), the times table as a grid, the ten tasks most often
// wrong, and the file's path `ort`. With `farben`, colour sequences mark
// right and wrong.
std::string heft_bericht(const std::vector<HeftZeile>& zeilen, std::string_view name, std::string_view ort,
                         bool farben);

// One line per child: series, share right, last day, open mistakes.
std::string heft_uebersicht(const std::vector<HeftZeile>& zeilen, std::string_view ort);
