// A task and the four operations: the one task type and the one table of
// the operations that the menu, the set code, the drill's rows, the record,
// the Lernstand, the mistakes, the practice series, the worksheet and the
// web page all read. The lowest room: it depends on nothing.
//
// To add a property of an operation, add a field to Rechenart and fill it
// in each row of RECHENARTEN; every use reads it from there.
//
// A task holds its operation and its two numbers as the drill shows them
// (a division's first number its dividend), and which of its three
// numbers the child is asked for: the result, as in the standard drill, or
// in the missing-number form (Platzhalter) the first or the second number,
// such as 7 + _ = 12.
#pragma once

#include <string>
#include <string_view>

// The operations, by their code (the drill's `z`). Arrays indexed by a
// code are RECHENART_ENDE long; index 0 is no operation.
enum : short { PLUS = 1, MINUS = 2, MAL = 3, GETEILT = 4, RECHENART_ENDE = 5 };

// The tables of facts that the Lernstand counts. The first three are
// 10 x 10 grids, a fact a x b (or a + b), row a and column b from 1 to
// 10: the times table, the additions to 10 + 10, and the times table with
// tens numbers, a task counted with the zero taken away (60 x 4 and 6 x 40
// for 6 · 4). The last is division with remainder, a fact the divisor a
// (2 to 10) and the dividend b (1 to 100).
enum : int { LERN_EINMALEINS = 0, LERN_EINSPLUSEINS = 1, LERN_ZEHNER = 2, LERN_REST = 3, LERN_TAFELN = 4 };

// What an operation is, by its code.
struct Rechenart {
    // Its menu key, also its letter in a set's code (a, s, m, d), its row
    // on the menu and its text there (24 columns from column 25), and its
    // name as the keypad shows it and a voice says it.
    char buchstabe;
    short menue_zeile;
    const char* menue;
    const char* name;
    // Its name in syllables, where a narrow key may break it: "Ad-di-ti-on".
    const char* silben;
    // Its sign in a task as the record writes it (+ - x :), its text
    // between the numbers on the screen (" + "), on paper (UTF-8: the
    // German school's "·" for times) and aloud ("geteilt durch").
    char zeichen;
    const char* text;
    const char* papier;
    const char* gesprochen;
    // Its word in a set's messages and words ("plus", "geteilt"), and
    // for a rule of rows the words before the rows in the set's words
    // ("Einmaleins", "geteilt durch"); null for a rule of a bound.
    const char* wort;
    const char* reihen_wort;
    // Whether its rule takes rows of the times table (m, d) or a bound
    // (a, s), and the standard drill's rule: the numbers 1 to `standard`
    // (the drill's `limit`), or the rows 1 to `standard`.
    bool reihen;
    int standard;
    // The operation whose facts it practises: its own, or for minus and
    // divided the one it undoes (13 - 5 practises 8 + 5, 21 : 7 3 x 7),
    // and the Lernstand's table of those facts.
    short grundart;
    int tafel;
};
extern const Rechenart RECHENARTEN[RECHENART_ENDE];

// The menu's keys beside the operations' letters, which the record's
// Taste column also holds: the mixed series, the end, and (no menu key)
// the series of the child's open mistakes.
constexpr char TASTE_GEMISCHT = 'g';
constexpr char TASTE_ENDE = 'e';
constexpr char TASTE_FEHLER = 'f';

// The row of operation `art`, or the empty row 0 for a code that is none.
const Rechenart& rechenart(short art);

// The operation of a letter (a, s, m, d, either case) or a sign (+, -, x,
// :), or 0 for none.
short rechenart_buchstabe(char buchstabe);
short rechenart_zeichen(char zeichen);

// What a table of the Lernstand is: its name, its legend in the parts a
// narrow line may wrap between ("Zeile mal Spalte;", "21 : 7 zählt", "für
// 3 x 7"), and whether it is a 10 x 10 grid (else a line per divisor).
struct LernTafel {
    const char* name;
    const char* legende[3];
    bool raster;
};
extern const LernTafel LERN_TAFEL[LERN_TAFELN];

// The places of a task: the first number, the second, the result, and a
// division's remainder.
enum : int { ERSTE = 0, ZWEITE = 1, ERGEBNIS = 2, REST = 3 };

struct Aufgabe {
    short art = 0;
    int erste = 0;
    int zweite = 0;
    int gefragt = ERGEBNIS;
    // A division with remainder: the result and the remainder asked,
    // 38 : 5 = 7 R 3.
    bool mit_rest = false;

    // The result: first plus, minus, times or divided by second (an
    // integer quotient; 0 for a division by 0).
    int ergebnis() const;
    // The number at a place (ERSTE, ZWEITE, ERGEBNIS, REST).
    int zahl(int stelle) const;
    // The answer it expects: the number asked for, and with a remainder
    // the remainder besides.
    int erwartet() const { return zahl(gefragt); }
    int erwartet_rest() const { return mit_rest ? zahl(REST) : -1; }
    // Whether `antwort` (and `rest`, for a division with remainder) is
    // the right answer: a remainder as large as the divisor or larger is
    // not.
    bool richtig(int antwort, int rest = -1) const
    {
        return antwort == erwartet() && (!mit_rest || rest == erwartet_rest());
    }
    char zeichen() const { return rechenart(art).zeichen; }
    bool operator==(const Aufgabe& o) const
    {
        return art == o.art && erste == o.erste && zweite == o.zweite && gefragt == o.gefragt && mit_rest == o.mit_rest;
    }
    bool operator!=(const Aufgabe& o) const { return !(*this == o); }
};

// One part of a task as every format writes it, in order: the first
// number, the operation's sign, the second number, "=", the result, and
// for a division with remainder "R" and the remainder.
struct Teil {
    enum Art { ZAHL, ZEICHEN, GLEICH, R } art = ZAHL;
    int stelle = ERSTE;   // a number's place
    int zahl = 0;         // the number there
    bool gefragt = false; // whether it is the one asked for
};

// Calls `teil(const Teil&)` for each part of `aufgabe`, in order. The
// record, the report, the series row, the worksheet and the spoken task
// each write the parts in their own way.
template <typename F>
void aufgabe_teile(const Aufgabe& aufgabe, F teil)
{
    auto zahl = [&](int stelle) {
        Teil t;
        t.stelle = stelle;
        t.zahl = aufgabe.zahl(stelle);
        t.gefragt = stelle == aufgabe.gefragt;
        teil(t);
    };
    auto zeichen = [&](Teil::Art art) {
        Teil t;
        t.art = art;
        teil(t);
    };
    zahl(ERSTE);
    zeichen(Teil::ZEICHEN);
    zahl(ZWEITE);
    zeichen(Teil::GLEICH);
    zahl(ERGEBNIS);
    if (aufgabe.mit_rest) {
        zeichen(Teil::R);
        Teil t;
        t.stelle = REST;
        t.zahl = aufgabe.zahl(REST);
        t.gefragt = true;
        teil(t);
    }
}

// The task said aloud, as a voice reads it to a child: "7 plus 5", "7
// plus wie viel ist 12", "38 geteilt durch 5 ist wie viel Rest wie viel".
std::string aufgabe_gesprochen(const Aufgabe& aufgabe);

// The task with its right answer said aloud: "7 mal 8 ist 56", "38
// geteilt durch 5 ist 7 Rest 3".
std::string aufgabe_geloest(const Aufgabe& aufgabe);

// The fact that a task counts for, whichever of its numbers was asked: its
// table, row and column (1 to 10); false for a task that counts for none.
// A division c : b = a counts for a x b, a subtraction c - b = a for a + b;
// a task with a tens number counts in the tens table with the zero taken
// away (60 x 4 and 6 x 40 for 6 x 4, 280 : 40 = 7 for 7 x 4); a division
// with remainder in the remainder's table, as its divisor and dividend.
bool lern_fakt(const Aufgabe& aufgabe, int& tafel, int& a, int& b);

// The task's fact as one number, the same for every form of one fact
// (7 x 5, _ x 5 = 35 and 35 : 5; 8 + 5 and 13 - 5), so that a series or a
// sheet asks a fact once. A task that counts for no fact of the Lernstand
// is a fact of its own, in whichever form: 37 + 25 and 37 + _ = 62.
long long aufgabe_fakt(const Aufgabe& aufgabe);

// A task as one number: its operation, the place asked for and its two
// numbers (28 bits each), so that a task in another form is another task.
// No task is AUFGABE_KEINE (~0).
using AufgabeNummer = unsigned long long;
constexpr AufgabeNummer AUFGABE_KEINE = ~AufgabeNummer{0};
AufgabeNummer aufgabe_nummer(const Aufgabe& aufgabe);
Aufgabe aufgabe_aus_nummer(AufgabeNummer nummer);

// The task as the record writes it: "12 + 5" where the result is asked
// (a division with remainder too, "38 : 5"), the known numbers and "_"
// for the asked one otherwise ("7 + _ = 12", "_ x 4 = 12").
std::string aufgabe_text(const Aufgabe& aufgabe);

// Reads a task as aufgabe_text() writes it, with `antwort` the number
// asked for (the record's Ergebnis), and with `rest` 0 or more the
// remainder besides ("7 R 3"), and checks that it adds up; false where it
// is none.
bool aufgabe_lesen(std::string_view text, int antwort, Aufgabe& aufgabe, int rest = -1);
