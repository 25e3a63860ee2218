// A task's numbers, its parts and its text in the record, and the table of
// the operations.
#include "aufgabe.h"

// Rows stand in code order, so a code indexes its own row; row 0 is all zero and empty, the row
// rechenart() falls back to, and its zero letter and sign never match a lookup, since the lookups
// start at PLUS.
const Rechenart RECHENARTEN[RECHENART_ENDE] = {
    {0, 0, "", "", "", 0, "", "", "", "", nullptr, false, 0, 0, 0},
    {'a', 1, "       Addition    (a)  ", "Addition", "Ad-di-ti-on", '+', " + ", "+", "plus", "plus", nullptr, false, 50, PLUS,
     LERN_EINSPLUSEINS},
    {'s', 2, "    Subtraktion    (s)  ", "Subtraktion", "Sub-trak-ti-on", '-', " - ", "-", "minus", "minus", nullptr, false, 50, PLUS,
     LERN_EINSPLUSEINS},
    {'m', 3, " Multiplikation    (m)  ", "Multiplikation", "Mul-ti-pli-ka-ti-on", 'x', " x ", "\u00b7", "mal", "mal", "Einmaleins", true, 10,
     MAL, LERN_EINMALEINS},
    {'d', 4, "       Division    (d)  ", "Division", "Di-vi-si-on", ':', " : ", ":", "geteilt durch", "geteilt", "geteilt durch", true,
     10, MAL, LERN_EINMALEINS},
};

// Indexed by the LERN_ constants; only the remainder table is not a grid, being a line per
// divisor.
const LernTafel LERN_TAFEL[LERN_TAFELN] = {
    {"Einmaleins", {"Zeile mal Spalte;", "21 : 7 z\u00e4hlt", "f\u00fcr 3 x 7"}, true},
    {"Einspluseins", {"Zeile plus Spalte;", "13 - 5 z\u00e4hlt", "f\u00fcr 8 + 5"}, true},
    {"Einmaleins mit Zehnerzahlen", {"Zeile mal Spalte, ohne die Null;", "60 x 4 und 6 x 40 z\u00e4hlen f\u00fcr 6 x 4,",
                                     "280 : 40 = 7 f\u00fcr 7 x 4"}, true},
    {"Teilen mit Rest", {"eine Zeile je Teiler;", "38 : 5 = 7 R 3", "z\u00e4hlt bei 5"}, false},
};

const Rechenart& rechenart(short art)
{
    // Any code outside PLUS to GETEILT, such as 0 or 7, gets row 0; lern_fakt() tells that row by
    // its letter 0.
    return RECHENARTEN[art >= PLUS && art < RECHENART_ENDE ? art : 0];
}

short rechenart_buchstabe(char buchstabe)
{
    // Folds an ASCII capital by arithmetic, so 'M' becomes 'm' and gives MAL (3).
    char klein = buchstabe >= 'A' && buchstabe <= 'Z' ? static_cast<char>(buchstabe - 'A' + 'a') : buchstabe;
    for (short art = PLUS; art < RECHENART_ENDE; ++art)
        if (klein == RECHENARTEN[art].buchstabe)
            return art;
    return 0;
}

short rechenart_zeichen(char zeichen)
{
    // Only the record's sign is matched, so 'x' gives MAL but the paper's "·" gives 0.
    for (short art = PLUS; art < RECHENART_ENDE; ++art)
        if (zeichen == RECHENARTEN[art].zeichen)
            return art;
    return 0;
}

int Aufgabe::ergebnis() const
{
    // Division is the default case, so art 0 or any unknown code divides too; integer division
    // truncates, 38 / 5 gives 7.
    switch (art) {
    case PLUS: return erste + zweite;
    case MINUS: return erste - zweite;
    case MAL: return erste * zweite;
    default: return zweite == 0 ? 0 : erste / zweite;
    }
}

int Aufgabe::zahl(int stelle) const
{
    // The remainder is computed whatever the operation, 0 for a zero divisor: 38 % 5 gives 3.
    if (stelle == REST)
        return zweite == 0 ? 0 : erste % zweite;
    // Any place other than ERSTE, ZWEITE and REST gives the result.
    return stelle == ERSTE ? erste : stelle == ZWEITE ? zweite : ergebnis();
}

AufgabeNummer aufgabe_nummer(const Aufgabe& aufgabe)
{
    // Layout: art in bits 60 to 63, gefragt in 57 to 59, mit_rest in 56, erste in 28 to 55, zweite
    // in 0 to 27. For example, 7 + 5 with the result asked packs to 1<<60 | 2<<57 | 7<<28 | 5. A
    // number reads back as it went in only for 0 to 2^28 - 1.
    const AufgabeNummer zahl = (AufgabeNummer{1} << 28) - 1;
    return static_cast<AufgabeNummer>(aufgabe.art & 0xf) << 60 | static_cast<AufgabeNummer>(aufgabe.gefragt & 0x7) << 57
           | static_cast<AufgabeNummer>(aufgabe.mit_rest) << 56
           | (static_cast<AufgabeNummer>(static_cast<unsigned>(aufgabe.erste)) & zahl) << 28
           | (static_cast<AufgabeNummer>(static_cast<unsigned>(aufgabe.zweite)) & zahl);
}

Aufgabe aufgabe_aus_nummer(AufgabeNummer nummer)
{
    const AufgabeNummer zahl = (AufgabeNummer{1} << 28) - 1;
    Aufgabe a;
    // Shifting by 60 leaves only the four art bits, so no mask is needed.
    a.art = static_cast<short>(nummer >> 60);
    a.gefragt = static_cast<int>(nummer >> 57 & 0x7);
    a.mit_rest = (nummer >> 56 & 1) != 0;
    a.erste = static_cast<int>(nummer >> 28 & zahl);
    a.zweite = static_cast<int>(nummer & zahl);
    return a;
}

std::string aufgabe_text(const Aufgabe& aufgabe)
{
    // For "7 + _ = 12" the parts give "7", " + ", "_", " = ", "12". With the result asked, "=" and
    // the result are left out, giving "12 + 5". The "R" and the remainder are never written.
    std::string text;
    aufgabe_teile(aufgabe, [&](const Teil& t) {
        if (t.art == Teil::ZEICHEN)
            text += std::string(" ") + aufgabe.zeichen() + " ";
        else if (t.art == Teil::GLEICH && aufgabe.gefragt != ERGEBNIS)
            text += " = ";
        else if (t.art == Teil::ZAHL && t.stelle != ERGEBNIS && t.stelle != REST)
            text += t.gefragt ? "_" : std::to_string(t.zahl);
        else if (t.art == Teil::ZAHL && t.stelle == ERGEBNIS && aufgabe.gefragt != ERGEBNIS)
            text += std::to_string(t.zahl);
    });
    return text;
}

namespace {

// A task said aloud, with the asked numbers as "wie viel" or, with
// `geloest`, as they are.
std::string gesprochen(const Aufgabe& aufgabe, bool geloest)
{
    std::string text;
    aufgabe_teile(aufgabe, [&](const Teil& t) {
        // With the result asked and no remainder, unsolved speech stops after the second number
        // ("7 plus 5"). With a remainder, "ist", the result and "Rest" with the remainder are
        // said.
        if (t.art == Teil::ZEICHEN)
            text += std::string(" ") + rechenart(aufgabe.art).gesprochen + " ";
        else if (t.art == Teil::GLEICH && (aufgabe.gefragt != ERGEBNIS || aufgabe.mit_rest || geloest))
            text += " ist ";
        else if (t.art == Teil::R)
            text += " Rest ";
        else if (t.art == Teil::ZAHL && (t.stelle < ERGEBNIS || aufgabe.gefragt != ERGEBNIS || aufgabe.mit_rest || geloest))
            text += t.gefragt && !geloest ? "wie viel" : std::to_string(t.zahl);
    });
    return text;
}

} // namespace

std::string aufgabe_gesprochen(const Aufgabe& aufgabe)
{
    return gesprochen(aufgabe, false);
}

std::string aufgabe_geloest(const Aufgabe& aufgabe)
{
    return gesprochen(aufgabe, true);
}

bool lern_fakt(const Aufgabe& aufgabe, int& tafel, int& a, int& b)
{
    auto klein = [](int n) { return n >= 1 && n <= 10; };
    // A tens number beyond 10, to 100.
    auto zehner = [](int n) { return n >= 20 && n <= 100 && n % 10 == 0; };
    const Rechenart& art = rechenart(aufgabe.art);
    // Row 0's zero letter marks an unknown code, which counts for no fact.
    if (art.buchstabe == 0)
        return false;
    // 38 : 5 R 3 gives a = 5, b = 38. An exact division marked with a remainder counts for no
    // fact, since its remainder is 0.
    if (aufgabe.mit_rest) {
        tafel = LERN_REST;
        a = aufgabe.zweite;
        b = aufgabe.erste;
        return a >= 2 && a <= 10 && b >= 1 && b <= 100 && aufgabe.zahl(REST) > 0;
    }
    tafel = art.tafel;
    b = aufgabe.zweite;
    // gefragt is not read: aufgabe_lesen() fills the asked place, so _ x 5 = 35 holds erste 7 and
    // counts like 7 x 5.
    if (aufgabe.art == art.grundart) {
        a = aufgabe.erste;
    } else {
        // The operation undone: its result with the second number.
        bool geht = aufgabe.art != GETEILT || (aufgabe.zweite != 0 && aufgabe.erste % aufgabe.zweite == 0);
        // 13 - 5 gives a = 8, b = 5, that is 8 + 5; 21 : 7 gives 3 x 7. An inexact division gets a
        // = 0, which fails klein().
        a = geht ? aufgabe.ergebnis() : 0;
    }
    // 60 x 4 gives 6 x 4, and 280 : 40 gives a = 7, b = 40, then 7 x 4, both in LERN_ZEHNER. Two
    // tens numbers fail. Additions get no tens step: 37 + 25 counts for nothing.
    if (tafel == LERN_EINMALEINS && !(klein(a) && klein(b))) {
        // With a tens number: the zero taken away, the order kept.
        if (klein(a) && zehner(b))
            b /= 10;
        else if (zehner(a) && klein(b))
            a /= 10;
        else
            return false;
        tafel = LERN_ZEHNER;
    }
    return klein(a) && klein(b);
}

long long aufgabe_fakt(const Aufgabe& aufgabe)
{
    int tafel, a, b;
    if (lern_fakt(aufgabe, tafel, a, b))
        return -1 - (tafel * 10000 + a * 1000 + b);
    // Leaves out gefragt, so 37 + 25 and 37 + _ = 62 share a key. erste keeps 20 bits and zweite
    // keeps 21.
    return static_cast<long long>(aufgabe.art) << 42 | static_cast<long long>(aufgabe.mit_rest) << 41
           | static_cast<long long>(aufgabe.erste & 0xfffff) << 21 | (aufgabe.zweite & 0x1fffff);
}

namespace {

// Reads the whole number or "_" at `at` in `s`, moving `at` past it: its
// value in `n`, or `luecke` set for "_". False where there is neither.
bool stelle_lesen(std::string_view s, std::size_t& at, long long& n, bool& luecke)
{
    // On a gap, n is left as it was.
    luecke = at < s.size() && s[at] == '_';
    if (luecke) {
        ++at;
        return true;
    }
    std::size_t von = at;
    n = 0;
    // At most nine digits are read; a tenth digit makes the check below fail, so "1234567890" and
    // a leading '-' are both rejected.
    while (at < s.size() && s[at] >= '0' && s[at] <= '9' && at - von < 9)
        n = n * 10 + (s[at++] - '0');
    return at > von && (at == s.size() || s[at] < '0' || s[at] > '9');
}

// Whether `s` has `wort` at `at`, moving `at` past it.
bool folgt(std::string_view s, std::size_t& at, std::string_view wort)
{
    if (s.substr(at, wort.size()) != wort)
        return false;
    at += wort.size();
    return true;
}

} // namespace

bool aufgabe_lesen(std::string_view text, int antwort, Aufgabe& aufgabe, int rest)
{
    std::size_t at = 0;
    long long zahl[3] = {0, 0, 0};
    bool luecke[3] = {false, false, false};
    // The text must be "A op B" with single blanks. The size check comes before text[at] is read.
    if (!stelle_lesen(text, at, zahl[0], luecke[0]) || !folgt(text, at, " ") || at >= text.size())
        return false;
    short art = rechenart_zeichen(text[at++]);
    if (art == 0 || !folgt(text, at, " ") || !stelle_lesen(text, at, zahl[1], luecke[1]))
        return false;
    // A gap in both numbers is rejected; no gap means the result is asked.
    int gefragt = luecke[0] ? ERSTE : luecke[1] ? ZWEITE : ERGEBNIS;
    if (luecke[0] && luecke[1])
        return false;
    // With the result asked, nothing may follow the second number. Otherwise " = C" must follow,
    // with C a known number.
    if (gefragt == ERGEBNIS) {
        if (at != text.size())
            return false;
    } else if (!folgt(text, at, " = ") || !stelle_lesen(text, at, zahl[2], luecke[2]) || luecke[2]
               || at != text.size()) {
        return false;
    }
    // With the result asked, antwort lands in zahl[2], which is compared only for a remainder
    // below.
    zahl[gefragt] = antwort;
    Aufgabe a;
    a.art = art;
    a.erste = static_cast<int>(zahl[0]);
    a.zweite = static_cast<int>(zahl[1]);
    a.gefragt = gefragt;
    // A gap's task must add up with the number it asks for.
    if (gefragt != ERGEBNIS && (a.ergebnis() != zahl[2] || (art == GETEILT && (a.zweite == 0 || a.erste % a.zweite != 0))))
        return false;
    // A division with remainder: its result and remainder, the remainder
    // smaller than the divisor.
    if (rest >= 0) {
        a.mit_rest = true;
        // For example, "38 : 5" with antwort 7 and rest 3 passes. A remainder of 0, a gap form or
        // a divisor of 0 or less fails.
        if (art != GETEILT || gefragt != ERGEBNIS || a.zweite <= 0 || a.erste / a.zweite != antwort
            || a.erste % a.zweite != rest || rest == 0)
            return false;
    }
    // aufgabe is written only when everything has passed.
    aufgabe = a;
    return true;
}
