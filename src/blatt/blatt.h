// The worksheet (Arbeitsblatt): a set's tasks on paper, as a PDF of two
// pages, the tasks with room for the answers and their answer key
// (Lösungen) in the same places. A sheet's number draws its tasks, so that
// the same number, code and count make the same sheet again, byte for
// byte, on every platform.
//
// Pure: the tasks, the places and the key in, the PDF's bytes out. The
// platforms only write the file. The PDF uses the standard fonts
// Helvetica and Helvetica-Bold, which every PDF reader has, in their
// Windows encoding (German letters as they are), so the file carries no
// font and its text copies out right.
#pragma once

#include "plan.h"

#include <string>
#include <vector>

// The counts a sheet may have, and its default.
constexpr int BLATT_MIN = 10;
constexpr int BLATT_MAX = 60;
constexpr int BLATT_STANDARD = 30;
// The sheet numbers.
constexpr unsigned BLATT_NUMMER_MAX = 9999;

// The `anzahl` tasks of sheet `nummer`: drawn from `plan` as the key g
// draws a series (the set's operations mixed, the standard drill's four
// where it has no rules), with no task twice while its rule has others
// left, each in its form: the number asked for is the one the child
// writes.
std::vector<Aufgabe> blatt_aufgaben(const Plan& plan, unsigned nummer, int anzahl);

// What a sheet shows.
struct Blatt {
    unsigned nummer = 1;
    // The set in words as the menu says it ("Plan: plus bis 20, ..."),
    // and its code; "" for the standard drill.
    std::string beschreibung;
    std::string code;
    std::vector<Aufgabe> aufgaben;
    // US Letter instead of A4.
    bool letter = false;
    // The address a QR code on the sheet opens (the set's link), or "".
    std::string link;
    // The child's name in the head, or "" for a line to write it on.
    std::string name;
    // For a sheet of a child's own ("Lea: offene Fehler"): what it is, in
    // the set's words' place, and its date ("18.12.2026"); "" otherwise.
    std::string titel, datum;
};

// Sheet `nummer` of `anzahl` tasks of `plan` (null: the standard drill's
// mix), with its words, its code and, where `seite` (the web edition's
// address) is given, the QR code of the set's link on it (the standard
// drill's link with #aufgaben=standard), and the child's `name` where one
// is given.
Blatt blatt_machen(const Plan* plan, unsigned nummer, int anzahl, bool letter, const std::string& seite,
                   const std::string& name = "");

// How every PDF begins: a worksheet replaces only a file that begins so.
constexpr const char* BLATT_PDF_ANFANG = "%PDF-";

// The sheet as a PDF: page 1 the head (name, date, the set, its code,
// the sheet's number) and the tasks, page 2 the answer key.
std::string blatt_pdf(const Blatt& blatt);
// Sheets in one PDF, a class set: each sheet's tasks, in order, then each
// sheet's key in the same order.
std::string blatt_pdf(const std::vector<Blatt>& blaetter);
