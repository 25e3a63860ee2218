// The report of one child's record, and the overview of all children on
// the device: plain text in German, 60 columns wide or narrower where asked.
#include "heft.h"

#include "text.h"

#include <algorithm>
#include <numeric>
#include <array>
#include <cstdio>
#include <cstdint>
#include <map>
#include <set>
#include <tuple>

namespace {

const char* const GRUEN = "\x1b[32m";
const char* const ROT = "\x1b[31m";
const char* const FETT = "\x1b[1m";
const char* const AUS = "\x1b[0m";

// Columns that `s` takes: one for each character, none for a colour
// sequence.
std::size_t breite(std::string_view s)
{
    std::size_t n = 0;
    bool farbe = false;
    for (char32_t c : text_code_points(s)) {
        if (c == 0x1b)
            farbe = true;
        else if (!farbe)
            ++n;
        else if (c == 'm')
            farbe = false;
    }
    return n;
}

// `s` filled with blanks to `n` columns, on the right or (`rechts`) on the
// left.
std::string auf(std::string_view s, std::size_t n, bool rechts = false)
{
    std::string fill(n > breite(s) ? n - breite(s) : 0, ' ');
    return rechts ? fill + std::string(s) : std::string(s) + fill;
}

// `s` cut to `n` columns, with "…" where it was longer.
std::string gekuerzt(std::string_view s, std::size_t n)
{
    if (breite(s) <= n)
        return std::string(s);
    std::string out;
    std::size_t cols = 0;
    for (std::size_t at = 0; at < s.size(); ++at) {
        bool neues = (static_cast<unsigned char>(s[at]) & 0xc0) != 0x80;
        if (neues && ++cols > n - 1)
            break;
        out += s[at];
    }
    return out + "\u2026";
}

// The share `richtig` of `von` in whole percent.
int prozent(int richtig, int von)
{
    return von == 0 ? 0 : (200 * richtig + von) / (2 * von);
}

// The day YYYYMMDD as the German date "16.12.2026".
std::string datum(int tag)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", tag % 100, tag / 100 % 100, tag / 10000 % 10000);
    return text;
}

// The day of a time YYYYMMDDHHMMSS.
int tag_von(std::int64_t zeitpunkt)
{
    return static_cast<int>(zeitpunkt / 1000000);
}

// `text` in the colour `farbe` where colours are wanted.
std::string bunt(bool farben, const char* farbe, std::string_view text)
{
    return farben ? farbe + std::string(text) + AUS : std::string(text);
}

// A bar of `breit` columns at most for the share `richtig` of `von`, in
// eighths of a column: full blocks and one partial block.
std::string balken(int richtig, int von, int breit)
{
    int achtel = von == 0 ? 0 : (richtig * breit * 8 + von / 2) / von;
    std::string bar;
    for (int n = 0; n < achtel / 8; ++n)
        bar += "\u2588";
    if (achtel % 8) {
        // U+2589 is seven eighths, U+258F one eighth.
        bar += text_utf8(0x2590 - static_cast<char32_t>(achtel % 8));
    }
    return bar;
}

// The task with its right result: "7 x 8 = 56".
std::string loesung(const Aufgabe& aufgabe, int ergebnis)
{
    // The result as the record has it; a gap's task with the missing
    // number in its place: "7 + (5) = 12".
    std::string text;
    aufgabe_teile(aufgabe, [&](const Teil& t) {
        if (t.art == Teil::ZEICHEN) {
            text += std::string(" ") + aufgabe.zeichen() + " ";
        } else if (t.art == Teil::GLEICH) {
            text += " = ";
        } else if (t.art == Teil::R) {
            text += " R ";
        } else if (t.stelle == REST) {
            text += std::to_string(t.zahl);
        } else {
            std::string n = std::to_string(t.stelle == ERGEBNIS && t.gefragt ? ergebnis : t.zahl);
            text += t.gefragt && t.stelle != ERGEBNIS ? "(" + n + ")" : n;
        }
    });
    return text;
}

const char* const GELB = "\x1b[33m";

// The symbol of each level (by LernStufe), and its colour.
struct Zeichen {
    const char* symbol;
    const char* farbe;
    const char* wort;
};
const Zeichen STUFEN[LERN_STUFEN] = {
    {"\u00b7", nullptr, "neu"},
    {"\u2717", ROT, "zuletzt falsch"},
    {"\u25cb", GELB, "ge\u00fcbt"},
    {"\u2713", GRUEN, "sicher"},
    {"\u25cf", "\x1b[1;32m", "automatisiert"},
};

// The symbol of a level, in its colour where there are colours.
std::string symbol(const Zeichen& z, bool farben)
{
    return z.farbe ? bunt(farben, z.farbe, z.symbol) : std::string(z.symbol);
}

// `teile` one after the other, `abstand` blanks between two, on lines of at
// most `spalten` columns, the first of which begins in column `von` + 1
// after a head the caller wrote; a part that would go beyond begins a new
// line, indented to stand under the first part. Ends with a line end.
std::string umbrochen(std::size_t von, const std::vector<std::string>& teile, std::size_t spalten,
                      std::size_t abstand = 1)
{
    std::string text;
    std::size_t spalte = von;
    for (const std::string& teil : teile) {
        if (spalte > von && spalte + abstand + breite(teil) > spalten) {
            text += "\n" + std::string(von, ' ');
            spalte = von;
        } else if (spalte > von) {
            text += std::string(abstand, ' ');
            spalte += abstand;
        }
        text += teil;
        spalte += breite(teil);
    }
    return text + "\n";
}

// `satz` on lines of at most `spalten` columns, wrapped at its blanks; the
// lines after the first indented by `von`.
std::string zeilen(std::string_view satz, std::size_t spalten, std::size_t von = 0)
{
    std::vector<std::string> woerter;
    for (std::size_t at = 0; at <= satz.size();) {
        std::size_t ende = std::min(satz.find(' ', at), satz.size());
        woerter.emplace_back(satz.substr(at, ende - at));
        at = ende + 1;
    }
    return umbrochen(von, woerter, spalten);
}

// The heading `satz` in bold where colours are wanted, wrapped at its
// blanks to `spalten` columns, each line bold on its own.
std::string fett(bool farben, std::string_view satz, std::size_t spalten)
{
    std::string text, umbruch = zeilen(satz, spalten);
    for (std::size_t at = 0, ende; (ende = umbruch.find('\n', at)) != std::string::npos; at = ende + 1)
        text += bunt(farben, FETT, std::string_view(umbruch).substr(at, ende - at)) + "\n";
    return text;
}

// The line that names the record's file `ort`; in fewer than 60 columns
// wrapped at its blanks, the rest under the path's start (a path without
// blanks stays whole).
std::string datei(std::string_view ort, std::size_t spalten)
{
    if (spalten >= HEFT_SPALTEN)
        return "Datei: " + std::string(ort) + "\n";
    // The path's parts, each ending after a '/' or a blank, a part wider
    // than a line cut at its width.
    const std::size_t breit = spalten > 7 ? spalten - 7 : 1;
    std::vector<std::string> teile;
    std::string teil;
    for (char32_t c : text_code_points(ort)) {
        teil += text_utf8(c);
        if (c == '/' || c == ' ' || breite(teil) >= breit) {
            teile.push_back(teil);
            teil.clear();
        }
    }
    if (!teil.empty())
        teile.push_back(teil);
    std::string text = "Datei: ";
    std::size_t spalte = 0;
    for (const std::string& t : teile) {
        if (spalte > 0 && spalte + breite(t) > breit) {
            // A blank at a line's end is left off.
            while (!text.empty() && text.back() == ' ')
                text.pop_back();
            text += "\n" + std::string(7, ' ');
            spalte = 0;
        }
        text += t;
        spalte += breite(t);
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text + "\n";
}

// The tables the child practised: for each, the line of counts, the
// legend and the grid, row a and column b the fact a x b (a + b), its
// cells four columns wide, or three below 43 `spalten`.
std::string lernstand(const Lernstand& stand, unsigned sekunden, bool farben, std::size_t spalten)
{
    // The wide grid: a head of 3 columns and ten cells of 4.
    bool weit = spalten >= 3 + 10 * 4;
    std::size_t zelle = weit ? 4 : 3, kopf = weit ? 3 : 2;
    std::string text;
    for (int tafel = 0; tafel < LERN_TAFELN; ++tafel) {
        if (!stand.geuebt(tafel))
            continue; // a table never practised is left out
        const LernTafel& t = LERN_TAFEL[tafel];
        LernZahlen n = stand.zahlen(tafel, sekunden);
        // The counts, the highest level first, as the legend has them.
        std::vector<std::string> zahlen;
        for (int stufe = LERN_STUFEN - 1; stufe >= 0; --stufe)
            zahlen.push_back(std::to_string(n[static_cast<std::size_t>(stufe)]) + " " + STUFEN[stufe].wort
                             + (stufe > 0 ? "," : ""));
        text += "\n" + bunt(farben, FETT, t.name) + ": " + umbrochen(breite(t.name) + 2, zahlen, spalten);
        std::vector<std::string> legende;
        for (int stufe = LERN_STUFEN - 1; stufe >= 0; --stufe) {
            const Zeichen& z = STUFEN[stufe];
            legende.push_back(symbol(z, farben) + " " + z.wort);
        }
        text += umbrochen(0, legende, spalten, 2)
                + umbrochen(0, {std::begin(t.legende), std::end(t.legende)}, spalten);
        text += zeilen("automatisiert: zuletzt 3-mal richtig in je " + std::to_string(sekunden) + " s, an 2 Tagen",
                       spalten);
        if (stand.lang[tafel])
            text += zeilen("Antworten mit drei oder mehr Ziffern: eine Sekunde mehr.", spalten);
        LernFakt nie;
        if (!t.raster) {
            // A line per divisor practised: its facts by level.
            for (int teiler = 2; teiler <= 10; ++teiler) {
                LernZahlen z = stand.zahlen(tafel, sekunden, teiler);
                if (z[static_cast<std::size_t>(LernStufe::NEU)] == std::accumulate(z.begin(), z.end(), 0))
                    continue;
                std::vector<std::string> teile;
                for (int stufe = LERN_STUFEN - 1; stufe >= 0; --stufe)
                    teile.push_back(symbol(STUFEN[stufe], farben) + " " + std::to_string(z[static_cast<std::size_t>(stufe)]));
                const std::string kopf_text = "durch " + std::to_string(teiler);
                text += auf(kopf_text, 9) + umbrochen(9, teile, spalten, 2);
            }
            continue;
        }
        text += std::string(kopf, ' ');
        for (int b = 1; b <= 10; ++b)
            text += auf(std::to_string(b), zelle, true);
        text += "\n";
        for (int a = 1; a <= 10; ++a) {
            text += auf(std::to_string(a), kopf, true);
            for (int b = 1; b <= 10; ++b) {
                const LernFakt* f = stand.fakt(tafel, a, b);
                text += std::string(zelle - 1, ' ')
                        + symbol(STUFEN[static_cast<int>(lern_stufe(f ? *f : nie, sekunden))], farben);
            }
            text += "\n";
        }
        if (tafel == LERN_ZEHNER) {
            // What the tens still lack: the facts known by heart in the
            // times table whose tens form is not.
            int fehlt = 0;
            for (int a = 1; a <= 10; ++a)
                for (int b = 1; b <= 10; ++b) {
                    const LernFakt* klein = stand.fakt(LERN_EINMALEINS, a, b);
                    const LernFakt* gross = stand.fakt(LERN_ZEHNER, a, b);
                    fehlt += klein && lern_stufe(*klein, sekunden) == LernStufe::AUTOMATISIERT
                             && !(gross && lern_stufe(*gross, sekunden) == LernStufe::AUTOMATISIERT);
                }
            text += zeilen("im Einmaleins automatisiert, mit Zehnern noch nicht: " + std::to_string(fehlt), spalten);
        }
    }
    return text;
}

} // namespace

std::string heft_bericht(const std::vector<HeftZeile>& zeilen, std::string_view name, std::string_view ort,
                         bool farben)
{
    return heft_bericht(heft_stand(zeilen, name), name, ort, farben, LERN_SEKUNDEN);
}

std::string heft_bericht(const HeftStand& stand, std::string_view name, std::string_view ort, bool farben,
                         unsigned sekunden, unsigned spalten)
{
    std::string text = fett(farben, "Heft von " + std::string(name), spalten);
    auto gefunden = stand.kinder.find(std::string(name));
    if (gefunden == stand.kinder.end())
        return text + "Im Heft steht noch nichts.\n\n" + datei(ort, spalten);
    const HeftStand::Kind& kind = gefunden->second;

    // The summary.
    std::size_t serien = kind.serien_zahl();
    int alle = kind.alle, richtig = kind.richtig;
    const std::size_t offen = heft_offene_fehler(kind, kind.aufgaben.size()).size();
    text += umbrochen(0,
                      {std::to_string(serien) + (serien == 1 ? " Serie," : " Serien,"),
                       std::to_string(alle) + (alle == 1 ? " Aufgabe," : " Aufgaben,"),
                       std::to_string(richtig) + " richtig (" + std::to_string(prozent(richtig, alle)) + " %),",
                       std::to_string(offen) + " Fehler offen"},
                      spalten);
    text += umbrochen(0, {"ge\u00fcbt vom " + datum(tag_von(kind.erster)), "bis zum " + datum(tag_von(kind.letzter))},
                      spalten);

    // One bar per practice day, the last 14: 30 columns, fewer where the
    // date and the figures leave less.
    const auto& tage = kind.tage;
    int balken_breit = static_cast<int>(std::min(30u, spalten - 24));
    text += "\n" + fett(farben, "Fortschritt: richtig je \u00dcbungstag", spalten);
    auto ab = tage.size() > 14 ? std::next(tage.begin(), static_cast<long>(tage.size() - 14)) : tage.begin();
    for (auto tag = ab; tag != tage.end(); ++tag) {
        auto [r, von] = tag->second;
        char zahlen[32];
        std::snprintf(zahlen, sizeof zahlen, "%7s %3d %%", (std::to_string(r) + "/" + std::to_string(von)).c_str(),
                      prozent(r, von));
        text += datum(tag->first) + " "
                + bunt(farben, GRUEN, auf(balken(r, von, balken_breit), static_cast<std::size_t>(balken_breit)))
                + zahlen + "\n";
    }

    // What it knows by heart: each table it practised, a line of counts
    // and a grid by level.
    text += lernstand(kind.lernstand, sekunden, farben, spalten);

    // The ten tasks most often wrong, the latest wrong first among equals.
    std::vector<std::pair<AufgabeNummer, const HeftStand::AufgabeStand*>> liste;
    kind.aufgaben.for_each([&](AufgabeNummer nummer, const HeftStand::AufgabeStand& a) {
        if (a.falsch > 0)
            liste.push_back({nummer, &a});
    });
    std::sort(liste.begin(), liste.end(), [](const auto& x, const auto& y) {
        const HeftStand::AufgabeStand &a = *x.second, &b = *y.second;
        return std::tie(a.falsch, a.falsch_zuletzt, a.falsch_stelle) > std::tie(b.falsch, b.falsch_zuletzt, b.falsch_stelle);
    });
    text += "\n" + bunt(farben, FETT, "Am h\u00e4ufigsten falsch") + "\n";
    if (liste.empty())
        text += "  noch nichts\n";
    for (std::size_t n = 0; n < liste.size() && n < 10; ++n) {
        const HeftStand::AufgabeStand& a = *liste[n].second;
        text += "  " + auf(loesung(aufgabe_aus_nummer(liste[n].first), a.ergebnis), spalten < HEFT_SPALTEN ? 16 : 20)
                + bunt(farben, ROT, std::to_string(a.falsch) + "-mal falsch") + "\n";
    }
    return text + "\n" + datei(ort, spalten);
}

std::string heft_uebersicht(const std::vector<HeftZeile>& zeilen, std::string_view ort)
{
    return heft_uebersicht(heft_stand(zeilen), ort, LERN_SEKUNDEN);
}

namespace {

// The children of the record in a German dictionary's order, never by
// their figures.
std::vector<const std::pair<const std::string, HeftStand::Kind>*> nach_namen(const HeftStand& stand)
{
    std::vector<const std::pair<const std::string, HeftStand::Kind>*> kinder;
    for (const auto& k : stand.kinder)
        kinder.push_back(&k);
    std::stable_sort(kinder.begin(), kinder.end(), [](const auto* x, const auto* y) {
        return heft_name_schluessel(x->first) < heft_name_schluessel(y->first);
    });
    return kinder;
}

// The core facts of the times table: those with a factor 1, 2, 5 or 10,
// and the squares (70 of the 100).
bool kern(int a, int b)
{
    auto leicht = [](int n) { return n == 1 || n == 2 || n == 5 || n == 10; };
    return leicht(a) || leicht(b) || a == b;
}

// The class's state of row `reihe` of table `tafel` for one child: the 19
// facts with that number on either side, the first of these that holds: two
// or more last answered wrong (✗); 16 or more automatisiert (●); 16 or more
// sicher or automatisiert (✓); one or more tried (○); none tried (·).
LernStufe zelle(const Lernstand& stand, int tafel, int reihe, unsigned sekunden)
{
    int falsch = 0, automatisiert = 0, sicher = 0, versucht = 0;
    LernFakt nie;
    for (int a = 1; a <= 10; ++a)
        for (int b = 1; b <= 10; ++b) {
            if (a != reihe && b != reihe)
                continue;
            const LernFakt* f = stand.fakt(tafel, a, b);
            LernStufe st = lern_stufe(f ? *f : nie, sekunden);
            falsch += st == LernStufe::ZULETZT_FALSCH;
            automatisiert += st == LernStufe::AUTOMATISIERT;
            sicher += st == LernStufe::AUTOMATISIERT || st == LernStufe::SICHER;
            versucht += st != LernStufe::NEU;
        }
    return falsch >= 2 ? LernStufe::ZULETZT_FALSCH
           : automatisiert >= 16 ? LernStufe::AUTOMATISIERT
           : sicher >= 16 ? LernStufe::SICHER
           : versucht >= 1 ? LernStufe::GEUEBT
                           : LernStufe::NEU;
}

// The class's grid of table `tafel`: a line per child who practised it
// (two in fewer than 48 columns), a cell per row of the table; the facts
// automatisiert (of the times table's core, else of all); under it how
// many children each row has at ●, and the legend.
std::string klassen_raster(const HeftStand& stand, int tafel, unsigned sekunden, bool farben, std::size_t spalten,
                           int heute)
{
    std::vector<const std::pair<const std::string, HeftStand::Kind>*> kinder;
    for (const auto* k : nach_namen(stand))
        if (k->second.lernstand.geuebt(tafel))
            kinder.push_back(k);
    if (kinder.empty())
        return "";
    const bool breit = spalten >= 48;
    // Wide, the cells follow the figures on the child's line; narrow, they
    // stand on a line of their own under them.
    const std::string einzug = breit ? " " : "\n  ";
    const std::string titel = "Klasse: " + std::string(LERN_TAFEL[tafel].name);
    const std::string tag = heute ? datum(heute) : "";
    const std::size_t rechts = std::min<std::size_t>(spalten, 55);
    std::string text = "\n" + bunt(farben, FETT, titel);
    if (!tag.empty())
        text += breite(titel) + 1 + tag.size() <= rechts ? std::string(rechts - breite(titel) - tag.size(), ' ') + tag
                                                         : "\n" + tag;
    text += "\n";
    std::string kopf;
    for (int reihe = 1; reihe <= 10; ++reihe)
        kopf += auf(std::to_string(reihe), 3, true);
    // The first column: the times table's core facts automatisiert (70),
    // the Einspluseins's all.
    text += auf("Name", 13) + (tafel == LERN_EINMALEINS ? "Kern" : "Auto") + einzug + kopf + "\n";
    int mit_punkt[11] = {};
    for (const auto* k : kinder) {
        const Lernstand& l = k->second.lernstand;
        int gekonnt = 0, alle = 0;
        LernFakt nie;
        for (int a = 1; a <= 10; ++a)
            for (int b = 1; b <= 10; ++b) {
                if (tafel == LERN_EINMALEINS && !kern(a, b))
                    continue;
                ++alle;
                const LernFakt* f = l.fakt(tafel, a, b);
                gekonnt += lern_stufe(f ? *f : nie, sekunden) == LernStufe::AUTOMATISIERT;
            }
        std::string zellen;
        for (int reihe = 1; reihe <= 10; ++reihe) {
            LernStufe st = zelle(l, tafel, reihe, sekunden);
            mit_punkt[reihe] += st == LernStufe::AUTOMATISIERT;
            zellen += "  " + symbol(STUFEN[static_cast<int>(st)], farben);
        }
        text += auf(gekuerzt(k->first, 11), 12) + auf(std::to_string(gekonnt) + "/" + std::to_string(alle), 5, true)
                + einzug + zellen + "\n";
    }
    std::string summe;
    for (int reihe = 1; reihe <= 10; ++reihe)
        summe += auf(std::to_string(mit_punkt[reihe]), 3, true);
    const std::string punkt = "mit " + symbol(STUFEN[static_cast<int>(LernStufe::AUTOMATISIERT)], farben);
    text += (breit ? auf(punkt, 17) : punkt) + einzug + summe + "\n";
    auto legende = [&](LernStufe st, const std::string& wort) {
        return symbol(STUFEN[static_cast<int>(st)], farben) + " " + wort;
    };
    return text + umbrochen(0,
                            {legende(LernStufe::ZULETZT_FALSCH, "ab 2 zuletzt falsch"),
                             legende(LernStufe::AUTOMATISIERT, "ab 16 von 19 automatisiert"), legende(LernStufe::SICHER, "ab 16 von 19 sicher"),
                             legende(LernStufe::GEUEBT, "ge\u00fcbt"), legende(LernStufe::NEU, "neu")},
                            spalten, 2);
}

} // namespace

std::string heft_uebersicht(const HeftStand& stand, std::string_view ort, unsigned sekunden, unsigned spalten, bool farben,
                            int heute)
{
    std::string text = "Kinder im Heft\n";
    if (stand.kinder.empty())
        return text + "Im Heft steht noch nichts.\n\n" + datei(ort, spalten);
    // A table of one line per child; in fewer columns the child's name on
    // a line, its figures in words under it.
    bool tabelle = spalten >= HEFT_SPALTEN;
    if (tabelle)
        text += auf("Name", 20) + " Serien richtig  zuletzt     Fehler Auto\n";
    for (const auto* kind : nach_namen(stand)) {
        const std::string& name = kind->first;
        const HeftStand::Kind& k = kind->second;
        std::size_t offen = heft_offene_fehler(k, k.aufgaben.size() + k.zuletzt.size()).size();
        int automatisiert = 0;
        for (int tafel : {LERN_EINMALEINS, LERN_EINSPLUSEINS})
            automatisiert += k.lernstand.zahlen(tafel, sekunden)[static_cast<int>(LernStufe::AUTOMATISIERT)];
        std::string serien = std::to_string(k.serien_zahl()), anteil = std::to_string(prozent(k.richtig, k.alle)) + " %",
                    zuletzt = datum(tag_von(k.letzter)), auto_ = std::to_string(automatisiert);
        if (tabelle) {
            text += auf(gekuerzt(name, 20), 20) + auf(serien, 7, true) + auf(anteil, 8, true) + "  " + zuletzt
                    + auf(std::to_string(offen), 8, true) + auf(auto_, 5, true) + "\n";
        } else {
            text += "\n" + gekuerzt(name, spalten) + "\n  "
                    + umbrochen(2,
                                {serien + (k.serien_zahl() == 1 ? " Serie," : " Serien,"), anteil + " richtig,",
                                 "zuletzt " + zuletzt + ",", std::to_string(offen) + " Fehler offen,",
                                 auto_ + " automatisiert"},
                                spalten);
        }
    }
    if (!tabelle)
        text += "\n" + zeilen("Fehler offen: falsch und seither nicht richtig", spalten)
                + zeilen("automatisiert: Aufgaben des Einmaleins und Einspluseins, die es auswendig kann", spalten);
    else
        text += "\nFehler: die offenen, falsch und seither nicht richtig\n"
                "Auto: Aufgaben des Einmaleins und Einspluseins, die es\n"
                "auswendig kann (automatisiert)\n";
    // The class at a glance: a grid of each table the children practised.
    std::string raster;
    for (int tafel : {LERN_EINMALEINS, LERN_EINSPLUSEINS})
        raster += klassen_raster(stand, tafel, sekunden, farben, spalten, heute);
    return text + raster + (raster.empty() ? "" : "\n") + datei(ort, spalten);
}
