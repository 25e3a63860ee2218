// A task's numbers, and its text in the record.
#include "aufgabe.h"


const Rechenart RECHENARTEN[5] = {
    {0, 0, "", "", 0},
    {'a', '+', " + ", "plus", PLUS},
    {'s', '-', " - ", "minus", PLUS},
    {'m', 'x', " x ", "mal", MAL},
    {'d', ':', " : ", "geteilt", MAL},
};

short rechenart_buchstabe(char buchstabe)
{
    char klein = buchstabe >= 'A' && buchstabe <= 'Z' ? static_cast<char>(buchstabe - 'A' + 'a') : buchstabe;
    for (short art = PLUS; art <= GETEILT; ++art)
        if (klein == RECHENARTEN[art].buchstabe)
            return art;
    return 0;
}

short rechenart_zeichen(char zeichen)
{
    for (short art = PLUS; art <= GETEILT; ++art)
        if (zeichen == RECHENARTEN[art].zeichen)
            return art;
    return 0;
}

int Aufgabe::ergebnis() const
{
    switch (art) {
    case PLUS: return erste + zweite;
    case MINUS: return erste - zweite;
    case MAL: return erste * zweite;
    default: return zweite == 0 ? 0 : erste / zweite;
    }
}

int Aufgabe::zahl(int stelle) const
{
    return stelle == ERSTE ? erste : stelle == ZWEITE ? zweite : ergebnis();
}

std::string aufgabe_text(const Aufgabe& aufgabe)
{
    auto stelle = [&](int s) { return s == aufgabe.gefragt ? std::string("_") : std::to_string(aufgabe.zahl(s)); };
    std::string text = stelle(ERSTE) + " " + aufgabe.zeichen() + " " + stelle(ZWEITE);
    if (aufgabe.gefragt != ERGEBNIS)
        text += " = " + std::to_string(aufgabe.ergebnis());
    return text;
}

namespace {

// Reads the whole number or "_" at `at` in `s`, moving `at` past it: its
// value in `n`, or `luecke` set for "_". False where there is neither.
bool stelle_lesen(std::string_view s, std::size_t& at, long long& n, bool& luecke)
{
    luecke = at < s.size() && s[at] == '_';
    if (luecke) {
        ++at;
        return true;
    }
    std::size_t von = at;
    n = 0;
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

bool aufgabe_lesen(std::string_view text, int antwort, Aufgabe& aufgabe)
{
    std::size_t at = 0;
    long long zahl[3] = {0, 0, 0};
    bool luecke[3] = {false, false, false};
    if (!stelle_lesen(text, at, zahl[0], luecke[0]) || !folgt(text, at, " ") || at >= text.size())
        return false;
    short art = rechenart_zeichen(text[at++]);
    if (art == 0 || !folgt(text, at, " ") || !stelle_lesen(text, at, zahl[1], luecke[1]))
        return false;
    int gefragt = luecke[0] ? ERSTE : luecke[1] ? ZWEITE : ERGEBNIS;
    if (luecke[0] && luecke[1])
        return false;
    if (gefragt == ERGEBNIS) {
        if (at != text.size())
            return false;
    } else if (!folgt(text, at, " = ") || !stelle_lesen(text, at, zahl[2], luecke[2]) || luecke[2]
               || at != text.size()) {
        return false;
    }
    zahl[gefragt] = antwort;
    Aufgabe a;
    a.art = art;
    a.erste = static_cast<int>(zahl[0]);
    a.zweite = static_cast<int>(zahl[1]);
    a.gefragt = gefragt;
    // A gap's task must add up with the number it asks for.
    if (gefragt != ERGEBNIS && (a.ergebnis() != zahl[2] || (art == GETEILT && (a.zweite == 0 || a.erste % a.zweite != 0))))
        return false;
    aufgabe = a;
    return true;
}
