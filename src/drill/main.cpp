// kopfrechnen: an arithmetic drill for the text console. The menu, the main
// loop and the series of ten tasks.
#include "../console/console.h"
#include "../console/text.h"
#include "befehlszeile.h"
#include "bericht_pdf.h"
#include "blatt.h"
#include "datei.h"
#include "drill.h"
#include "seite.h"
#include "sitzung.h"

#include <chrono>
#include <ctime>
#include <iostream>
#include <limits>
#include <string>
#include <string_view>

namespace {

// The menu's options beside the operations' (whose rows and texts are the
// table's): row and text. Every text is 24 characters long and starts in
// column 25, so the key echo in column 49 follows the last one.
struct Option {
    short zeile;
    const char* text;
    char taste;
};
const Option weitere[] = {
    {5, "germischte Aufg.   (g)  ", TASTE_GEMISCHT},
    {7, "    Abbruch mit    (e)  ", TASTE_ENDE},
};

// Whether `taste` is one of the menu keys: an operation's, g or e.
bool ist_menuetaste(char taste)
{
    for (short art = PLUS; art < RECHENART_ENDE; ++art)
        if (taste == rechenart(art).buchstabe)
            return true;
    for (const Option& o : weitere)
        if (taste == o.taste)
            return true;
    return false;
}

// With a set, the menu names it in words from row 9 on, in lines of the
// screen's 60 columns; `hinweis`, when given, stands below.
void plan_zeigen(const std::string& hinweis)
{
    const Plan* plan = vorgegebener_plan();
    if (!plan && hinweis.empty())
        return;
    short zeile = 9;
    std::vector<std::string> zeilen;
    if (plan)
        zeilen = text_lines(plan_teile(*plan), 60);
    if (!hinweis.empty())
        for (const std::string& line : text_lines({hinweis}, 60))
            zeilen.push_back(line);
    for (const std::string& line : zeilen) {
        con_goto(zeile++, 1);
        std::cout << con_text(line);
    }
    con_goto(7, 49);
}

// Writes the menu, its title wherever the cursor stands, and reads keys into
// T until one is a menu key. Every key is echoed at (7, 49), a key that
// shows no character as a blank. At the end of input T becomes 'e'.
void menue(const std::string& hinweis)
{
    std::cout << "Waehle eine Rechenart:";
    for (short art = PLUS; art < RECHENART_ENDE; ++art) {
        con_goto(rechenart(art).menue_zeile, 25);
        std::cout << rechenart(art).menue;
    }
    for (const Option& o : weitere) {
        con_goto(o.zeile, 25);
        std::cout << o.text;
    }
    plan_zeigen(hinweis);
    const Plan* plan = vorgegebener_plan();
    erzaehlen("menue", "\"plan\":" + seite_json(plan ? plan_beschreibung(*plan) : "") + ",\"hinweis\":" + seite_json(hinweis));
    do {
        std::string echo;
        int taste = con_getch(&echo);
        if (taste == CON_EOF) {
            T = 'e';
            return;
        }
        T = taste == CON_WIDE ? '\0' : static_cast<char>(taste);
        con_goto(7, 49);
        std::cout << " \b" << echo;
    } while (!ist_menuetaste(T));
}

// The columns of the series' rows, set as each series begins.
Zeilenspalten spalten;
// The remainder typed for a division with remainder, beside Res.
int rest_antwort = -1;

// The gaps of task `g` on row k, where its answer is typed: its first or
// second number, or a division's result and its remainder.
std::vector<ConGap> luecken(const Aufgabe& g)
{
    std::vector<ConGap> gaps;
    for (int stelle : {ERSTE, ZWEITE, ERGEBNIS, REST})
        if ((stelle == g.gefragt && stelle != ERGEBNIS) || (g.mit_rest && stelle >= ERGEBNIS))
            gaps.push_back({k, spalten.stelle[stelle], luecke(g, stelle)});
    return gaps;
}

// Writes the number `t` of task `g` to end before its column on row k, or
// where it is one asked, its gap: one '_' per place the number can have,
// or with `mit_antwort` the answer read.
void stelle_zeigen(const Aufgabe& g, const Teil& t, bool mit_antwort)
{
    const short spalte = spalten.stelle[t.stelle];
    if (!t.gefragt) {
        a = t.zahl;
        posxy(spalte, a, k);
        std::cout << a;
    } else if (mit_antwort) {
        a = t.stelle == REST ? rest_antwort : Res;
        posxy(spalte, a, k);
        std::cout << a;
    } else {
        const int platz = luecke(g, t.stelle);
        con_goto(k, static_cast<short>(spalte - platz));
        std::cout << std::string(static_cast<std::size_t>(platz), '_');
    }
}

// Writes task `g` of row k after its number, its parts in their columns,
// and leaves the cursor where the answer is typed: after " = " (column
// 23) where the result is asked, else at the first gap. With `mit_antwort`
// the answer read stands in the gaps.
void aufgabe_zeigen(const Aufgabe& g, bool mit_antwort = false)
{
    // A division with remainder asks its result in a gap too.
    const bool getippt = g.gefragt == ERGEBNIS && !g.mit_rest;
    aufgabe_teile(g, [&](const Teil& t) {
        if (t.art == Teil::ZEICHEN)
            std::cout << rechenart(g.art).text;
        else if (t.art == Teil::GLEICH)
            std::cout << " = ";
        else if (t.art == Teil::R)
            std::cout << " R ";
        else if (!(t.stelle == ERGEBNIS && getippt))
            stelle_zeigen(g, t, mit_antwort); // a result asked is typed after " = "
    });
    if (mit_antwort || getippt)
        return; // a result asked: the cursor stands after " = "
    const ConGap erste = luecken(g).front();
    con_goto(k, static_cast<short>(erste.end - erste.places));
}

// Reads the answer to task `g` of row k into Res: the digits typed into
// its gaps (the first or second number, or a result and its remainder,
// the remainder into rest_antwort), or a whole number typed after " = "
// where the result is asked. Input there that does not start with a whole
// number fitting 32 bits is erased from the row, the rest of its line is
// dropped and the task waits again where its answer is typed. Returns
// false at the end of input.
bool antwort(const Aufgabe& g)
{
    rest_antwort = -1;
    if (g.gefragt != ERGEBNIS || g.mit_rest) {
        // The gaps take the digits themselves, as many as they have places.
        std::vector<std::string> ziffern;
        if (!con_gaps(luecken(g), ziffern))
            return false;
        Res = std::stoi(ziffern[0]);
        if (g.mit_rest)
            rest_antwort = std::stoi(ziffern[1]);
        return true;
    }
    while (!(std::cin >> Res)) {
        if (std::cin.eof())
            return false;
        std::cin.clear();
        std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        con_goto(k, spalten.antwort);
        con_erase_line();
    }
    return true;
}

// Shows the answer read again in its place: right-aligned to column 25
// where the result was asked, else in its gaps, the row written anew over
// what was typed.
void antwort_zeigen(const Aufgabe& g)
{
    if (g.gefragt == ERGEBNIS && !g.mit_rest) {
        con_goto(k, spalten.leeren);
        std::cout << std::string(static_cast<std::size_t>(spalten.leeren_breit), ' ');
        a = Res;
        posxy(spalten.stelle[ERGEBNIS], a, k);
        std::cout << Res;
        return;
    }
    con_goto(k, SPALTE_NR);
    std::cout << std::string(static_cast<std::size_t>(spalten.leeren + spalten.leeren_breit - SPALTE_NR), ' ');
    aufgabe_zeigen(g, true);
}

// In a practice or mistakes series, after "falsch": the right answer in
// the row's free columns (where "sehr gut" would stand), and the child
// types it once, a wrong copy erased and asked again. The copy is no try:
// no row, no change of the counts. False at the end of input.
bool abschreiben(const Aufgabe& g)
{
    std::string loesung = std::to_string(g.erwartet());
    if (g.mit_rest)
        loesung += " R " + std::to_string(g.erwartet_rest());
    con_goto(k, SPALTE_SEHR_GUT);
    std::cout << "richtig: " << loesung;
    erzaehlen("richtig", "\"nr\":" + std::to_string(k) + ",\"text\":" + seite_json(aufgabe_geloest(g)));
    const int gelesen = Res, rest = rest_antwort;
    bool gut = false;
    while (!gut) {
        // The answer typed before is taken off its place, and the task
        // waits where its answer is typed.
        if (g.gefragt == ERGEBNIS && !g.mit_rest) {
            con_goto(k, spalten.leeren);
            std::cout << std::string(static_cast<std::size_t>(spalten.leeren_breit), ' ');
            con_goto(k, spalten.antwort);
        } else {
            con_goto(k, SPALTE_NR);
            std::cout << std::string(static_cast<std::size_t>(spalten.leeren + spalten.leeren_breit - SPALTE_NR), ' ');
            a = k;
            posxy(SPALTE_NR, a, k);
            std::cout << k;
            aufgabe_zeigen(g);
        }
        if (!antwort(g))
            return false;
        gut = g.richtig(Res, rest_antwort);
    }
    antwort_zeigen(g);
    // The series' state keeps the answer judged.
    Res = gelesen;
    rest_antwort = rest;
    return true;
}

// Writes the worksheets of --worksheet with --mistakes or --practice: a
// sheet of the child's own open mistakes (filled up to the count with
// tasks of their operations, as the mistakes series fills up) or of what
// a practice series would draw for her, her name and what it is in its
// head; with --all one for each child, the keys after them. `text` says
// what was written, `warum` why nothing was.
bool eigene_blaetter(const Aufruf& aufruf, const std::string& name, std::string& text, std::string& warum)
{
    std::vector<std::pair<std::string, std::vector<Aufgabe>>> kinder;
    if (!heft_fehler_der_kinder(aufruf.alle ? "" : name, static_cast<std::size_t>(aufruf.anzahl), kinder, warum))
        return false;
    const Plan plan = aufruf.mit_plan ? aufruf.plan : Plan{};
    auto fein = std::chrono::steady_clock::now().time_since_epoch().count();
    unsigned seed = static_cast<unsigned>(std::time(nullptr)) ^ static_cast<unsigned>(fein);
    const std::string heute = heft_heute();
    std::vector<Blatt> blaetter;
    std::vector<std::string> namen, ohne;
    for (const auto& [kind, offen] : kinder) {
        PlanZiehung ziehung;
        plan_ziehung_starten(ziehung, plan, seed++);
        std::vector<Aufgabe> aufgaben = offen;
        if (aufruf.fehler_ueben) {
            if (offen.empty()) {
                ohne.push_back(kind);
                continue;
            }
            bool arten[RECHENART_ENDE] = {};
            for (const Aufgabe& a : offen) {
                plan_gezeigt(ziehung, a);
                arten[rechenart(a.art).buchstabe ? a.art : static_cast<short>(PLUS)] = true;
            }
            while (aufgaben.size() < static_cast<std::size_t>(aufruf.anzahl))
                aufgaben.push_back(plan_ziehen_unter(ziehung, arten));
        } else {
            heft_ueben(kind, aufruf.sekunden);
            aufgaben = plan_uebung(ziehung, TASTE_GEMISCHT, heft_uebung, static_cast<std::size_t>(aufruf.anzahl));
        }
        Blatt blatt = blatt_machen(aufruf.mit_plan ? &aufruf.plan : nullptr, 1, BLATT_MIN, aufruf.letter, aufruf.link, kind);
        blatt.aufgaben = aufgaben;
        blatt.titel = kind + (aufruf.fehler_ueben ? ": offene Fehler" : ": was dran ist");
        blatt.datum = heute;
        blaetter.push_back(blatt);
        namen.push_back(kind);
    }
    auto liste = [](const std::vector<std::string>& n) {
        std::string t;
        for (std::size_t i = 0; i < n.size(); ++i)
            t += (i ? ", " : "") + n[i];
        return t;
    };
    if (blaetter.empty()) {
        warum = "kopfrechnen: Arbeitsblatt " + plan_zitiert(aufruf.blatt_datei) + ": "
                 + (ohne.size() == 1 ? ohne[0] + " hat keine offenen" : std::string("kein Kind im Heft hat offene")) + " Fehler; es gibt kein Blatt";
        return false;
    }
    std::string grund;
    if (!datei_schreiben(aufruf.blatt_datei, blatt_pdf(blaetter), BLATT_PDF_ANFANG, heft_datei_ort(), grund)) {
        warum = "kopfrechnen: Arbeitsblatt " + plan_zitiert(aufruf.blatt_datei) + ": " + grund;
        return false;
    }
    text = "Arbeitsblatt " + aufruf.blatt_datei + ": "
           + (blaetter.size() == 1 ? blaetter[0].titel + ", " + std::to_string(blaetter[0].aufgaben.size())
                                         + " Aufgaben, die L\u00f6sungen auf Seite 2\n"
                                   : std::to_string(blaetter.size()) + " Bl\u00e4tter (" + liste(namen)
                                         + "), die L\u00f6sungen nach allen Bl\u00e4ttern\n");
    if (!ohne.empty())
        text += "Keine offenen Fehler, kein Blatt: " + liste(ohne) + "\n";
    return true;
}

// Writes the worksheet of --worksheet: the set's tasks (the standard mix
// without one) on the sheet whose number was given, or on one drawn anew;
// or a child's own sheets. `text` says what was written, `warum` why
// nothing was.
bool arbeitsblatt(const Aufruf& aufruf, const std::string& name, std::string& text, std::string& warum)
{
    if (aufruf.fehler_ueben || aufruf.ueben)
        return eigene_blaetter(aufruf, name, text, warum);
    unsigned nummer = aufruf.blatt_nummer;
    if (nummer == 0) {
        auto fein = std::chrono::steady_clock::now().time_since_epoch().count();
        nummer = static_cast<unsigned>((static_cast<unsigned long long>(std::time(nullptr)) ^ fein) % BLATT_NUMMER_MAX) + 1;
    }
    const Blatt blatt =
        blatt_machen(aufruf.mit_plan ? &aufruf.plan : nullptr, nummer, aufruf.anzahl, aufruf.letter, aufruf.link,
                     aufruf.name);
    std::string grund;
    if (!datei_schreiben(aufruf.blatt_datei, blatt_pdf(blatt), BLATT_PDF_ANFANG, heft_datei_ort(), grund)) {
        warum = "kopfrechnen: Arbeitsblatt " + plan_zitiert(aufruf.blatt_datei) + ": " + grund;
        return false;
    }
    text = "Arbeitsblatt " + aufruf.blatt_datei + ": Blatt " + std::to_string(blatt.nummer) + ", "
           + std::to_string(aufruf.anzahl) + " Aufgaben, die L\u00f6sungen auf Seite 2\n";
    return true;
}

// Writes the report `text` (with its colour sequences) as the PDF of
// --report --pdf, whole or not at all, only as a new file or over a PDF;
// `text` then says what was written, `warum` why nothing was.
bool bericht_auf_papier(const Aufruf& aufruf, const std::string& name, std::string& text, std::string& warum)
{
    const std::string titel = aufruf.alle ? "Kinder im Heft" : "Heft von " + name;
    const std::string pdf = bericht_pdf(text, titel, heft_heute(), aufruf.letter);
    std::string grund;
    if (!datei_schreiben(aufruf.pdf, pdf, BLATT_PDF_ANFANG, heft_datei_ort(), grund)) {
        warum = "kopfrechnen: Bericht " + plan_zitiert(aufruf.pdf) + ": " + grund;
        return false;
    }
    text = "Bericht " + aufruf.pdf + ": " + titel + "\n";
    return true;
}

// Carries out --help, --version, --report, --forget, --import or a wrong
// command line: the text on standard output or the reason on standard
// error, and the exit status.
int ohne_drill_tun(const Aufruf& aufruf, const std::string& name)
{
    std::string text, warum;
    switch (aufruf.was) {
    case Aufruf::FALSCH:
        std::cerr << con_text(aufruf.warum, 2) << std::endl;
        return 2;
    case Aufruf::BERICHT:
        if (!heft_bericht_holen(name, aufruf.alle, con_text_colours() || !aufruf.pdf.empty(), aufruf.sekunden,
                                aufruf.spalten, text, warum)
            || (!aufruf.pdf.empty() && !bericht_auf_papier(aufruf, name, text, warum))) {
            std::cerr << con_text(warum, 2) << std::endl;
            return 1;
        }
        break;
    case Aufruf::UEBERNEHMEN:
        if (!heft_uebernehmen(aufruf.dateien, text, warum)) {
            std::cerr << con_text(warum, 2) << std::endl;
            return 1;
        }
        break;
    case Aufruf::BLATT:
        if (!arbeitsblatt(aufruf, name, text, warum)) {
            std::cerr << con_text(warum, 2) << std::endl;
            return 1;
        }
        break;
    case Aufruf::VERGESSEN:
        if (!heft_vergessen(aufruf.vergessen, text, warum)) {
            std::cerr << con_text(warum, 2) << std::endl;
            return 1;
        }
        break;
    default:
        text = aufruf.was == Aufruf::HILFE ? hilfe_text() : version_text();
        break;
    }
    std::cout << con_text(text) << std::flush;
    return 0;
}

// The same, and then the platform is told that the program is done.
int ohne_drill(const Aufruf& aufruf, const std::string& name)
{
    int status = ohne_drill_tun(aufruf, name);
    con_done();
    return status;
}

} // namespace

// Menu, series and rating, over and over until the key e (or the end of
// input), then the farewell. The command line may give a set to draw the
// tasks from; anything else it asks for is done before any screen.
int main(int argc, char** argv)
{
    int operand[2];
    int limit;

    Aufruf aufruf = befehlszeile(argc, argv);
    // The login name is looked up only where no child is given and the
    // record is read or written (not for --help, --version or --forget).
    bool braucht_name = aufruf.was == Aufruf::DRILL || aufruf.was == Aufruf::BERICHT
                        || (aufruf.was == Aufruf::BLATT && (aufruf.fehler_ueben || aufruf.ueben) && !aufruf.alle);
    std::string name = !aufruf.name.empty() || !braucht_name ? aufruf.name : heft_standardname();
    if (aufruf.was != Aufruf::DRILL)
        return ohne_drill(aufruf, name);
    if (aufruf.mit_plan)
        plan_vorgeben(aufruf.plan);
    heft_sitzung(name, aufruf.mit_plan ? plan_code(aufruf.plan) : "", aufruf.aufzeichnen);
    // With --practice every series is drawn from what the record says is
    // due.
    if (aufruf.ueben) {
        heft_ueben(name, aufruf.sekunden);
        ueben_vorgeben(heft_uebung);
    }
    // With --mistakes the first series is the open mistakes, or the first
    // menu says that there are none.
    bool fehlerserie = false;
    std::string hinweis;
    if (aufruf.fehler_ueben) {
        std::vector<Aufgabe> fehler = heft_fehler(name);
        fehlerserie = !fehler.empty();
        if (fehlerserie)
            fehler_vorgeben(fehler);
        else
            hinweis = "Keine offenen Fehler";
    }

    con_init();
    con_color("1B");
    do {
        r = 0;
        f = 0;
        if (fehlerserie) {
            T = 'f';
            fehlerserie = false;
        } else {
            menue(hinweis);
            hinweis.clear();
        }
        if (T != 'e') {
            con_cls();
            serie_beginnen();
            spalten = zeilenspalten();
            heft_serie(T);
            for (k = 1; k <= 10; ++k) {
                Aufgabe gestellt = neue_aufgabe(operand, limit);
                a = k;
                posxy(SPALTE_NR, a, k);
                std::cout << k;
                con_color("1B");
                aufgabe_zeigen(gestellt);
                erzaehlen("aufgabe", "\"nr\":" + std::to_string(k) + ",\"text\":" + seite_json(aufgabe_gesprochen(gestellt))
                                         + ",\"rest\":" + (gestellt.mit_rest ? "true" : "false"));
                heft_gezeigt();
                if (!antwort(gestellt)) {
                    T = 'e';
                    break;
                }
                antwort_zeigen(gestellt);
                bool richtig = gestellt.richtig(Res, rest_antwort);
                if (richtig) {
                    con_goto(k, SPALTE_SEHR_GUT);
                    ++r;
                    std::cout << "sehr gut\n";
                } else {
                    con_goto(k, SPALTE_FALSCH);
                    ++f;
                    std::cout << "falsch\n";
                }
                erzaehlen("urteil", "\"nr\":" + std::to_string(k) + ",\"richtig\":" + (richtig ? "true" : "false"));
                heft_antwort(k, gestellt, Res, rest_antwort, richtig);
                if (!richtig && serie_uebt() && !abschreiben(gestellt)) {
                    T = 'e';
                    break;
                }
            }
            if (T != 'e')
                Bewertung(r);
            // A row that could not be kept is named by the next menu.
            hinweis = heft_hinweis();
        }
        con_cls();
    } while (T != 'e');

    con_goto(20, 50);
    std::cout << "good bye";
    erzaehlen("ende");
    con_color("0F");
    con_sleep(3000);
    con_end();
    std::string meldung = heft_meldung();
    if (!meldung.empty())
        std::cerr << con_text(meldung, 2) << std::endl;
    return 0;
}
