// The report of one child's record, and the overview of all children on
// the device: plain text in German, 60 columns wide.
#include "heft.h"

#include "text.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>

namespace {

const char* const GRUEN = "\x1b[32m";
const char* const ROT = "\x1b[31m";
const char* const FETT = "\x1b[1m";
const char* const AUS = "\x1b[0m";

// Columns that `s` takes: one for each character.
std::size_t breite(std::string_view s)
{
    return text_code_points(s).size();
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

// "2026-12-16 ..." as the German date "16.12.2026".
std::string datum(std::string_view zeit)
{
    return std::string(zeit.substr(8, 2)) + "." + std::string(zeit.substr(5, 2)) + "." + std::string(zeit.substr(0, 4));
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

// The right answer of the task, as the row has it.
std::string loesung(const HeftZeile& z)
{
    return heft_aufgabe(z) + " = " + std::to_string(z.ergebnis);
}

} // namespace

std::string heft_bericht(const std::vector<HeftZeile>& zeilen, std::string_view name, std::string_view ort,
                         bool farben)
{
    std::vector<const HeftZeile*> eigene;
    for (const HeftZeile& z : zeilen)
        if (z.name == name)
            eigene.push_back(&z);
    std::string text = bunt(farben, FETT, "Heft von " + std::string(name)) + "\n";
    if (eigene.empty())
        return text + "Im Heft steht noch nichts.\n\nDatei: " + std::string(ort) + "\n";

    // The summary.
    std::set<std::string> serien;
    int richtig = 0;
    std::string erster = eigene.front()->zeit, letzter = erster;
    for (const HeftZeile* z : eigene) {
        serien.insert(z->serie);
        richtig += z->richtig;
        erster = std::min(erster, z->zeit);
        letzter = std::max(letzter, z->zeit);
    }
    int alle = static_cast<int>(eigene.size());
    text += std::to_string(serien.size()) + (serien.size() == 1 ? " Serie, " : " Serien, ") + std::to_string(alle)
            + (alle == 1 ? " Aufgabe, " : " Aufgaben, ") + std::to_string(richtig) + " richtig ("
            + std::to_string(prozent(richtig, alle)) + " %)\n";
    text += "ge\u00fcbt vom " + datum(erster) + " bis zum " + datum(letzter) + "\n";

    // One bar per practice day, the last 14.
    std::map<std::string, std::pair<int, int>> tage;
    for (const HeftZeile* z : eigene) {
        auto& tag = tage[z->zeit.substr(0, 10)];
        tag.first += z->richtig;
        tag.second += 1;
    }
    text += "\n" + bunt(farben, FETT, "Fortschritt: richtig je \u00dcbungstag") + "\n";
    auto ab = tage.size() > 14 ? std::next(tage.begin(), static_cast<long>(tage.size() - 14)) : tage.begin();
    for (auto tag = ab; tag != tage.end(); ++tag) {
        auto [r, von] = tag->second;
        char zahlen[32];
        std::snprintf(zahlen, sizeof zahlen, "%7s %3d %%", (std::to_string(r) + "/" + std::to_string(von)).c_str(),
                      prozent(r, von));
        text += datum(tag->first) + " " + bunt(farben, GRUEN, auf(balken(r, von, 30), 30)) + zahlen + "\n";
    }

    // The times table: each fact a x b (a, b from 1 to 10, either order)
    // from its multiplications and divisions.
    int falsch[11][11] = {};
    bool geuebt[11][11] = {};
    for (const HeftZeile* z : eigene) {
        int a = 0, b = 0;
        if (z->zeichen == 'x') {
            a = z->erste;
            b = z->zweite;
        } else if (z->zeichen == ':' && z->zweite != 0 && z->erste % z->zweite == 0) {
            a = z->erste / z->zweite;
            b = z->zweite;
        }
        if (a < 1 || a > 10 || b < 1 || b > 10)
            continue;
        for (auto [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
            geuebt[x][y] = true;
            falsch[x][y] += !z->richtig;
        }
    }
    text += "\n" + bunt(farben, FETT, "Einmaleins") + "\n\u00b7 nie ge\u00fcbt, \u2713 immer richtig, eine Zahl: so oft falsch\n";
    text += "   ";
    for (int b = 1; b <= 10; ++b)
        text += auf(std::to_string(b), 4, true);
    text += "\n";
    for (int a = 1; a <= 10; ++a) {
        text += auf(std::to_string(a), 3, true);
        for (int b = 1; b <= 10; ++b) {
            if (!geuebt[a][b])
                text += "   \u00b7";
            else if (falsch[a][b] == 0)
                text += "   " + bunt(farben, GRUEN, "\u2713");
            else
                text += bunt(farben, ROT, auf(std::to_string(std::min(falsch[a][b], 99)), 4, true));
        }
        text += "\n";
    }

    // The ten tasks most often wrong, the latest first among equals.
    std::map<std::tuple<char, int, int>, std::tuple<int, std::size_t, const HeftZeile*>> fehler;
    for (std::size_t n = 0; n < eigene.size(); ++n) {
        const HeftZeile* z = eigene[n];
        if (z->richtig)
            continue;
        auto& f = fehler[{z->zeichen, z->erste, z->zweite}];
        f = {std::get<0>(f) + 1, n, z};
    }
    std::vector<std::tuple<int, std::size_t, const HeftZeile*>> liste;
    for (const auto& [aufgabe, f] : fehler)
        liste.push_back(f);
    std::sort(liste.begin(), liste.end(), [](const auto& x, const auto& y) {
        return std::get<0>(x) != std::get<0>(y) ? std::get<0>(x) > std::get<0>(y) : std::get<1>(x) > std::get<1>(y);
    });
    text += "\n" + bunt(farben, FETT, "Am h\u00e4ufigsten falsch") + "\n";
    if (liste.empty())
        text += "  noch nichts\n";
    for (std::size_t n = 0; n < liste.size() && n < 10; ++n) {
        int mal = std::get<0>(liste[n]);
        text += "  " + auf(loesung(*std::get<2>(liste[n])), 20) + bunt(farben, ROT, std::to_string(mal) + "-mal falsch")
                + "\n";
    }
    return text + "\nDatei: " + std::string(ort) + "\n";
}

std::string heft_uebersicht(const std::vector<HeftZeile>& zeilen, std::string_view ort)
{
    struct Kind {
        std::set<std::string> serien;
        int richtig = 0, alle = 0;
        std::string zuletzt;
    };
    std::map<std::string, Kind> kinder;
    for (const HeftZeile& z : zeilen) {
        Kind& k = kinder[z.name];
        k.serien.insert(z.serie);
        k.richtig += z.richtig;
        k.alle += 1;
        k.zuletzt = std::max(k.zuletzt, z.zeit);
    }
    std::string text = "Kinder im Heft\n";
    if (kinder.empty())
        return text + "Im Heft steht noch nichts.\n\nDatei: " + std::string(ort) + "\n";
    text += auf("Name", 20) + " Serien richtig  zuletzt      Fehler\n";
    for (const auto& [name, k] : kinder) {
        std::size_t offen = heft_offene_fehler(zeilen, name, zeilen.size()).size();
        text += auf(gekuerzt(name, 20), 20) + auf(std::to_string(k.serien.size()), 7, true)
                + auf(std::to_string(prozent(k.richtig, k.alle)) + " %", 8, true) + "  " + datum(k.zuletzt)
                + auf(std::to_string(offen), 8, true) + "\n";
    }
    return text + "\nFehler: die offenen, falsch und seither nicht richtig\nDatei: " + std::string(ort) + "\n";
}
