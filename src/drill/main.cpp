// kopfrechnen: an arithmetic drill for the text console. The menu, the main
// loop and the series of ten tasks.
#include "../console/console.h"
#include "../console/text.h"
#include "befehlszeile.h"
#include "blatt.h"
#include "datei.h"
#include "drill.h"
#include "sitzung.h"

#include <chrono>
#include <ctime>
#include <iostream>
#include <limits>
#include <string>
#include <string_view>

namespace {

// The menu options: row, text and key. Every text is 24 characters long and
// starts in column 25, so the key echo in column 49 follows the last one.
struct Option {
    short zeile;
    const char* text;
};
const Option optionen[] = {
    {1, "       Addition    (a)  "},
    {2, "    Subtraktion    (s)  "},
    {3, " Multiplikation    (m)  "},
    {4, "       Division    (d)  "},
    {5, "germischte Aufg.   (g)  "},
    {7, "    Abbruch mit    (e)  "},
};

// Whether `taste` is one of the menu keys a, s, m, d, g, e.
bool ist_menuetaste(char taste)
{
    switch (taste) {
    case 'a': case 's': case 'm': case 'd': case 'g': case 'e':
        return true;
    default:
        return false;
    }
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
    for (const Option& o : optionen) {
        con_goto(o.zeile, 25);
        std::cout << o.text;
    }
    plan_zeigen(hinweis);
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

// Reads the answer to task k into Res. Input that does not start with a whole
// number fitting 32 bits is erased from the row, the rest of its line is
// dropped and the task waits again at column 23. Returns false at the end of
// input.
bool antwort()
{
    while (!(std::cin >> Res)) {
        if (std::cin.eof())
            return false;
        std::cin.clear();
        std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        con_goto(k, 23);
        con_erase_line();
    }
    return true;
}

// Writes the worksheet of --worksheet: the set's tasks (the standard mix
// without one) on the sheet whose number was given, or on one drawn anew.
// `text` says what was written, `fehler` why nothing was.
bool arbeitsblatt(const Aufruf& aufruf, std::string& text, std::string& fehler)
{
    Blatt blatt;
    blatt.nummer = aufruf.blatt_nummer;
    if (blatt.nummer == 0) {
        auto fein = std::chrono::steady_clock::now().time_since_epoch().count();
        blatt.nummer = static_cast<unsigned>((static_cast<unsigned long long>(std::time(nullptr)) ^ fein) % BLATT_NUMMER_MAX) + 1;
    }
    const Plan plan = aufruf.mit_plan ? aufruf.plan : Plan{};
    if (aufruf.mit_plan) {
        blatt.beschreibung = plan_beschreibung(plan);
        blatt.code = plan_code(plan);
    }
    blatt.aufgaben = blatt_aufgaben(plan, blatt.nummer, aufruf.anzahl);
    blatt.letter = aufruf.letter;
    if (!aufruf.link.empty())
        blatt.link = aufruf.link + (blatt.code.empty() ? "" : "#aufgaben=" + blatt.code);
    std::string warum;
    if (!datei_schreiben(aufruf.blatt_datei, blatt_pdf(blatt), warum)) {
        fehler = "kopfrechnen: Arbeitsblatt " + plan_zitiert(aufruf.blatt_datei) + ": " + warum;
        return false;
    }
    text = "Arbeitsblatt " + aufruf.blatt_datei + ": Blatt " + std::to_string(blatt.nummer) + ", "
           + std::to_string(aufruf.anzahl) + " Aufgaben, die L\u00f6sungen auf Seite 2\n";
    return true;
}

// Carries out --help, --version, --report, --forget, --import or a wrong
// command line: the text on standard output or the reason on standard
// error, and the exit status.
int ohne_drill_tun(const Aufruf& aufruf, const std::string& name)
{
    std::string text, fehler;
    switch (aufruf.was) {
    case Aufruf::FEHLER:
        std::cerr << con_text(aufruf.fehler, 2) << std::endl;
        return 2;
    case Aufruf::BERICHT:
        if (!heft_bericht_holen(name, aufruf.alle, con_text_colours(), aufruf.sekunden, text, fehler)) {
            std::cerr << con_text(fehler, 2) << std::endl;
            return 1;
        }
        break;
    case Aufruf::UEBERNEHMEN:
        if (!heft_uebernehmen(aufruf.dateien, text, fehler)) {
            std::cerr << con_text(fehler, 2) << std::endl;
            return 1;
        }
        break;
    case Aufruf::BLATT:
        if (!arbeitsblatt(aufruf, text, fehler)) {
            std::cerr << con_text(fehler, 2) << std::endl;
            return 1;
        }
        break;
    case Aufruf::VERGESSEN:
        if (!heft_vergessen(aufruf.vergessen, text, fehler)) {
            std::cerr << con_text(fehler, 2) << std::endl;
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

// The child's open mistakes as tasks of the drill.
std::vector<PlanAufgabe> offene_fehler(const std::string& name)
{
    std::vector<PlanAufgabe> aufgaben;
    for (const HeftAufgabe& f : heft_fehler(name)) {
        for (short z = PLAN_ADD; z <= PLAN_DIV; ++z)
            if (f.zeichen == PLAN_ARTEN[z].zeichen)
                aufgaben.push_back({z, f.erste, f.zweite});
    }
    return aufgaben;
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
    bool braucht_name = aufruf.was == Aufruf::DRILL || aufruf.was == Aufruf::BERICHT;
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
        ueben_vorgeben([](const PlanAufgabe& a) {
            HeftUebung u = heft_uebung(PLAN_ARTEN[a.z].zeichen, a.erste, a.zweite);
            const PlanStand::Art arten[] = {PlanStand::OFFEN, PlanStand::FAELLIG, PlanStand::NEU, PlanStand::GESEHEN,
                                            PlanStand::GEKONNT}; // by HeftUebung::Art
            return PlanStand{arten[u.art], u.ordnung};
        });
    }
    // With --mistakes the first series is the open mistakes, or the first
    // menu says that there are none.
    bool fehlerserie = false;
    std::string hinweis;
    if (aufruf.fehler_ueben) {
        std::vector<PlanAufgabe> fehler = offene_fehler(name);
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
            heft_serie(T);
            for (k = 1; k <= 10; ++k) {
                neue_aufgabe(operand, limit);
                a = k;
                posxy(4, a, k);
                std::cout << k;
                con_color("1B");
                a = operand[0];
                posxy(15, a, k);
                std::cout << operand[0] << rechenzeichen();
                a = operand[1];
                posxy(20, a, k);
                std::cout << operand[1] << " = ";
                heft_gezeigt();
                if (!antwort()) {
                    T = 'e';
                    break;
                }
                con_goto(k, 22);
                std::cout << "       ";
                a = Res;
                posxy(26, a, k);
                std::cout << Res;
                bool richtig = erwartet(operand) == Res;
                if (richtig) {
                    con_goto(k, 30);
                    ++r;
                    std::cout << "sehr gut\n";
                } else {
                    con_goto(k, 55);
                    ++f;
                    std::cout << "falsch\n";
                }
                heft_antwort(k, operand[0], rechenzeichen()[1], operand[1], erwartet(operand), Res, richtig);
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
    con_color("0F");
    con_sleep(3000);
    con_end();
    std::string meldung = heft_meldung();
    if (!meldung.empty())
        std::cerr << con_text(meldung, 2) << std::endl;
    return 0;
}
