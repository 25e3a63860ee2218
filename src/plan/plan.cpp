// Task sets: reading a set's code, writing it again in words and as a code,
// the tasks each rule allows, and drawing them without repeats.
#include "plan.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>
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

// Reads the rest of an a or s rule: the bound, then o or u and p, or for
// a the Ergänzen e or z alone.
bool grenze_lesen(std::string_view teil, std::string_view rest, short z, PlanRule& regel, std::string& fehler)
{
    const std::string b = buchstabe_von(z);
    std::size_t at = 0;
    long n = zahl(rest, at);
    if (n < 0) {
        fehler = plan_zitiert(teil) + ": nach " + b + " fehlt die Zahl, bis zu der gerechnet wird (10 bis 100), zum Beispiel "
                 + b + "20";
        return false;
    }
    if (n < 10 || n > 100) {
        fehler = plan_zitiert(teil) + ": die Zahl nach " + b + " muss von 10 bis 100 gehen, zum Beispiel " + b + "20";
        return false;
    }
    regel.bis = static_cast<int>(n);
    const std::string zahl_text = b + std::to_string(n);
    for (; at < rest.size(); ++at) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(rest[at])));
        if ((c == 'e' || c == 'z') && z != PLUS) {
            fehler = plan_zitiert(teil) + ": e und z (Erg\u00e4nzen) gibt es nur bei " + benannt(PLUS) + ", zum Beispiel "
                     + buchstabe_von(PLUS) + "10e oder " + buchstabe_von(PLUS) + "100z";
            return false;
        }
        if (c == 'e' || c == 'z') {
            if (rest.size() != at + 1 || regel.uebergang || regel.form) {
                fehler = plan_zitiert(teil) + ": " + c + " (Erg\u00e4nzen) steht allein nach der Zahl, ohne p, o oder u, zum Beispiel "
                         + zahl_text + c;
                return false;
            }
            regel.form = c;
        } else if ((c == 'o' || c == 'u') && regel.uebergang && regel.uebergang != c) {
            fehler = plan_zitiert(teil) + ": o (ohne \u00dcbergang) und u (nur mit \u00dcbergang) schlie\u00dfen einander aus, zum Beispiel "
                     + zahl_text + "o";
            return false;
        } else if ((c == 'o' || c == 'u') && !regel.uebergang) {
            regel.uebergang = c;
        } else if (c == 'p' && !regel.form) {
            regel.form = 'p';
        } else {
            fehler = plan_zitiert(teil) + ": nach der Zahl darf nur o (ohne \u00dcbergang) oder u (nur mit \u00dcbergang) und p "
                     "(eine Zahl fehlt) stehen" + std::string(z == PLUS ? ", oder allein e oder z (Erg\u00e4nzen)" : "")
                     + ", zum Beispiel " + zahl_text + "o oder " + zahl_text + "up";
            return false;
        }
    }
    return true;
}

// Reads the rows of an m or d rule: numbers and ranges separated by '.'.
bool reihen_lesen(std::string_view teil, std::string_view rest, short z, PlanRule& regel, std::string& fehler)
{
    const std::string b = buchstabe_von(z);
    if (rest.empty()) {
        fehler = plan_zitiert(teil) + ": nach " + b + " fehlen die Reihen (1 bis 20), zum Beispiel " + b + "3, " + b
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
            fehler = form;
            return false;
        }
        for (long reihe : {von, bis})
            if (reihe < 1 || reihe > 20) {
                fehler = plan_zitiert(teil) + ": die Reihe " + std::to_string(reihe)
                         + " gibt es nicht; die Reihen gehen von 1 bis 20";
                return false;
            }
        if (von > bis) {
            fehler = plan_zitiert(teil) + ": ein Bereich geht von der kleineren zur gr\u00f6\u00dferen Reihe, zum Beispiel "
                     + b + std::to_string(bis) + "-" + std::to_string(von);
            return false;
        }
        for (long reihe = von; reihe <= bis; ++reihe)
            regel.reihe[reihe] = true;
        if (at == rest.size())
            return true;
        if ((rest[at] == 'p' || rest[at] == 'P') && at + 1 == rest.size()) {
            regel.form = 'p';
            return true;
        }
        if (std::isalpha(static_cast<unsigned char>(rest[at]))) {
            fehler = plan_zitiert(teil) + ": nach den Reihen darf nur p (eine Zahl fehlt) stehen, zum Beispiel " + b + "2.5.10p";
            return false;
        }
        if (rest[at] != '.') {
            fehler = form;
            return false;
        }
        ++at;
    }
}

// The chosen rows, ascending, as runs of consecutive rows.
std::vector<std::pair<int, int>> laeufe(const PlanRule& regel)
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
std::string reihen_text(const PlanRule& regel, const char* trenner, const char* bereich)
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

// Whether adding `x` and `y` goes over a full ten, as a class learns it:
// their ones make more than ten (8 + 5, 47 + 25). Ones that make exactly
// ten only reach it (7 + 3, 17 + 3, 45 + 25).
bool ueber_den_zehner(int x, int y)
{
    return x % 10 + y % 10 > 10;
}

// A subtraction x - y goes over the ten exactly when its addition
// (x - y) + y does (13 - 5, 52 - 27); one that starts from a full ten or
// ends on one does not (10 - 3, 20 - 15, 15 - 5).
bool zurueck_ueber_den_zehner(int x, int y)
{
    return ueber_den_zehner(x - y, y);
}

// Whether a task's crossing of the ten, `mit`, fits the rule's o or u.
bool passt(char uebergang, bool mit)
{
    return uebergang == 0 || (uebergang == 'u') == mit;
}

// The standard drill's rule for operation `z`: numbers 1 to 50 for + and
// -, rows 1 to 10 for x and :, as the table has it.
PlanRule standard(short z)
{
    PlanRule regel;
    regel.given = true;
    if (rechenart(z).reihen) {
        for (int reihe = 1; reihe <= rechenart(z).standard; ++reihe)
            regel.reihe[reihe] = true;
    } else {
        regel.bis = rechenart(z).standard;
    }
    return regel;
}

} // namespace

std::string plan_zitiert(std::string_view text)
{
    std::string shown(text);
    for (char& ch : shown)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f)
            ch = '?';
    return "\u201e" + shown + "\u201c";
}

bool plan_lesen(std::string_view code, Plan& plan, std::string& fehler)
{
    plan = Plan{};
    if (ohne_blanks(code).empty()) {
        fehler = "Der Aufgabenplan ist leer; er besteht aus Regeln wie a20, s20, m2.5.10 oder d3, getrennt durch Kommas";
        return false;
    }
    std::size_t nummer = 0;
    for (std::size_t start = 0; start <= code.size(); ++nummer) {
        std::size_t ende = std::min(code.find(',', start), code.size());
        std::string_view teil = ohne_blanks(code.substr(start, ende - start));
        start = ende + 1;
        if (teil.empty()) {
            fehler = "Regel " + std::to_string(nummer + 1)
                     + " ist leer: zwischen zwei Kommas und nach dem letzten muss eine Regel stehen, zum Beispiel a20,m3";
            return false;
        }
        short z = operation(teil[0]);
        if (z == 0) {
            fehler = plan_zitiert(teil) + ": eine Regel beginnt mit " + benannt_alle() + ", zum Beispiel "
                     + buchstabe_von(PLUS) + "20 oder " + buchstabe_von(MAL) + "3";
            return false;
        }
        PlanRule& regel = plan.regel[z];
        if (regel.given) {
            fehler = plan_zitiert(teil) + ": f\u00fcr " + benannt(z)
                     + " steht schon eine Regel da; jede Rechenart darf nur einmal vorkommen";
            return false;
        }
        bool gut = rechenart(z).reihen ? reihen_lesen(teil, teil.substr(1), z, regel, fehler)
                                       : grenze_lesen(teil, teil.substr(1), z, regel, fehler);
        if (!gut)
            return false;
        regel.given = true;
        if (plan_aufgaben(plan, z).empty()) {
            fehler = plan_zitiert(teil) + ": bis " + std::to_string(regel.bis) + " geht keine Aufgabe \u00fcber den Zehner";
            return false;
        }
    }
    return true;
}

std::string plan_code(const Plan& plan)
{
    std::string code;
    for (short z = PLUS; z < RECHENART_ENDE; ++z) {
        const PlanRule& regel = plan.regel[z];
        if (!regel.given)
            continue;
        if (!code.empty())
            code += ',';
        code += rechenart(z).buchstabe;
        if (rechenart(z).reihen) {
            code += reihen_text(regel, ".", "-");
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
    for (short z = PLUS; z < RECHENART_ENDE; ++z) {
        const PlanRule& regel = plan.regel[z];
        if (!regel.given)
            continue;
        if (!teile.empty())
            teile.back() += ",";
        std::string text = teile.empty() ? "Plan: " : "";
        if (regel.form == 'e') {
            text += "Erg\u00e4nzen bis " + std::to_string(regel.bis);
        } else if (regel.form == 'z') {
            text += "Erg\u00e4nzen zum Zehner, bis " + std::to_string(regel.bis);
        } else if (rechenart(z).reihen) {
            text += std::string(rechenart(z).reihen_wort) + " " + reihen_text(regel, ", ", " bis ");
        } else {
            text += std::string(rechenart(z).wort) + " bis " + std::to_string(regel.bis);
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
    bool eigene = plan.regel[z].given;
    const PlanRule regel = eigene ? plan.regel[z] : standard(z);
    std::vector<Aufgabe> aufgaben;
    if (regel.form == 'e' || regel.form == 'z') {
        // x + _ = N, or x + _ = the next ten within N: the gap asked.
        for (int x = 1; x < regel.bis; ++x) {
            int ziel = regel.form == 'e' ? regel.bis : (x / 10 + 1) * 10;
            if (ziel <= regel.bis && (regel.form == 'e' || x % 10 != 0))
                aufgaben.push_back({z, x, ziel - x, ZWEITE});
        }
        return aufgaben;
    }
    switch (z) {
    case PLUS:
        // The set bounds the sum; the standard drill bounds each number.
        for (int x = 1; x <= regel.bis; ++x)
            for (int y = 1; y <= (eigene ? regel.bis - x : regel.bis); ++y)
                if (passt(regel.uebergang, ueber_den_zehner(x, y)))
                    aufgaben.push_back({z, x, y});
        break;
    case MINUS:
        for (int x = 1; x <= regel.bis; ++x)
            for (int y = 1; y <= x; ++y)
                if (passt(regel.uebergang, zurueck_ueber_den_zehner(x, y)))
                    aufgaben.push_back({z, x, y});
        break;
    case MAL: {
        std::set<std::pair<int, int>> faktoren;
        for (int reihe = 1; reihe <= 20; ++reihe)
            if (regel.reihe[reihe])
                for (int n = 1; n <= 10; ++n) {
                    faktoren.emplace(n, reihe);
                    faktoren.emplace(reihe, n);
                }
        for (auto [x, y] : faktoren)
            aufgaben.push_back({z, x, y});
        break;
    }
    default:
        for (int reihe = 1; reihe <= 20; ++reihe)
            if (regel.reihe[reihe])
                for (int n = 1; n <= 10; ++n)
                    aufgaben.push_back({z, n * reihe, reihe});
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

int plan_luecke(const PlanZiehung& ziehung, const Aufgabe& aufgabe)
{
    auto stellen = [](int n) {
        int d = 1;
        for (; n >= 10; n /= 10)
            ++d;
        return d;
    };
    int breit = stellen(aufgabe.erwartet());
    if (rechenart(aufgabe.art).buchstabe != 0)
        for (const Aufgabe& a : ziehung.aufgaben[aufgabe.art])
            breit = std::max(breit, stellen(a.zahl(aufgabe.gefragt)));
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
        arten[o] = ziehung.plan.regel[o].given;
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
