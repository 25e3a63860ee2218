// A task and the four operations: the one task type and the one table of
// the operations that the set code, the drill's rows, the record, the
// Lernstand, the mistakes, the practice series and the worksheet all read.
// The lowest room: it depends on nothing.
//
// A task holds its operation and its two numbers as the drill shows them
// (a division's first number its dividend), and which of its three
// numbers the child is asked for: the result, as in the standard drill, or
// in the missing-number form (Platzhalter) the first or the second number,
// such as 7 + _ = 12.
#pragma once

#include <string>
#include <string_view>

// The operations, by their code (the drill's `z`).
enum : short { PLUS = 1, MINUS = 2, MAL = 3, GETEILT = 4 };

// What an operation is, by its code (index 0: none): its letter in a set's
// code and on the menu, its sign in a task as shown and in the record, its
// text between the numbers on the screen, its word in the set's words, and
// the operation whose facts it practises: its own, or for minus and
// divided the one it undoes (13 - 5 practises 8 + 5, 21 : 7 3 x 7).
struct Rechenart {
    char buchstabe;
    char zeichen;
    const char* text;
    const char* wort;
    short grundart;
};
extern const Rechenart RECHENARTEN[5];

// The operation of a letter (a, s, m, d, either case) or a sign (+, -, x,
// :), or 0 for none.
short rechenart_buchstabe(char buchstabe);
short rechenart_zeichen(char zeichen);

// The three places of a task: the first number, the second, the result.
enum : int { ERSTE = 0, ZWEITE = 1, ERGEBNIS = 2 };

struct Aufgabe {
    short art = 0;
    int erste = 0;
    int zweite = 0;
    int gefragt = ERGEBNIS;

    // The result: first plus, minus, times or divided by second (an
    // integer quotient; 0 for a division by 0).
    int ergebnis() const;
    // The number at a place (ERSTE, ZWEITE, ERGEBNIS).
    int zahl(int stelle) const;
    // The answer it expects: the number asked for.
    int erwartet() const { return zahl(gefragt); }
    char zeichen() const { return RECHENARTEN[art >= 1 && art <= 4 ? art : 0].zeichen; }
    bool operator==(const Aufgabe& o) const
    {
        return art == o.art && erste == o.erste && zweite == o.zweite && gefragt == o.gefragt;
    }
    bool operator!=(const Aufgabe& o) const { return !(*this == o); }
};

// The task as the record writes it: "12 + 5" where the result is asked,
// the known numbers and "_" for the asked one otherwise ("7 + _ = 12",
// "_ x 4 = 12").
std::string aufgabe_text(const Aufgabe& aufgabe);

// Reads a task as aufgabe_text() writes it, with `antwort` the number
// asked for (the record's Ergebnis), and checks that it adds up; false
// where it is none.
bool aufgabe_lesen(std::string_view text, int antwort, Aufgabe& aufgabe);
