// Reading the command line, and the texts of --help and --version.
#include "befehlszeile.h"

#include "heft.h"

#include <cstring>
#include <string_view>

#ifndef KOPFRECHNEN_VERSION
#define KOPFRECHNEN_VERSION "unknown"
#endif

namespace {

// The options: long name, short letter (0 for none), whether a value
// follows.
struct Option {
    const char* lang;
    char kurz;
    bool wert;
};
const Option optionen[] = {
    {"tasks", 't', true},
    {"learner", 'l', true},
    {"no-record", 0, false},
    {"report", 0, false},
    {"all", 0, false},
    {"mistakes", 0, false},
    {"practice", 0, false},
    {"seconds", 0, true},
    {"forget", 0, true},
    {"import", 0, true},
    {"help", 0, false},
    {"version", 0, false},
};


// Sets `aufruf` to end with `text` as its error.
void fehler(Aufruf& aufruf, const std::string& text)
{
    if (aufruf.was == Aufruf::FEHLER)
        return;
    aufruf.was = Aufruf::FEHLER;
    aufruf.fehler = "kopfrechnen: " + text;
}

// Makes `was` what the program does instead of the drill; two such
// options at once are an error.
void aktion(Aufruf& aufruf, Aufruf::Was was, const char* option)
{
    if (aufruf.was == Aufruf::BERICHT || aufruf.was == Aufruf::VERGESSEN || aufruf.was == Aufruf::UEBERNEHMEN) {
        if (aufruf.was != was)
            fehler(aufruf, std::string(option) + " geht nicht zusammen mit "
                               + (aufruf.was == Aufruf::BERICHT     ? "--report"
                                  : aufruf.was == Aufruf::VERGESSEN ? "--forget"
                                                                    : "--import"));
        return;
    }
    if (aufruf.was == Aufruf::DRILL)
        aufruf.was = was; // --help and --version win
}

// Takes the option `o` with its value (null for none).
void nehmen(Aufruf& aufruf, const Option& o, const char* wert)
{
    std::string name = o.lang;
    if (name == "tasks") {
        // A later --tasks replaces an earlier one.
        std::string warum;
        if (!plan_lesen(wert, aufruf.plan, warum))
            fehler(aufruf, "Aufgaben: " + warum);
        aufruf.mit_plan = true;
    } else if (name == "learner" || name == "forget") {
        std::string kind = wert, warum;
        if (!heft_name_pruefen(kind, warum))
            fehler(aufruf, "Name " + plan_zitiert(wert) + ": " + warum);
        if (name == "forget") {
            aufruf.vergessen = kind;
            aktion(aufruf, Aufruf::VERGESSEN, "--forget");
        } else {
            aufruf.name = kind;
        }
    } else if (name == "import") {
        aufruf.dateien.push_back(wert);
        aktion(aufruf, Aufruf::UEBERNEHMEN, "--import");
    } else if (name == "no-record") {
        aufruf.aufzeichnen = false;
    } else if (name == "report") {
        aktion(aufruf, Aufruf::BERICHT, "--report");
    } else if (name == "all") {
        aufruf.alle = true;
    } else if (name == "mistakes") {
        aufruf.fehler_ueben = true;
    } else if (name == "practice") {
        aufruf.ueben = true;
    } else if (name == "seconds") {
        std::string_view s = wert;
        unsigned n = 0;
        bool gut = !s.empty() && s.size() <= 2;
        for (char ch : s) {
            gut = gut && ch >= '0' && ch <= '9';
            n = n * 10 + static_cast<unsigned>(ch - '0');
        }
        if (!gut || n < 1 || n > 20)
            fehler(aufruf, "Sekunden " + plan_zitiert(wert) + ": eine ganze Zahl von 1 bis 20, zum Beispiel --seconds 5");
        else
            aufruf.sekunden = n;
    } else if (name == "help") {
        if (aufruf.was != Aufruf::FEHLER && aufruf.was != Aufruf::VERSION)
            aufruf.was = Aufruf::HILFE;
    } else if (name == "version") {
        if (aufruf.was != Aufruf::FEHLER && aufruf.was != Aufruf::HILFE)
            aufruf.was = Aufruf::VERSION;
    }
}

// The long option named `name` or, shortened, beginning so; null when
// there is none or more than one (`warum` then says so).
const Option* lang_suchen(std::string_view name, std::string& warum)
{
    const Option* gefunden = nullptr;
    int passend = 0;
    for (const Option& o : optionen) {
        if (name == o.lang)
            return &o;
        if (std::string_view(o.lang).substr(0, name.size()) == name) {
            gefunden = &o;
            ++passend;
        }
    }
    if (passend == 1)
        return gefunden;
    warum = passend == 0 ? "unbekannte Option " : "mehrdeutige Option ";
    return nullptr;
}

} // namespace

Aufruf befehlszeile(int argc, const char* const* argv)
{
    Aufruf aufruf;
    // With --import, the arguments that are no options are its further
    // files.
    bool mit_dateien = false;
    for (int n = 1; n < argc && std::string_view(argv[n]) != "--"; ++n) {
        std::string_view arg = argv[n];
        std::string warum;
        if (arg.size() > 2 && arg.substr(0, 2) == "--") {
            std::string_view name = arg.substr(2);
            const Option* o = lang_suchen(name.substr(0, name.find('=')), warum);
            mit_dateien = mit_dateien || (o && std::string_view(o->lang) == "import");
        }
    }
    bool optionen_zu_ende = false;
    for (int n = 1; n < argc; ++n) {
        std::string_view arg = argv[n];
        if (optionen_zu_ende || arg.size() < 2 || arg[0] != '-') {
            if (mit_dateien)
                aufruf.dateien.push_back(std::string(arg));
            else
                fehler(aufruf, "unerwartetes Argument " + plan_zitiert(arg) + "; die Aufgaben stehen nach --tasks");
        } else if (arg == "--") {
            optionen_zu_ende = true;
        } else if (arg.substr(0, 2) == "--") {
            std::string_view name = arg.substr(2);
            std::size_t gleich = name.find('=');
            const char* wert = nullptr;
            if (gleich != std::string_view::npos) {
                wert = argv[n] + 2 + gleich + 1;
                name = name.substr(0, gleich);
            }
            std::string warum;
            const Option* o = lang_suchen(name, warum);
            if (!o) {
                fehler(aufruf, warum + plan_zitiert(arg.substr(0, gleich == std::string_view::npos ? arg.size() : gleich + 2)));
            } else if (o->wert && !wert && n + 1 >= argc) {
                fehler(aufruf, std::string("nach --") + o->lang + " fehlt ein Wert");
            } else if (!o->wert && wert) {
                fehler(aufruf, std::string("--") + o->lang + " nimmt keinen Wert");
            } else {
                nehmen(aufruf, *o, o->wert && !wert ? argv[++n] : wert);
            }
        } else {
            // Short options, several in one argument; one that takes a
            // value takes the rest of the argument or the next one.
            for (std::size_t at = 1; at < arg.size(); ++at) {
                const Option* o = nullptr;
                for (const Option& k : optionen)
                    if (k.kurz && k.kurz == arg[at])
                        o = &k;
                if (!o) {
                    fehler(aufruf, "unbekannte Option " + plan_zitiert(std::string("-") + arg[at]));
                    break;
                }
                if (!o->wert) {
                    nehmen(aufruf, *o, nullptr);
                } else if (at + 1 < arg.size()) {
                    nehmen(aufruf, *o, argv[n] + at + 1);
                    break;
                } else if (n + 1 < argc) {
                    nehmen(aufruf, *o, argv[++n]);
                    break;
                } else {
                    fehler(aufruf, std::string("nach -") + o->kurz + " fehlt ein Wert");
                    break;
                }
            }
        }
    }
    if (aufruf.alle && aufruf.was != Aufruf::BERICHT && aufruf.was != Aufruf::HILFE && aufruf.was != Aufruf::VERSION)
        fehler(aufruf, "--all gibt es nur mit --report");
    if (aufruf.was == Aufruf::FEHLER)
        aufruf.fehler += "\nHilfe: kopfrechnen --help";
    return aufruf;
}

std::string hilfe_text()
{
    return "Usage: kopfrechnen [OPTION]...\n"
           "An arithmetic drill for children, in German: pick an operation with one\n"
           "key, answer ten tasks, get a rating from 1 to 6.\n"
           "\n"
           "  -t, --tasks=CODE     draw the tasks from the task set CODE (see below)\n"
           "  -l, --learner=NAME   the child who practises (default: the login name)\n"
           "      --no-record      write nothing to the record\n"
           "      --mistakes       start with a series of the child's open mistakes\n"
           "      --practice       draw each series from what is due: the open\n"
           "                       mistakes, the facts due again, new ones, then\n"
           "                       those unseen longest\n"
           "      --seconds=N      an answer within N seconds (1 to 20, default 3)\n"
           "                       counts as known by heart in the report and\n"
           "                       the practice series\n"
           "      --report         print the child's record and exit;\n"
           "                       with --all, a line for every child\n"
           "      --forget=NAME    remove every row of the child NAME and exit\n"
           "      --import FILE... add the rows of other devices' records FILE...\n"
           "                       (each heft.csv) to this one's and exit; a row\n"
           "                       that is there already is not added again\n"
           "      --help           show this help and exit\n"
           "      --version        show the version and exit\n"
           "\n"
           "Every judged answer is a row of the record heft.csv, a spreadsheet file\n"
           "in $XDG_DATA_HOME/kopfrechnen/ (else ~/.local/share/kopfrechnen/;\n"
           "%APPDATA%\\kopfrechnen\\ on Windows), or the file KOPFRECHNEN_HEFT names.\n"
           "A NAME is 1 to 40 letters, digits, blanks, '-' and '.'.\n"
           "\n"
           "A task set is rules separated by commas, at most one per operation:\n"
           "  aN     additions whose sum is at most N (10 to 100)\n"
           "  sN     subtractions whose first number is at most N (10 to 100),\n"
           "         never with a negative result\n"
           "  mROWS  multiplications of the times-table rows ROWS (1 to 20),\n"
           "         the other factor 1 to 10, on either side\n"
           "  dROWS  divisions by the rows ROWS, the quotient 1 to 10, always even\n"
           "After N, o means no digit carries or borrows, u that every task does\n"
           "(crossing ten). ROWS are numbers separated by '.', or ranges: 3, 2.5.10,\n"
           "1-10, 3-4.9. The menu keys a, s, m and d take the set's rule for their\n"
           "operation (or the standard one), g mixes the set's operations. No task\n"
           "comes twice in a series.\n"
           "\n"
           "Examples:\n"
           "  kopfrechnen --tasks a10              sums up to 10 (year 1)\n"
           "  kopfrechnen --tasks a20o,s20o        up to 20, without crossing ten\n"
           "  kopfrechnen --tasks a20u,s20u        up to 20, always crossing ten\n"
           "  kopfrechnen --tasks m2.5.10,d2.5.10  the core rows 2, 5 and 10\n"
           "  kopfrechnen --tasks m1-10,d1-10      the whole small times table\n"
           "  kopfrechnen --tasks m11-20           the large times table\n"
           "  kopfrechnen --tasks a100,s100        up to 100 (year 2)\n"
           "\n"
           "Exit status: 0; 1 when the record cannot be read or changed for --report,\n"
           "--forget or --import, or a file to import is no record; 2 for a wrong\n"
           "option, name or task set.\n";
}

std::string version_text()
{
    return "kopfrechnen " KOPFRECHNEN_VERSION "\n";
}
