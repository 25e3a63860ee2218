// Task sets: reading a set's code, writing it again in words and as a code,
// the tasks each rule allows, and drawing them without repeats.
#include "plan.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>
#include <array>
#include <utility>

namespace {

// The operation code for a rule's letter, or 0.
short operation(char letter)
{
    return rechenart_buchstabe(letter);
}

// An operation's letter, as a string to build texts with.
std::string buchstabe_von(short z)
{
    return std::string(1, rechenart(z).buchstabe);
}

// An operation's letter with its word, as the messages name it: "a (plus)".
std::string benannt(short z)
{
    return buchstabe_von(z) + " (" + rechenart(z).wort + ")";
}

// Every operation named so: "a (plus), s (minus), m (mal) oder d
// (geteilt)".
std::string benannt_alle()
{
    std::string text;
    for (short z = PLUS; z < RECHENART_ENDE; ++z)
        text += (z == PLUS ? "" : z + 1 == RECHENART_ENDE ? " oder " : ", ") + benannt(z);
    return text;
}


// Reads the decimal number at `at` in `s`, moving `at` past its digits.
// Returns -1 without digits there; a number of more than six digits reads
// as 1000000, which is out of every range.
long zahl(std::string_view s, std::size_t& at)
{
    std::size_t start = at;
    long wert = 0;
    while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at]))) {
        if (wert < 1000000)
            wert = wert * 10 + (s[at] - '0');
        ++at;
    }
    if (at == start)
        return -1;
    return std::min(wert, 1000000L);
}

bool ist_blank(char ch)
{
    return ch == ' ' || ch == '\t';
}

// `s` without blanks at its ends.
std::string_view ohne_blanks(std::string_view s)
{
    while (!s.empty() && ist_blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && ist_blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The bounds of an a or s rule: any number from 10 to 100, and beyond
// whole hundreds to 1000.
constexpr long BIS_MIN = 10, BIS_HUNDERT = 100, BIS_MAX = 1000;

// The forms of a rule, each a letter after its number or rows: what the
// messages and the set's words call it. To add a form, add a row here and
// its tasks to aufgaben_der_regel().
struct Form {
    char buchstabe;
    const char* name;
};
const Form FORMEN[] = {
    {'o', "ohne \u00dcbergang"},      {'u', "nur mit \u00dcbergang"},     {'p', "eine Zahl fehlt"},
    {'e', "Erg\u00e4nzen bis"},        {'z', "Erg\u00e4nzen zum Zehner"},  {'h', "Erg\u00e4nzen zum Hunderter"},
};

// A form's letter with its name, as the messages name it: "o (ohne
// Übergang)".
std::string benannte_form(char buchstabe)
{
    for (const Form& f : FORMEN)
        if (f.buchstabe == buchstabe)
            return std::string(1, buchstabe) + " (" + f.name + ")";
    return std::string(1, buchstabe);
}

// Reads the rest of an a or s rule: the bound, then o or u and p, or for
// a the Ergänzen e, z or h alone.
bool grenze_lesen(std::string_view teil, std::string_view rest, short z, PlanRegel& regel, std::string& warum)
{
    const std::string b = buchstabe_von(z);
    std::size_t at = 0;
    long n = zahl(rest, at);
    if (n < 0) {
        warum = plan_zitiert(teil) + ": nach " + b + " fehlt die Zahl, bis zu der gerechnet wird (10 bis 100 oder volle "
                 "Hunderter bis 1000), zum Beispiel " + b + "20";
        return false;
    }
    if (n < BIS_MIN || n > BIS_MAX) {
        warum = plan_zitiert(teil) + ": die Zahl nach " + b + " muss von 10 bis 100 gehen oder ein voller Hunderter bis "
                 "1000 sein, zum Beispiel " + b + "20 oder " + b + "1000";
        return false;
    }
    if (n > BIS_HUNDERT && n % 100 != 0) {
        warum = plan_zitiert(teil) + ": \u00fcber 100 nur volle Hunderter, zum Beispiel " + b + "1000";
        return false;
    }
    regel.bis = static_cast<int>(n);
    const std::string zahl_text = b + std::to_string(n);
    for (; at < rest.size(); ++at) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(rest[at])));
        const bool ergaenzen = c == 'e' || c == 'z' || c == 'h';
        if (ergaenzen && z != PLUS) {
            warum = plan_zitiert(teil) + ": e, z und h (Erg\u00e4nzen) gibt es nur bei " + benannt(PLUS) + ", zum Beispiel "
                     + buchstabe_von(PLUS) + "10e, " + buchstabe_von(PLUS) + "100z oder " + buchstabe_von(PLUS) + "1000h";
            return false;
        }
        if (ergaenzen) {
            if (rest.size() != at + 1 || regel.uebergang || regel.form) {
                warum = plan_zitiert(teil) + ": " + c + " (Erg\u00e4nzen) steht allein nach der Zahl, ohne p, o oder u, zum Beispiel "
                         + zahl_text + c;
                return false;
            }
            if (c == 'h' && n < 2 * BIS_HUNDERT) {
                warum = plan_zitiert(teil) + ": " + benannte_form('h') + " gibt es erst ab " + b + "200, zum Beispiel " + b
                         + "1000h";
                return false;
            }
            regel.form = c;
        } else if ((c == 'o' || c == 'u') && regel.uebergang && regel.uebergang != c) {
            warum = plan_zitiert(teil) + ": " + benannte_form('o') + " und " + benannte_form('u')
                     + " schlie\u00dfen einander aus, zum Beispiel " + zahl_text + "o";
            return false;
        } else if ((c == 'o' || c == 'u') && !regel.uebergang) {
            regel.uebergang = c;
        } else if (c == 'p' && !regel.form) {
            regel.form = 'p';
        } else {
            warum = plan_zitiert(teil) + ": nach der Zahl darf nur " + benannte_form('o') + " oder " + benannte_form('u')
                     + " und " + benannte_form('p') + " stehen"
                     + std::string(z == PLUS ? ", oder allein e, z oder h (Erg\u00e4nzen)" : "") + ", zum Beispiel "
                     + zahl_text + "o oder " + zahl_text + "up";
            return false;
        }
    }
    return true;
}

// The kinds of a rule of rows beside the times table's own: with tens
// numbers (m and d), with remainder (d alone).
const char* const ZEHNER = "mit Zehnerzahlen";
const char* const MIT_REST = "mit Rest";

// Reads the rows of an m or d rule: numbers and ranges separated by '.',
// then p, z (with tens numbers) and for d r (with remainder).
bool reihen_lesen(std::string_view teil, std::string_view rest, short z, PlanRegel& regel, std::string& warum)
{
    const std::string b = buchstabe_von(z);
    if (rest.empty()) {
        warum = plan_zitiert(teil) + ": nach " + b + " fehlen die Reihen (1 bis 20), zum Beispiel " + b + "3, " + b
                 + "2.5.10 oder " + b + "1-10";
        return false;
    }
    const std::string form = plan_zitiert(teil) + ": die Reihen sind Zahlen von 1 bis 20, getrennt durch Punkte, "
                             "oder Bereiche wie 3-6, zum Beispiel " + b + "2.5.10 oder " + b + "3-6";
    std::size_t at = 0;
    for (;;) {
        long von = zahl(rest, at);
        long bis = von;
        if (von >= 0 && at < rest.size() && rest[at] == '-') {
            ++at;
            bis = zahl(rest, at);
        }
        if (von < 0 || bis < 0) {
            warum = form;
            return false;
        }
        for (long reihe : {von, bis})
            if (reihe < 1 || reihe > 20) {
                warum = plan_zitiert(teil) + ": die Reihe " + std::to_string(reihe)
                         + " gibt es nicht; die Reihen gehen von 1 bis 20";
                return false;
            }
        if (von > bis) {
            warum = plan_zitiert(teil) + ": ein Bereich geht von der kleineren zur gr\u00f6\u00dferen Reihe, zum Beispiel "
                     + b + std::to_string(bis) + "-" + std::to_string(von);
            return false;
        }
        for (long reihe = von; reihe <= bis; ++reihe)
            regel.reihe[reihe] = true;
        if (at == rest.size())
            return true;
        if (std::isalpha(static_cast<unsigned char>(rest[at])))
            break;
        if (rest[at] != '.') {
            warum = form;
            return false;
        }
        ++at;
    }
    // The letters after the rows.
    const std::string anders = plan_zitiert(teil) + ": nach den Reihen darf nur p (eine Zahl fehlt) oder z ("
                               + ZEHNER + ") stehen" + (z == GETEILT ? std::string(", oder allein r (") + MIT_REST + ")" : "")
                               + ", zum Beispiel " + b + "2.5.10p" + (z == GETEILT ? ", " : " oder ") + b + "3-9z"
                               + (z == GETEILT ? " oder " + b + "2-9r" : "");
    for (; at < rest.size(); ++at) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(rest[at])));
        if (c == 'p' && !regel.form && regel.sorte != 'r') {
            regel.form = 'p';
        } else if (c == 'z' && !regel.sorte) {
            regel.sorte = 'z';
        } else if (c == 'r' && z != GETEILT) {
            warum = plan_zitiert(teil) + ": r (" + MIT_REST + ") gibt es nur bei " + benannt(GETEILT)
                     + ", zum Beispiel " + buchstabe_von(GETEILT) + "2-9r";
            return false;
        } else if (c == 'r' && !regel.sorte && !regel.form && at + 1 == rest.size()) {
            regel.sorte = 'r';
        } else if (c == 'r' || (c == 'p' && regel.sorte == 'r')) {
            warum = plan_zitiert(teil) + ": r (" + MIT_REST + ") steht allein nach den Reihen, ohne p oder z, zum Beispiel "
                     + b + "2-9r";
            return false;
        } else {
            warum = anders;
            return false;
        }
    }
    // Tens numbers and remainders go with the small times table's rows.
    if (regel.sorte == 'r' && regel.reihe[1]) {
        warum = plan_zitiert(teil) + ": durch 1 bleibt nie ein Rest";
        return false;
    }
    for (int reihe = 11; reihe <= 20; ++reihe)
        if (regel.sorte && regel.reihe[reihe]) {
            warum = plan_zitiert(teil) + ": " + regel.sorte + " (" + (regel.sorte == 'z' ? ZEHNER : MIT_REST)
                     + ") gibt es nur f\u00fcr die Reihen " + (regel.sorte == 'z' ? "1" : "2") + " bis 10, zum Beispiel " + b
                     + (regel.sorte == 'z' ? "3-9z" : "2-9r");
            return false;
        }
    return true;
}

// The chosen rows, ascending, as runs of consecutive rows.
std::vector<std::pair<int, int>> laeufe(const PlanRegel& regel)
{
    std::vector<std::pair<int, int>> runs;
    for (int reihe = 1; reihe <= 20; ++reihe) {
        if (!regel.reihe[reihe])
            continue;
        if (!runs.empty() && runs.back().second == reihe - 1)
            runs.back().second = reihe;
        else
            runs.emplace_back(reihe, reihe);
    }
    return runs;
}

// The rows written with `trenner` between them and runs of three or more
// rows as `von` + `bereich` + `bis`.
std::string reihen_text(const PlanRegel& regel, const char* trenner, const char* bereich)
{
    std::string text;
    for (auto [von, bis] : laeufe(regel)) {
        auto add = [&](int n) {
            if (!text.empty())
                text += trenner;
            text += std::to_string(n);
        };
        if (bis - von >= 2) {
            add(von);
            text += bereich + std::to_string(bis);
        } else {
            for (int n = von; n <= bis; ++n)
                add(n);
        }
    }
    return text;
}

// The place whose digit of `y` crosses: beyond 100 the second number has
// one digit other than 0, and the crossing is decided at its place alone
// (458 + 7 at the ones, 452 + 70 at the tens); up to 100 at the ones.
int stelle_von(int y, int bis)
{
    if (bis <= 100)
        return 1;
    return y >= 100 ? 100 : y >= 10 ? 10 : 1;
}

// Whether adding `x` and `y` goes over a full ten (or hundred), as a class
// learns it: their digits at the place make more than ten (8 + 5,
// 47 + 25, 452 + 70). Digits that make exactly ten only reach it (7 + 3,
// 17 + 3, 45 + 25, 452 + 50).
bool ueber_den_zehner(int x, int y, int bis)
{
    int stelle = stelle_von(y, bis);
    return x / stelle % 10 + y / stelle % 10 > 10;
}

// A subtraction x - y goes over the ten exactly when its addition
// (x - y) + y does (13 - 5, 52 - 27); one that starts from a full ten or
// ends on one does not (10 - 3, 20 - 15, 15 - 5).
bool zurueck_ueber_den_zehner(int x, int y, int bis)
{
    return ueber_den_zehner(x - y, y, bis);
}

// Whether a task's crossing of the ten, `mit`, fits the rule's o or u.
bool passt(char uebergang, bool mit)
{
    return uebergang == 0 || (uebergang == 'u') == mit;
}

// Whether `y` has exactly one digit other than 0: a one-digit number, a
// tens number or a hundreds number.
bool einfach(int y)
{
    while (y >= 10 && y % 10 == 0)
        y /= 10;
    return y >= 1 && y <= 9;
}

// The standard drill's rule for operation `z`: numbers 1 to 50 for + and
// -, rows 1 to 10 for x and :, as the table has it.
PlanRegel standard(short z)
{
    PlanRegel regel;
    regel.art = z;
    if (rechenart(z).reihen) {
        for (int reihe = 1; reihe <= rechenart(z).standard; ++reihe)
            regel.reihe[reihe] = true;
    } else {
        regel.bis = rechenart(z).standard;
    }
    return regel;
}

// Every task of one rule, in the forms it asks; `standard` for the
// standard drill's rule, which bounds each number of a sum instead of the
// sum.
std::vector<Aufgabe> aufgaben_der_regel(const PlanRegel& regel, bool standard)
{
    const short z = regel.art;
    std::vector<Aufgabe> aufgaben;
    const bool gross = regel.bis > BIS_HUNDERT;
    if (regel.form == 'e' || regel.form == 'z' || regel.form == 'h') {
        // x + _ = N, x + _ = the next ten or hundred within N: the gap
        // asked. Beyond 100, Ergänzen bis N starts from a tens number, and
        // zum Hunderter always from one that is no hundred.
        const int schritt = regel.form == 'h' || (regel.form == 'e' && gross) ? 10 : 1;
        const int voll = regel.form == 'h' ? 100 : 10;
        for (int x = schritt; x < regel.bis; x += schritt) {
            int ziel = regel.form == 'e' ? regel.bis : (x / voll + 1) * voll;
            if (ziel <= regel.bis && (regel.form == 'e' || x % voll != 0))
                aufgaben.push_back({z, x, ziel - x, ZWEITE});
        }
        return aufgaben;
    }
    switch (z) {
    case PLUS:
        // The set bounds the sum; the standard drill bounds each number.
        // Beyond 100 the second number has one digit other than 0.
        for (int x = 1; x <= regel.bis; ++x)
            for (int y = 1; y <= (standard ? regel.bis : regel.bis - x); ++y)
                if ((!gross || einfach(y)) && passt(regel.uebergang, ueber_den_zehner(x, y, regel.bis)))
                    aufgaben.push_back({z, x, y});
        break;
    case MINUS:
        // Up to 100 the second number has two digits at most, as its
        // column on the row: 100 - 100 is left out.
        for (int x = 1; x <= regel.bis; ++x)
            for (int y = 1; y <= (gross ? x : std::min(x, static_cast<int>(BIS_HUNDERT) - 1)); ++y)
                if ((!gross || einfach(y)) && passt(regel.uebergang, zurueck_ueber_den_zehner(x, y, regel.bis)))
                    aufgaben.push_back({z, x, y});
        break;
    case MAL: {
        // The rows' times table, the other factor 1 to 10, or with tens
        // numbers 10 to 100; on either side.
        std::set<std::pair<int, int>> faktoren;
        for (int reihe = 1; reihe <= 20; ++reihe)
            if (regel.reihe[reihe])
                for (int n = 1; n <= 10; ++n) {
                    int m = regel.sorte == 'z' ? 10 * n : n;
                    faktoren.emplace(m, reihe);
                    faktoren.emplace(reihe, m);
                }
        for (auto [x, y] : faktoren)
            aufgaben.push_back({z, x, y});
        break;
    }
    default:
        for (int reihe = 1; reihe <= 20; ++reihe) {
            if (!regel.reihe[reihe])
                continue;
            for (int n = 1; n <= 10; ++n) {
                if (regel.sorte == 'r') {
                    // The quotient 1 to 10, every remainder, the dividend
                    // at most 100.
                    for (int r = 1; r < reihe && n * reihe + r <= 100; ++r) {
                        Aufgabe a{z, n * reihe + r, reihe};
                        a.mit_rest = true;
                        aufgaben.push_back(a);
                    }
                } else if (regel.sorte == 'z') {
                    // The row times a tens number, divided by either.
                    aufgaben.push_back({z, 10 * n * reihe, reihe});
                    aufgaben.push_back({z, 10 * n * reihe, 10 * n});
                } else {
                    aufgaben.push_back({z, n * reihe, reihe});
                }
            }
        }
        break;
    }
    if (regel.form == 'p') {
        // Each task with each of its three numbers asked for.
        std::vector<Aufgabe> formen;
        for (const Aufgabe& a : aufgaben)
            for (int gefragt : {ERSTE, ZWEITE, ERGEBNIS})
                formen.push_back({a.art, a.erste, a.zweite, gefragt});
        aufgaben.swap(formen);
    }
    return aufgaben;
}

// The order of a rule's kind among its operation's rules: the times
// table's own first, then with tens numbers, then with remainder.
int sorte_rang(char sorte)
{
    return sorte == 0 ? 0 : sorte == 'z' ? 1 : 2;
}

} // namespace

bool Plan::hat(short art) const
{
    for (const PlanRegel& r : regeln)
        if (r.art == art)
            return true;
    return false;
}

std::string plan_zitiert(std::string_view text)
{
    std::string shown(text);
    for (char& ch : shown)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f)
            ch = '?';
    return "\u201e" + shown + "\u201c";
}

bool plan_lesen(std::string_view code, Plan& plan, std::string& warum)
{
    plan = Plan{};
    if (ohne_blanks(code).empty()) {
        warum = "Der Aufgabenplan ist leer; er besteht aus Regeln wie a20, s20, m2.5.10 oder d3, getrennt durch Kommas";
        return false;
    }
    std::size_t nummer = 0;
    for (std::size_t start = 0; start <= code.size(); ++nummer) {
        std::size_t ende = std::min(code.find(',', start), code.size());
        std::string_view teil = ohne_blanks(code.substr(start, ende - start));
        start = ende + 1;
        if (teil.empty()) {
            warum = "Regel " + std::to_string(nummer + 1)
                     + " ist leer: zwischen zwei Kommas und nach dem letzten muss eine Regel stehen, zum Beispiel a20,m3";
            return false;
        }
        short z = operation(teil[0]);
        if (z == 0) {
            warum = plan_zitiert(teil) + ": eine Regel beginnt mit " + benannt_alle() + ", zum Beispiel "
                     + buchstabe_von(PLUS) + "20 oder " + buchstabe_von(MAL) + "3";
            return false;
        }
        PlanRegel regel;
        regel.art = z;
        bool gut = rechenart(z).reihen ? reihen_lesen(teil, teil.substr(1), z, regel, warum)
                                       : grenze_lesen(teil, teil.substr(1), z, regel, warum);
        if (!gut)
            return false;
        // One rule of each kind per operation: a set may hold the times
        // table and the times table with tens numbers side by side.
        for (const PlanRegel& da : plan.regeln)
            if (da.art == z && da.sorte == regel.sorte) {
                warum = plan_zitiert(teil) + ": f\u00fcr " + benannt(z)
                         + (regel.sorte ? std::string(" ") + (regel.sorte == 'z' ? ZEHNER : MIT_REST) : std::string())
                         + " steht schon eine Regel da; jede Rechenart darf nur einmal vorkommen";
                return false;
            }
        if (aufgaben_der_regel(regel, false).empty()) {
            warum = plan_zitiert(teil) + ": bis " + std::to_string(regel.bis) + " geht keine Aufgabe \u00fcber den Zehner";
            return false;
        }
        plan.regeln.push_back(regel);
    }
    std::stable_sort(plan.regeln.begin(), plan.regeln.end(), [](const PlanRegel& x, const PlanRegel& y) {
        return x.art != y.art ? x.art < y.art : sorte_rang(x.sorte) < sorte_rang(y.sorte);
    });
    return true;
}

std::string plan_code(const Plan& plan)
{
    std::string code;
    for (const PlanRegel& regel : plan.regeln) {
        if (!code.empty())
            code += ',';
        code += rechenart(regel.art).buchstabe;
        if (rechenart(regel.art).reihen) {
            code += reihen_text(regel, ".", "-");
            if (regel.sorte)
                code += regel.sorte;
        } else {
            code += std::to_string(regel.bis);
            if (regel.uebergang)
                code += regel.uebergang;
        }
        if (regel.form)
            code += regel.form;
    }
    return code;
}

std::vector<std::string> plan_teile(const Plan& plan)
{
    std::vector<std::string> teile;
    for (const PlanRegel& regel : plan.regeln) {
        const Rechenart& art = rechenart(regel.art);
        if (!teile.empty())
            teile.back() += ",";
        std::string text = teile.empty() ? "Plan: " : "";
        if (regel.form == 'e') {
            text += "Erg\u00e4nzen bis " + std::to_string(regel.bis);
        } else if (regel.form == 'z' || regel.form == 'h') {
            text += std::string(regel.form == 'z' ? "Erg\u00e4nzen zum Zehner" : "Erg\u00e4nzen zum Hunderter") + ", bis "
                    + std::to_string(regel.bis);
        } else if (art.reihen && regel.sorte == 'z') {
            text += std::string(art.wort) + " " + ZEHNER + ", Reihen " + reihen_text(regel, ", ", " bis ");
        } else if (art.reihen && regel.sorte == 'r') {
            text += std::string(art.reihen_wort) + " " + reihen_text(regel, ", ", " bis ") + ", " + MIT_REST;
        } else if (art.reihen) {
            text += std::string(art.reihen_wort) + " " + reihen_text(regel, ", ", " bis ");
        } else {
            text += std::string(art.wort) + " bis " + std::to_string(regel.bis);
            if (regel.uebergang == 'o')
                text += " ohne \u00dcbergang";
            else if (regel.uebergang == 'u')
                text += " mit \u00dcbergang";
        }
        if (regel.form == 'p')
            text += ", eine Zahl fehlt";
        teile.push_back(text);
    }
    return teile;
}

std::string plan_beschreibung(const Plan& plan)
{
    std::string text;
    for (const std::string& teil : plan_teile(plan))
        text += (text.empty() ? "" : " ") + teil;
    return text;
}

std::vector<Aufgabe> plan_aufgaben(const Plan& plan, short z)
{
    std::vector<Aufgabe> aufgaben;
    std::set<AufgabeNummer> da;
    for (const PlanRegel& regel : plan.regeln)
        if (regel.art == z)
            for (const Aufgabe& a : aufgaben_der_regel(regel, false))
                if (da.insert(aufgabe_nummer(a)).second)
                    aufgaben.push_back(a);
    if (!plan.hat(z))
        aufgaben = aufgaben_der_regel(standard(z), true);
    return aufgaben;
}

namespace {

// The digits of `n`.
int stellen(int n)
{
    int d = 1;
    for (; n >= 10; n /= 10)
        ++d;
    return d;
}

} // namespace

int plan_luecke(const PlanZiehung& ziehung, const Aufgabe& aufgabe, int stelle)
{
    if (stelle < 0)
        stelle = aufgabe.gefragt;
    int breit = stellen(aufgabe.zahl(stelle));
    // The places that number can have within the task's rule: the widest
    // of its rule's tasks (or of its operation's, for a task from
    // elsewhere).
    auto regel = ziehung.regel_von.find(aufgabe_nummer(aufgabe));
    if (regel != ziehung.regel_von.end())
        return std::max(breit, ziehung.breiten[static_cast<std::size_t>(regel->second)][static_cast<std::size_t>(stelle)]);
    // A division with remainder from elsewhere: as its rule has them, a
    // result to 10 and a remainder to 9.
    if (aufgabe.mit_rest)
        return std::max(breit, stelle == ERGEBNIS ? 2 : 1);
    if (rechenart(aufgabe.art).buchstabe != 0)
        for (const Aufgabe& a : ziehung.aufgaben[aufgabe.art])
            breit = std::max(breit, stellen(a.zahl(stelle)));
    return breit;
}

int plan_breite(const PlanZiehung& ziehung, int stelle)
{
    int breit = 0;
    for (const std::array<int, 4>& b : ziehung.breiten)
        breit = std::max(breit, b[static_cast<std::size_t>(stelle)]);
    return breit;
}

namespace {

// Makes every task of operation `z` open again.
void auffuellen(PlanZiehung& ziehung, short z)
{
    std::vector<int>& offen = ziehung.offen[z];
    offen.clear();
    for (int n = 0; n < static_cast<int>(ziehung.aufgaben[z].size()); ++n)
        offen.push_back(n);
}

// A whole number from 0 to `n` - 1, each as likely. Worked out from the
// generator's own numbers (whose sequence the language fixes) rather than
// by a library's distribution (whose way differs from one library to the
// next), so that a seed draws the same tasks on every platform: a
// worksheet's number makes the same sheet natively and on the web.
int wuerfeln(PlanZiehung& ziehung, std::size_t n)
{
    const std::uint64_t bereich = std::uint64_t(1) << 32;
    const std::uint64_t grenze = bereich - bereich % n;
    std::uint64_t wurf;
    do
        wurf = ziehung.zufall();
    while (wurf >= grenze);
    return static_cast<int>(wurf % n);
}

} // namespace

void plan_ziehung_starten(PlanZiehung& ziehung, const Plan& plan, unsigned seed)
{
    ziehung.plan = plan;
    ziehung.zufall.seed(seed);
    for (short z = PLUS; z < RECHENART_ENDE; ++z) {
        ziehung.aufgaben[z] = plan_aufgaben(plan, z);
        ziehung.fakt[z].clear();
        for (const Aufgabe& a : ziehung.aufgaben[z])
            ziehung.fakt[z].push_back(aufgabe_fakt(a));
    }
    // Each rule's widest numbers at each place, and the rule of each task
    // (the first that gives it); the standard rules of the operations the
    // set has none for.
    ziehung.regel_von.clear();
    ziehung.breiten.clear();
    std::vector<std::pair<PlanRegel, bool>> regeln;
    for (const PlanRegel& r : plan.regeln)
        regeln.push_back({r, false});
    for (short z = PLUS; z < RECHENART_ENDE; ++z)
        if (!plan.hat(z))
            regeln.push_back({standard(z), true});
    for (const auto& [regel, std_regel] : regeln) {
        std::array<int, 4> breit = {1, 1, 1, 0};
        for (const Aufgabe& a : aufgaben_der_regel(regel, std_regel)) {
            ziehung.regel_von.emplace(aufgabe_nummer(a), static_cast<int>(ziehung.breiten.size()));
            for (int stelle : {ERSTE, ZWEITE, ERGEBNIS, REST})
                if (stelle != REST || a.mit_rest)
                    breit[static_cast<std::size_t>(stelle)] = std::max(breit[static_cast<std::size_t>(stelle)],
                                                                        stellen(a.zahl(stelle)));
        }
        ziehung.breiten.push_back(breit);
    }
    ziehung.letzte = Aufgabe{};
    plan_neue_serie(ziehung);
}

void plan_neue_serie(PlanZiehung& ziehung)
{
    for (std::vector<int>& offen : ziehung.offen)
        offen.clear();
    ziehung.fakten.clear();
}

namespace {

// Whether task `n` of operation `z` is of a fact that has not come in the
// series.
bool frisch(const PlanZiehung& ziehung, short z, int n)
{
    return ziehung.fakten.count(ziehung.fakt[z][static_cast<std::size_t>(n)]) == 0;
}

// Whether operation `z` has a task of a fact that has not come.
bool hat_frische(const PlanZiehung& ziehung, short z)
{
    for (int n = 0; n < static_cast<int>(ziehung.aufgaben[z].size()); ++n)
        if (frisch(ziehung, z, n))
            return true;
    return false;
}

// Draws one of the open tasks of operation `z` whose fact has not come,
// the open tasks refilled where none is left or none of a new fact, and
// any open one where the operation has no new fact at all. The task drawn
// last is still open after a new series or once all others have come: it
// is not drawn again at once.
Aufgabe ziehen(PlanZiehung& ziehung, short z)
{
    std::vector<int>& offen = ziehung.offen[z];
    // The places in `offen` of the tasks it may draw.
    std::vector<std::size_t> wahl;
    for (int runde = 0; wahl.empty() && runde < 3; ++runde) {
        if (runde == 1 || offen.empty())
            auffuellen(ziehung, z);
        for (std::size_t at = 0; at < offen.size(); ++at)
            if (runde == 2 || frisch(ziehung, z, offen[at]))
                wahl.push_back(at);
    }
    std::size_t w = static_cast<std::size_t>(wuerfeln(ziehung, wahl.size()));
    if (wahl.size() > 1 && ziehung.aufgaben[z][static_cast<std::size_t>(offen[wahl[w]])] == ziehung.letzte)
        w = (w + 1 + static_cast<std::size_t>(wuerfeln(ziehung, wahl.size() - 1))) % wahl.size();
    const std::size_t at = wahl[w];
    ziehung.letzte = ziehung.aufgaben[z][static_cast<std::size_t>(offen[at])];
    ziehung.fakten.insert(ziehung.fakt[z][static_cast<std::size_t>(offen[at])]);
    offen[at] = offen.back();
    offen.pop_back();
    return ziehung.letzte;
}

// The operations that menu key `taste` draws from, marked in `arten`: the
// one it names, which it returns; for any other key (g) those the set has
// rules for, or all four where it has none, and 0.
short arten_der_taste(const PlanZiehung& ziehung, char taste, bool arten[RECHENART_ENDE])
{
    short z = operation(taste);
    if (z != 0) {
        arten[z] = true;
        return z;
    }
    bool keine = true;
    for (short o = PLUS; o < RECHENART_ENDE; ++o) {
        arten[o] = ziehung.plan.hat(o);
        keine = keine && !arten[o];
    }
    if (keine)
        for (short o = PLUS; o < RECHENART_ENDE; ++o)
            arten[o] = true;
    return 0;
}

} // namespace

Aufgabe plan_ziehen_unter(PlanZiehung& ziehung, const bool arten[RECHENART_ENDE])
{
    // One of the operations that still has tasks of a new fact, and of
    // those the ones that still have tasks open in this series; once all
    // facts have come, all facts may come again, and once all tasks are
    // used up, all of them again.
    bool neue = false;
    for (short z = PLUS; z < RECHENART_ENDE; ++z)
        neue = neue || (arten[z] && hat_frische(ziehung, z));
    if (!neue)
        ziehung.fakten.clear();
    std::vector<short> offen;
    for (int runde = 0; offen.empty() && runde < 2; ++runde)
        for (short z = PLUS; z < RECHENART_ENDE; ++z) {
            if (!arten[z] || !hat_frische(ziehung, z))
                continue;
            if (runde == 1)
                auffuellen(ziehung, z);
            if (!ziehung.offen[z].empty())
                offen.push_back(z);
        }
    if (offen.empty())
        offen.push_back(PLUS);
    return ziehen(ziehung, offen[static_cast<std::size_t>(wuerfeln(ziehung, offen.size()))]);
}

Aufgabe plan_ziehen(PlanZiehung& ziehung, char taste)
{
    bool arten[RECHENART_ENDE] = {};
    short z = arten_der_taste(ziehung, taste, arten);
    if (z != 0 && !hat_frische(ziehung, z))
        ziehung.fakten.clear(); // every fact has come: they may come again
    return z != 0 ? ziehen(ziehung, z) : plan_ziehen_unter(ziehung, arten);
}

void plan_gezeigt(PlanZiehung& ziehung, const Aufgabe& aufgabe)
{
    ziehung.fakten.insert(aufgabe_fakt(aufgabe));
    if (rechenart(aufgabe.art).buchstabe == 0)
        return;
    if (ziehung.offen[aufgabe.art].empty())
        auffuellen(ziehung, aufgabe.art);
    std::vector<int>& offen = ziehung.offen[aufgabe.art];
    for (std::size_t n = 0; n < offen.size(); ++n)
        if (ziehung.aufgaben[aufgabe.art][offen[n]] == aufgabe) {
            offen[n] = offen.back();
            offen.pop_back();
            return;
        }
}

std::vector<Aufgabe> plan_uebung(PlanZiehung& ziehung, char taste,
                                     const std::function<PlanStand(const Aufgabe&)>& stand, std::size_t anzahl)
{
    // The operations the key allows, as plan_ziehen() draws them.
    bool arten[RECHENART_ENDE] = {};
    short eine = arten_der_taste(ziehung, taste, arten);
    struct Kandidat {
        Aufgabe aufgabe;
        PlanStand stand;
    };
    std::vector<Kandidat> alle;
    for (short z = PLUS; z < RECHENART_ENDE; ++z)
        if (arten[z])
            for (const Aufgabe& a : ziehung.aufgaben[z])
                alle.push_back({a, stand(a)});
    // New tasks in the generator's order; the others by their order.
    std::shuffle(alle.begin(), alle.end(), ziehung.zufall);
    std::stable_sort(alle.begin(), alle.end(), [](const Kandidat& x, const Kandidat& y) {
        if (x.stand.art != y.stand.art)
            return x.stand.art < y.stand.art;
        if (x.stand.art == PlanStand::NEU)
            return false;
        return x.stand.art == PlanStand::OFFEN ? x.stand.ordnung > y.stand.ordnung : x.stand.ordnung < y.stand.ordnung;
    });
    // A known task not due only where nothing else is left: where the
    // others have facts enough for the series.
    std::size_t andere = 0;
    std::set<long long> ihre;
    while (andere < alle.size() && alle[andere].stand.art != PlanStand::GEKONNT)
        ihre.insert(aufgabe_fakt(alle[andere++].aufgabe));
    if (ihre.size() >= anzahl)
        alle.resize(andere);
    // In that order, no fact twice while others are left, and with g not
    // two of one operation one after the other while another one is left.
    std::vector<Aufgabe> serie;
    std::set<long long> fakten;
    std::vector<bool> genommen(alle.size());
    while (serie.size() < anzahl && serie.size() < alle.size()) {
        std::size_t wahl = alle.size();
        for (int runde = 0; wahl == alle.size() && runde < 2; ++runde)
            for (std::size_t n = 0; n < alle.size(); ++n) {
                if (genommen[n] || (runde == 0 && fakten.count(aufgabe_fakt(alle[n].aufgabe))))
                    continue;
                if (wahl == alle.size())
                    wahl = n;
                if (eine != 0)
                    break;
                if (serie.empty() || alle[n].aufgabe.art != serie.back().art) {
                    wahl = n;
                    break;
                }
            }
        genommen[wahl] = true;
        serie.push_back(alle[wahl].aufgabe);
        fakten.insert(aufgabe_fakt(alle[wahl].aufgabe));
    }
    return serie;
}
