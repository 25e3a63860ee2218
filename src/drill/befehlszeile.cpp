// Reading the command line, and the texts of --help and --version.
#include "befehlszeile.h"

#include "blatt.h"
#include "heft.h"
#include "text.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string_view>

#ifndef KOPFRECHNEN_VERSION
// A build can define this as a string literal; version_text joins it to its neighbours by literal
// concatenation, so any other kind of value would not compile there.
#define KOPFRECHNEN_VERSION "unknown"
#endif

namespace {

// The options: long name, short letter (0 for none), whether a value
// follows.
struct Option {
    // Both befehlszeile and nehmen identify an option by this long name, whether it was given long
    // or short.
    const char* lang;
    // Only t, l and w have a letter; the short-option scan skips entries whose letter is 0.
    char kurz;
    // When true, the value comes after '=', from the rest of a short cluster, or from the next
    // argument.
    bool wert;
};
// lang_suchen tries every entry as a prefix, so a new name can make an abbreviation ambiguous. For
// example, --w matches both width and worksheet and is rejected, while --wo picks worksheet.
const Option optionen[] = {
    {"tasks", 't', true},
    {"learner", 'l', true},
    {"no-record", 0, false},
    {"report", 0, false},
    {"all", 0, false},
    {"width", 0, true},
    {"mistakes", 0, false},
    {"practice", 0, false},
    {"seconds", 0, true},
    {"forget", 0, true},
    {"import", 0, true},
    {"worksheet", 'w', true},
    {"paper", 0, true},
    {"count", 0, true},
    {"sheet", 0, true},
    {"link", 0, true},
    {"pdf", 0, true},
    {"help", 0, false},
    {"version", 0, false},
};


// Sets `aufruf` to end with `text` as its error.
void abweisen(Aufruf& aufruf, const std::string& text)
{
    // The first error wins: later problems leave the message alone, so the user sees the earliest
    // fault in argument order.
    if (aufruf.was == Aufruf::FALSCH)
        return;
    aufruf.was = Aufruf::FALSCH;
    aufruf.warum = "kopfrechnen: " + text;
}

// Makes `was` what the program does instead of the drill; two such
// options at once are an error.
void aktion(Aufruf& aufruf, Aufruf::Was was, const char* option)
{
    // Once one of the four actions is chosen, a different one is an error. The same action again,
    // such as a second --import, passes.
    if (aufruf.was == Aufruf::BERICHT || aufruf.was == Aufruf::VERGESSEN || aufruf.was == Aufruf::UEBERNEHMEN
        || aufruf.was == Aufruf::BLATT) {
        if (aufruf.was != was)
            abweisen(aufruf, std::string(option) + " geht nicht zusammen mit "
                               + (aufruf.was == Aufruf::BERICHT     ? "--report"
                                  : aufruf.was == Aufruf::VERGESSEN ? "--forget"
                                  : aufruf.was == Aufruf::BLATT     ? "--worksheet"
                                                                    : "--import"));
        return;
    }
    // The action is only set from DRILL. If HILFE, VERSION or FALSCH is already set, that stays.
    if (aufruf.was == Aufruf::DRILL)
        aufruf.was = was; // --help and --version win
}

// The whole number `wert` from `von` to `bis` in `n`; false where it is
// something else.
bool ganze_zahl(std::string_view wert, unsigned von, unsigned bis, unsigned& n)
{
    // The value is limited to six characters, which keeps n below one million, so the unsigned
    // arithmetic cannot wrap. The loop still accumulates after a bad character, but gut is then
    // false and the result is discarded. Leading zeros pass: "040" gives 40.
    n = 0;
    bool gut = !wert.empty() && wert.size() <= 6;
    for (char ch : wert) {
        gut = gut && ch >= '0' && ch <= '9';
        n = n * 10 + static_cast<unsigned>(ch - '0');
    }
    // An empty value, a sign or a space fails. An in-range value with the wrong syntax never gets
    // through.
    return gut && n >= von && n <= bis;
}

// Whether `link` may stand in a QR code as a web address: printable ASCII
// without blanks, short enough for the code with the set after it.
bool link_gut(std::string_view link)
{
    // rfind(prefix, 0) only matches at position 0, so it is a starts-with test. The 120 limit
    // applies to the address before any '#', since the caller cuts that off first.
    if (link.empty() || link.size() > 120 || (link.rfind("https://", 0) != 0 && link.rfind("http://", 0) != 0))
        return false;
    // Control characters, space, DEL and every byte of 0x80 or above fail. This holds whether char
    // is signed (those bytes are negative, so <= ' ') or unsigned (they are > '~').
    for (char ch : link)
        if (ch <= ' ' || ch > '~')
            return false;
    return true;
}

// Takes the option `o` with its value (null for none).
void nehmen(Aufruf& aufruf, const Option& o, const char* wert)
{
    // Every option reaches this dispatch with a non-null wert when its table entry takes a value,
    // and with null otherwise.
    std::string name = o.lang;
    if (name == "tasks") {
        // A later --tasks replaces an earlier one.
        std::string warum;
        // A later --tasks overwrites aufruf.plan. If parsing fails, the error is recorded, and the
        // call ends FALSCH either way.
        if (!plan_lesen(wert, aufruf.plan, warum))
            abweisen(aufruf, "Aufgaben: " + warum);
        aufruf.mit_plan = true;
    } else if (name == "learner" || name == "forget") {
        // The value stored is kind as it stands after the check, while an error message quotes the
        // argument as given.
        std::string kind = wert, warum;
        if (!heft_name_pruefen(kind, warum))
            abweisen(aufruf, "Name " + plan_zitiert(wert) + ": " + warum);
        if (name == "forget") {
            aufruf.vergessen = kind;
            aktion(aufruf, Aufruf::VERGESSEN, "--forget");
        } else {
            aufruf.name = kind;
        }
    } else if (name == "import") {
        // This is the first file. Bare arguments elsewhere on the line are added to the same list,
        // because the pre-pass in befehlszeile saw --import.
        aufruf.dateien.push_back(wert);
        aktion(aufruf, Aufruf::UEBERNEHMEN, "--import");
    } else if (name == "no-record") {
        aufruf.aufzeichnen = false;
    } else if (name == "report") {
        aktion(aufruf, Aufruf::BERICHT, "--report");
    } else if (name == "all") {
        aufruf.alle = true;
    } else if (name == "width") {
        unsigned n;
        // The range comes from the record's column constants, so the help text's "32 bis 60" must
        // agree with them.
        if (!ganze_zahl(wert, HEFT_SPALTEN_MIN, HEFT_SPALTEN, n))
            abweisen(aufruf, "Breite " + plan_zitiert(wert) + ": eine ganze Zahl von " + std::to_string(HEFT_SPALTEN_MIN)
                               + " bis " + std::to_string(HEFT_SPALTEN) + ", zum Beispiel --width 40");
        else
            aufruf.spalten = n;
    } else if (name == "mistakes") {
        aufruf.fehler_ueben = true;
    } else if (name == "practice") {
        aufruf.ueben = true;
    } else if (name == "seconds") {
        unsigned n;
        if (!ganze_zahl(wert, 1, 20, n))
            abweisen(aufruf, "Sekunden " + plan_zitiert(wert) + ": eine ganze Zahl von 1 bis 20, zum Beispiel --seconds 5");
        else
            aufruf.sekunden = n;
    } else if (name == "worksheet") {
        // wert is never null here. An empty string comes from "--worksheet=" or from an empty next
        // argument.
        if (*wert == '\0')
            abweisen(aufruf, "nach --worksheet fehlt die Datei, zum Beispiel --worksheet blatt.pdf");
        aufruf.blatt_datei = wert;
        aktion(aufruf, Aufruf::BLATT, "--worksheet");
    } else if (name == "paper") {
        std::string papier = wert;
        // Only ASCII letters are folded, so "A4" and "Letter" pass. The flag is set even after a
        // rejection, but that call already ends FALSCH.
        for (char& ch : papier)
            ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
        if (papier != "a4" && papier != "letter")
            abweisen(aufruf, "Papier " + plan_zitiert(wert) + ": a4 oder letter, zum Beispiel --paper letter");
        aufruf.letter = papier == "letter";
    } else if (name == "count") {
        unsigned n;
        // Accepted counts are BLATT_MIN to BLATT_MAX; the help states them as 10 to 60.
        if (!ganze_zahl(wert, BLATT_MIN, BLATT_MAX, n))
            abweisen(aufruf, "Anzahl " + plan_zitiert(wert) + ": eine ganze Zahl von " + std::to_string(BLATT_MIN) + " bis "
                               + std::to_string(BLATT_MAX) + ", zum Beispiel --count 40");
        else
            aufruf.anzahl = static_cast<int>(n);
    } else if (name == "sheet") {
        unsigned n;
        if (!ganze_zahl(wert, 1, BLATT_NUMMER_MAX, n))
            abweisen(aufruf, "Blatt " + plan_zitiert(wert) + ": die Nummer eines Blatts, eine ganze Zahl von 1 bis "
                               + std::to_string(BLATT_NUMMER_MAX) + ", zum Beispiel --sheet 4711");
        else
            aufruf.blatt_nummer = n;
    } else if (name == "link") {
        std::string_view link = wert;
        // When there is no '#', find gives npos and substr keeps the whole value. Otherwise
        // everything from the first '#' on is dropped before the check and before storing.
        link = link.substr(0, link.find('#')); // the set's own fragment comes after it
        if (!link_gut(link))
            abweisen(aufruf, "Link " + plan_zitiert(wert)
                               + ": die Adresse der Seite mit http:// oder https://, ohne Leerzeichen, bis zu 120 Zeichen");
        aufruf.link = std::string(link);
    } else if (name == "pdf") {
        if (*wert == '\0')
            abweisen(aufruf, "nach --pdf fehlt die Datei, zum Beispiel --pdf heft.pdf");
        aufruf.pdf = wert;
    } else if (name == "help") {
        // --help replaces a chosen action, but not an error or an earlier --version. The --version
        // branch below mirrors this, so whichever of the two comes first stands.
        if (aufruf.was != Aufruf::FALSCH && aufruf.was != Aufruf::VERSION)
            aufruf.was = Aufruf::HILFE;
    } else if (name == "version") {
        if (aufruf.was != Aufruf::FALSCH && aufruf.was != Aufruf::HILFE)
            aufruf.was = Aufruf::VERSION;
    }
}

// The long option named `name` or, shortened, beginning so; null when
// there is none or more than one (`warum` then says so).
const Option* lang_suchen(std::string_view name, std::string& warum)
{
    // An exact name returns at once, even when it is also the prefix of a longer name.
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
    // A unique prefix is accepted. Zero matches or several matches leave only the reason, to which
    // the caller appends the quoted argument.
    if (passend == 1)
        return gefunden;
    warum = passend == 0 ? "unbekannte Option " : "mehrdeutige Option ";
    return nullptr;
}

} // namespace

// This first pass looks for --import anywhere before "--", so a bare file that precedes --import
// on the line is still taken as a file rather than rejected.
Aufruf befehlszeile(int argc, const char* const* argv)
{
    Aufruf aufruf;
    // With --import, the arguments that are no options are its further
    // files.
    bool mit_dateien = false;
    // The pre-pass does not skip option values. An argument that is only the value of another
    // option but spells an abbreviation of --import still switches on file collection.
    for (int n = 1; n < argc && std::string_view(argv[n]) != "--"; ++n) {
        std::string_view arg = argv[n];
        std::string warum;
        if (arg.size() > 2 && arg.substr(0, 2) == "--") {
            std::string_view name = arg.substr(2);
            const Option* o = lang_suchen(name.substr(0, name.find('=')), warum);
            mit_dateien = mit_dateien || (o && std::string_view(o->lang) == "import");
        }
    }
    // The options given, each taken as it comes.
    std::set<std::string> gegeben;
    // Every option taken is recorded in gegeben, even one whose value was rejected. The
    // combination checks after the loop use that record.
    auto take = [&](const Option& o, const char* wert) {
        gegeben.insert(o.lang);
        nehmen(aufruf, o, wert);
    };
    bool optionen_zu_ende = false;
    for (int n = 1; n < argc; ++n) {
        std::string_view arg = argv[n];
        // A lone "-" and any one-character argument count as bare, as does everything after "--".
        if (optionen_zu_ende || arg.size() < 2 || arg[0] != '-') {
            if (mit_dateien)
                aufruf.dateien.push_back(std::string(arg));
            else
                abweisen(aufruf, "unerwartetes Argument " + plan_zitiert(arg) + "; die Aufgaben stehen nach --tasks");
        } else if (arg == "--") {
            // After "--", arguments are only bare ones: files with --import, errors otherwise.
            optionen_zu_ende = true;
        } else if (arg.substr(0, 2) == "--") {
            std::string_view name = arg.substr(2);
            std::size_t gleich = name.find('=');
            const char* wert = nullptr;
            if (gleich != std::string_view::npos) {
                // wert points into argv[n] just after '=', so "--tasks=" gives an empty string,
                // not null.
                wert = argv[n] + 2 + gleich + 1;
                name = name.substr(0, gleich);
            }
            std::string warum;
            const Option* o = lang_suchen(name, warum);
            if (!o) {
                // gleich + 2 covers the two dashes, so "--foo=1" (gleich 3) is quoted as "--foo",
                // without its value.
                abweisen(aufruf, warum + plan_zitiert(arg.substr(0, gleich == std::string_view::npos ? arg.size() : gleich + 2)));
            } else if (o->wert && !wert && n + 1 >= argc) {
                abweisen(aufruf, std::string("nach --") + o->lang + " fehlt ein Wert");
            } else if (!o->wert && wert) {
                abweisen(aufruf, std::string("--") + o->lang + " nimmt keinen Wert");
            } else {
                // ++n consumes the next argument, so the loop does not see it as an option.
                take(*o, o->wert && !wert ? argv[++n] : wert);
            }
        } else {
            // Short options, several in one argument; one that takes a
            // value takes the rest of the argument or the next one.
            for (std::size_t at = 1; at < arg.size(); ++at) {
                const Option* o = nullptr;
                // The scan has no break, so if two entries shared a letter the last would win; the
                // table's letters are distinct.
                for (const Option& k : optionen)
                    if (k.kurz && k.kurz == arg[at])
                        o = &k;
                if (!o) {
                    abweisen(aufruf, "unbekannte Option " + plan_zitiert(std::string("-") + arg[at]));
                    // Letters after the first unknown one are not looked at.
                    break;
                }
                if (!o->wert) {
                    take(*o, nullptr);
                } else if (at + 1 < arg.size()) {
                    // This value points into argv[n] just past the letter, with no copy made.
                    take(*o, argv[n] + at + 1);
                    break;
                } else if (n + 1 < argc) {
                    take(*o, argv[++n]);
                    break;
                } else {
                    abweisen(aufruf, std::string("nach -") + o->kurz + " fehlt ein Wert");
                    break;
                }
            }
        }
    }
    // With --help or --version, none of the combination checks below runs, so "--help --width 40"
    // still shows the help.
    const bool nur_tun = aufruf.was == Aufruf::HILFE || aufruf.was == Aufruf::VERSION;
    // A worksheet of a child's own: her open mistakes or what is due.
    const bool eigenes_blatt = aufruf.was == Aufruf::BLATT && (aufruf.fehler_ueben || aufruf.ueben);
    // gegeben is used instead of aufruf.alle so that any mention of --all is checked, whatever
    // nehmen stored.
    if (aufruf.was != Aufruf::BERICHT && !nur_tun && !eigenes_blatt && gegeben.count("all"))
        abweisen(aufruf, "--all gibt es nur mit --report oder mit --worksheet und --mistakes oder --practice");
    // Outside --report, --width and --pdf each add an error; abweisen keeps only the first one.
    if (aufruf.was != Aufruf::BERICHT && !nur_tun) {
        for (const char* nur : {"width", "pdf"})
            if (gegeben.count(nur))
                abweisen(aufruf, std::string("--") + nur + " gibt es nur mit --report");
    }
    if (aufruf.was == Aufruf::BERICHT && gegeben.count("pdf") && gegeben.count("width"))
        abweisen(aufruf, "--width geht nicht zusammen mit --pdf; auf Papier hat der Bericht seine Breite");
    if (aufruf.was != Aufruf::BLATT && !nur_tun) {
        for (const char* nur : {"count", "sheet", "link"})
            if (gegeben.count(nur))
                abweisen(aufruf, std::string("--") + nur + " gibt es nur mit --worksheet");
        // --paper is also allowed in a worksheet run, but that case never enters this block.
        if (gegeben.count("paper") && !(aufruf.was == Aufruf::BERICHT && gegeben.count("pdf")))
            abweisen(aufruf, "--paper gibt es nur mit --worksheet oder mit --report und --pdf");
    }
    // These checks need both the worksheet action and the flags. That is why they run after the
    // whole line is read: the options may come in any order.
    if (aufruf.was == Aufruf::BLATT) {
        // What does not shape a sheet has no place beside it.
        if (gegeben.count("no-record"))
            abweisen(aufruf, "--no-record geht nicht zusammen mit --worksheet");
        if (aufruf.fehler_ueben && aufruf.ueben)
            abweisen(aufruf, "--mistakes und --practice gehen auf einem Arbeitsblatt nicht zusammen");
        if (gegeben.count("seconds") && !aufruf.ueben)
            abweisen(aufruf, "--seconds gibt es beim Arbeitsblatt nur mit --practice");
        // A worksheet built from the child's record cannot be remade by number.
        if (eigenes_blatt && gegeben.count("sheet"))
            abweisen(aufruf, std::string("--sheet geht nicht zusammen mit ") + (aufruf.ueben ? "--practice" : "--mistakes")
                               + ": so ein Blatt h\u00e4ngt vom Heft ab und l\u00e4sst sich nicht noch einmal machen");
    }
    // The hint is added once, after the loop, so it follows whichever error came first.
    if (aufruf.was == Aufruf::FALSCH)
        aufruf.warum += "\nHilfe: kopfrechnen --help";
    return aufruf;
}

namespace {

// An option as --help lists it: how it is written, and what it does.
struct Hilfe {
    const char* option;
    const char* text;
};

// The options in --help's order. The texts are wrapped to the help's
// width.
const Hilfe hilfe_optionen[] = {
    {"-t, --tasks=CODE", "die Aufgaben aus dem Aufgabenplan CODE (siehe unten)"},
    {"-l, --learner=NAME", "das Kind, das \u00fcbt (sonst der Anmeldename)"},
    {"--no-record", "nichts ins Heft schreiben"},
    {"--mistakes", "mit einer Serie der offenen Fehler des Kindes beginnen; nach \u201efalsch\u201c steht die richtige "
                   "Antwort da, und das Kind tippt sie einmal ab"},
    {"--practice", "jede Serie aus dem, was dran ist: die offenen Fehler, was wieder f\u00e4llig ist, Neues, dann das am "
                   "l\u00e4ngsten nicht Gesehene; nach \u201efalsch\u201c die richtige Antwort zum Abtippen"},
    {"--seconds=N", "eine Antwort in N Sekunden (1 bis 20, sonst 3) z\u00e4hlt im Bericht und beim \u00dcben als auswendig "
                    "gekonnt; Antworten mit drei oder mehr Ziffern eine Sekunde mehr"},
    {"--report", "das Heft des Kindes als Text zeigen und enden; mit --all eine Zeile f\u00fcr jedes Kind und die Klasse "
                 "auf einen Blick (Einmaleins und Einspluseins je Kind und Reihe)"},
    {"--width=N", "der Bericht in N Spalten (32 bis 60, sonst 60)"},
    {"--pdf=DATEI", "mit --report: der Bericht als PDF (A4, mit --paper letter US Letter)"},
    {"--forget=NAME", "jede Zeile des Kindes NAME aus dem Heft l\u00f6schen"},
    {"--import DATEI...", "die Zeilen der Hefte anderer Ger\u00e4te (je eine heft.csv) in dieses \u00fcbernehmen; eine "
                          "Zeile, die schon da ist, kommt nicht doppelt"},
    {"-w, --worksheet=DATEI", "ein Arbeitsblatt des Plans (oder der normalen Mischung) als PDF schreiben und enden: die "
                              "Aufgaben mit Platz f\u00fcr die Antworten, auf Seite 2 die L\u00f6sungen; nur als neue "
                              "Datei oder \u00fcber ein PDF, nie \u00fcber das Heft"},
    {"", "mit --learner und --mistakes: die offenen Fehler des Kindes; mit --practice: was f\u00fcr es dran ist; mit "
         "--all statt --learner ein Blatt f\u00fcr jedes Kind, die L\u00f6sungen nach allen Bl\u00e4ttern"},
    {"--count=N", "Aufgaben auf dem Arbeitsblatt (10 bis 60, sonst 30)"},
    {"--sheet=N", "Blatt N (1 bis 9999) noch einmal machen: dieselben Aufgaben bei demselben Plan und derselben Anzahl"},
    {"--paper=letter", "US Letter statt A4"},
    {"--link=ADRESSE", "die Adresse der Web-Ausgabe: das Blatt bekommt einen QR-Code, der den Plan dort \u00f6ffnet"},
    {"--help", "diese Hilfe zeigen und enden"},
    {"--version", "die Version zeigen und enden"},
};

// The help's width, and the column its option texts begin in.
constexpr std::size_t BREITE = 78, TEXT_AB = 23;

// The words of `text` in lines of at most BREITE columns, each line after
// `einzug` (the first after `erste`, where it is shorter than `einzug`).
std::string umbrechen(const std::string& erste, std::size_t einzug, const std::string& text)
{
    // Columns are counted in code points, so an umlaut in an option or word takes one column, not
    // two bytes.
    std::string aus = erste, zeile;
    std::size_t spalte = text_code_points(erste).size();
    // An option too long for its column: its text on the next line.
    if (spalte > einzug - 1) {
        aus += "\n";
        spalte = 0;
    }
    // Pads to column einzug; the branch above guarantees spalte is at most einzug, so the
    // subtraction cannot wrap.
    aus += std::string(einzug - spalte, ' ');
    spalte = einzug;
    // A task stays on one line: no break beside an operator, so that
    // "7 + _ = 12" never ends a line with "7 +".
    auto zeichen = [](const std::string& w) {
        // "_" and "R" are counted as operators because they stand for the blank and the remainder
        // in the task examples.
        return w == "+" || w == "-" || w == "x" || w == ":" || w == "=" || w == "R" || w == "_";
    };
    bool erstes = true;
    for (std::size_t at = 0; at < text.size();) {
        // When no space is left, find gives npos and min turns it into the text's end.
        std::size_t ende = std::min(text.find(' ', at), text.size());
        std::string wort = text.substr(at, ende - at);
        at = ende + 1;
        // Words are glued while either the next word or the last word of the unit is an operator.
        // For "(8 + 5, 47", "(8" takes "+", "+" takes "5,", and "47" starts a new unit.
        while (at < text.size()) {
            std::size_t weiter = std::min(text.find(' ', at), text.size());
            std::string naechstes = text.substr(at, weiter - at);
            std::size_t letztes = wort.rfind(' ');
            if (!zeichen(naechstes) && !zeichen(wort.substr(letztes == std::string::npos ? 0 : letztes + 1)))
                break;
            wort += " " + naechstes;
            at = weiter + 1;
        }
        std::size_t w = text_code_points(wort).size();
        // The first unit never breaks, and a unit wider than the remaining line goes to a new line
        // whole; it is never split.
        if (!erstes && spalte + 1 + w > BREITE) {
            aus += "\n" + std::string(einzug, ' ');
            spalte = einzug;
        } else if (!erstes) {
            aus += " ";
            ++spalte;
        }
        aus += wort;
        spalte += w;
        erstes = false;
    }
    // Every call ends its block with a newline, so callers just append blocks.
    return aus + "\n";
}

} // namespace

std::string hilfe_text()
{
    std::string text = "Aufruf: kopfrechnen [OPTION]...\n"
                       "Kopfrechnen f\u00fcr Kinder: mit einer Taste eine Rechenart w\u00e4hlen, zehn\n"
                       "Aufgaben rechnen, eine Bewertung von 1 bis 6 bekommen.\n"
                       "\n";
    for (const Hilfe& h : hilfe_optionen) {
        std::string option = h.option;
        // A second character other than '-' marks a row with a short letter. Its long name then
        // lines up with the long-only rows, which are indented six. The empty option is a
        // continuation row whose text begins on its own line at column 23.
        if (!option.empty() && option[1] != '-')
            text += umbrechen("  " + option, TEXT_AB, h.text); // -t, --tasks
        else
            text += umbrechen(option.empty() ? "" : "      " + option, TEXT_AB, h.text);
    }
    text += "\n"
            "Jede bewertete Antwort ist eine Zeile im Heft heft.csv, einer Tabelle in\n"
            "$XDG_DATA_HOME/kopfrechnen/ (sonst ~/.local/share/kopfrechnen/, unter\n"
            "Windows %APPDATA%\\kopfrechnen\\) oder in der Datei, die KOPFRECHNEN_HEFT\n"
            "nennt. Ein NAME hat 1 bis 40 Buchstaben, Ziffern, Leerzeichen, - und .\n"
            "\n"
            "Ein Aufgabenplan besteht aus Regeln, durch Kommas getrennt, h\u00f6chstens\n"
            "eine je Rechenart (dazu je eine mit Zehnerzahlen und eine mit Rest):\n";
    const Hilfe regeln[] = {
        {"aN", "plus, die Summe h\u00f6chstens N (10 bis 100, oder volle Hunderter bis 1000; \u00fcber 100 hat die "
               "zweite Zahl nur eine Ziffer au\u00dfer 0: 340 + 200, 680 + 50, 453 + 7)"},
        {"sN", "minus, die erste Zahl h\u00f6chstens N, nie mit negativem Ergebnis"},
        {"mREIHEN", "mal, die Reihen des Einmaleins REIHEN (1 bis 20), der andere Faktor 1 bis 10, auf beiden Seiten"},
        {"dREIHEN", "geteilt durch die REIHEN, das Ergebnis 1 bis 10, immer ohne Rest"},
        {"mREIHENz", "mal mit Zehnerzahlen: die Reihen 1 bis 10 mal 10 bis 100 (60 x 4, 7 x 30)"},
        {"dREIHENz", "geteilt mit Zehnerzahlen: 280 : 7 = 40 und 280 : 40 = 7"},
        {"dREIHENr", "geteilt mit Rest, die Reihen 2 bis 10: 38 : 5 = 7 R 3; eingetippt werden Ergebnis und Rest, "
                     "mit R, Leerzeichen oder Enter dazwischen"},
    };
    // The rule names are short, so with indent 11 their texts start on the same line.
    for (const Hilfe& r : regeln)
        text += umbrechen(std::string("  ") + r.option, 11, r.text);
    // Indent 0 makes each paragraph fill the full 78 columns.
    text += umbrechen("", 0,
                      "Nach N hei\u00dft u nur mit \u00dcbergang, o ohne \u00dcbergang \u00fcber den Zehner: eine "
                      "Aufgabe geht \u00fcber den Zehner, wenn die Einer mehr als zehn ergeben (8 + 5, 47 + 25); "
                      "ergeben sie genau zehn, erreicht sie ihn nur (7 + 3, 17 + 3, 45 + 25: ohne \u00dcbergang). Eine "
                      "Minusaufgabe geht dar\u00fcber, wenn ihre Plusaufgabe es tut (13 - 5, 52 - 27); 10 - 3, "
                      "20 - 15 und 50 - 27 sind ohne. \u00dcber 100 entscheidet die Stelle der einen Ziffer der "
                      "zweiten Zahl (458 + 7, 452 + 70 mit, 452 + 50 ohne \u00dcbergang).")
            + umbrechen("", 0,
                        "Nach jeder Regel hei\u00dft p: eine Zahl fehlt (7 + _ = 12, _ x 4 = 12), die erste, die "
                        "zweite oder das Ergebnis. Nach aN hei\u00dft e allein: Erg\u00e4nzen bis N (7 + _ = 10, "
                        "370 + _ = 1000), z allein: Erg\u00e4nzen zum Zehner (37 + _ = 40), h allein (ab a200): "
                        "Erg\u00e4nzen zum Hunderter (370 + _ = 400).")
            + umbrechen("", 0,
                        "REIHEN sind Zahlen, durch Punkte getrennt, oder Bereiche: 3, 2.5.10, 1-10, 3-4.9. Die "
                        "Tasten a, s, m und d nehmen die Regeln ihrer Rechenart (oder die normale), g mischt die "
                        "Rechenarten des Plans. Keine Aufgabe kommt in einer Serie oder auf einem Blatt zweimal, und "
                        "keine Rechnung in zwei Formen (35 : 5 und 7 x 5, 13 - 5 und 8 + 5), solange der Plan "
                        "andere hat.")
            + "\nBeispiele:\n";
    const Hilfe beispiele[] = {
        {"kopfrechnen --tasks a10", "plus bis 10 (1. Klasse)"},
        {"kopfrechnen --tasks a10e", "verliebte Zahlen: Erg\u00e4nzen bis 10"},
        {"kopfrechnen --tasks a20o,s20o", "bis 20, ohne \u00dcbergang"},
        {"kopfrechnen --tasks a20u,s20u", "bis 20, immer \u00fcber den Zehner"},
        {"kopfrechnen --tasks a20p,s20p", "bis 20, eine Zahl fehlt"},
        {"kopfrechnen --tasks a100z", "Erg\u00e4nzen zum Zehner (2. Klasse)"},
        {"kopfrechnen --tasks m2.5.10,d2.5.10", "die Kernreihen 2, 5 und 10"},
        {"kopfrechnen --tasks m2.5.10p", "die Kernreihen, eine Zahl fehlt"},
        {"kopfrechnen --tasks m1-10,d1-10", "das ganze kleine Einmaleins"},
        {"kopfrechnen --tasks m11-20", "das gro\u00dfe Einmaleins"},
        {"kopfrechnen --tasks a100,s100", "bis 100 (2. Klasse)"},
        {"kopfrechnen --tasks m1-10,m3-9z", "Einmaleins und mit Zehnerzahlen (3. Klasse)"},
        {"kopfrechnen --tasks a1000,s1000", "bis 1000 (3. Klasse)"},
        {"kopfrechnen --tasks a1000h,s1000", "Erg\u00e4nzen zum Hunderter, minus bis 1000"},
        {"kopfrechnen --tasks d2-9r", "geteilt mit Rest (3. Klasse)"},
        {"kopfrechnen -t a20u,s20u -w blatt.pdf", "ein Arbeitsblatt desselben Plans"},
        {"kopfrechnen -w lea.pdf -l Lea --mistakes", "ein Blatt von Leas offenen Fehlern"},
        {"kopfrechnen -w klasse.pdf --all --practice", "ein Blatt f\u00fcr jedes Kind"},
        {"kopfrechnen --report --all --pdf klasse.pdf", "die Klasse auf Papier"},
    };
    // A command of 40 or more columns pushes its description to the next line at column 40.
    for (const Hilfe& b : beispiele)
        text += umbrechen(std::string("  ") + b.option, 40, b.text);
    return text + "\n"
                  "Ende: 0; 1, wenn --report, --forget oder --import das Heft nicht lesen oder\n"
                  "\u00e4ndern kann, eine Datei f\u00fcr --import kein Heft ist oder das Arbeitsblatt\n"
                  "oder der Bericht nicht geschrieben werden kann; 2 bei einer falschen Option,\n"
                  "einem falschen Namen oder Aufgabenplan.\n";
}

std::string version_text()
{
    // Adjacent literals form one string at compile time, so no formatting happens at run time.
    return "kopfrechnen " KOPFRECHNEN_VERSION "\n";
}
