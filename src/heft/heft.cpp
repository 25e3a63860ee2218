// The record's rows: written as lines of heft.csv and read back, a child's
// rows removed, names checked, and the mistakes still open.
#include "heft.h"

#include "text.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <tuple>

const char HEFT_KOPF[] = "\xef\xbb\xbfZeit;Name;Serie;Plan;Taste;Nr;Aufgabe;Ergebnis;Antwort;richtig;Sekunden\r\n";

namespace {

// The header row without the byte-order mark and line end.
std::string_view kopfzeile()
{
    std::string_view kopf = HEFT_KOPF;
    return kopf.substr(3, kopf.size() - 5);
}

// The fields of a line, split at ';'.
std::vector<std::string_view> felder(std::string_view zeile)
{
    std::vector<std::string_view> f;
    for (std::size_t start = 0;;) {
        std::size_t ende = zeile.find(';', start);
        if (ende == std::string_view::npos) {
            f.push_back(zeile.substr(start));
            return f;
        }
        f.push_back(zeile.substr(start, ende - start));
        start = ende + 1;
    }
}

// A whole number of at most nine digits, with a '-' before it where
// `negativ` allows; false for anything else.
bool zahl(std::string_view s, bool negativ, long& wert)
{
    bool minus = negativ && !s.empty() && s[0] == '-';
    if (minus)
        s.remove_prefix(1);
    if (s.empty() || s.size() > 9)
        return false;
    wert = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9')
            return false;
        wert = wert * 10 + (ch - '0');
    }
    if (minus)
        wert = -wert;
    return true;
}

bool zahl(std::string_view s, bool negativ, int& wert)
{
    long w;
    if (!zahl(s, negativ, w))
        return false;
    wert = static_cast<int>(w);
    return true;
}

// A time as "YYYY-MM-DD HH:MM:SS".
bool ist_zeit(std::string_view s)
{
    if (s.size() != 19)
        return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char want = i == 4 || i == 7 ? '-' : i == 10 ? ' ' : i == 13 || i == 16 ? ':' : '0';
        if (want == '0' ? (s[i] < '0' || s[i] > '9') : s[i] != want)
            return false;
    }
    return true;
}

// A set's code as the drill writes it: lower-case letters, digits, ',', '.'
// and '-'.
bool ist_plan(std::string_view s)
{
    if (s.size() > 200)
        return false;
    for (char ch : s)
        if (!((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == ',' || ch == '.' || ch == '-'))
            return false;
    return true;
}

// The task "12 + 5" into its numbers and operator.
bool aufgabe_lesen(std::string_view s, HeftZeile& z)
{
    std::size_t a = s.find(' ');
    if (a == std::string_view::npos || a + 3 > s.size() || s[a + 2] != ' ')
        return false;
    z.zeichen = s[a + 1];
    if (z.zeichen != '+' && z.zeichen != '-' && z.zeichen != 'x' && z.zeichen != ':')
        return false;
    return zahl(s.substr(0, a), false, z.erste) && zahl(s.substr(a + 3), false, z.zweite);
}

// Reads one line (without its line end) as a row.
bool zeile_lesen(std::string_view zeile, HeftZeile& z)
{
    std::vector<std::string_view> f = felder(zeile);
    if (f.size() != 11)
        return false;
    z.zeit = std::string(f[0]);
    z.name = std::string(f[1]);
    z.serie = std::string(f[2]);
    z.plan = std::string(f[3]);
    std::string name = z.name, warum;
    if (!ist_zeit(f[0]) || !ist_zeit(f[2]) || !heft_name_pruefen(name, warum) || name != z.name || !ist_plan(f[3]))
        return false;
    if (f[4].size() != 1 || std::string_view("asmdgf").find(f[4][0]) == std::string_view::npos)
        return false;
    z.taste = f[4][0];
    if (!zahl(f[5], false, z.nr) || z.nr < 1 || z.nr > 10 || !aufgabe_lesen(f[6], z))
        return false;
    if (!zahl(f[7], true, z.ergebnis) || !zahl(f[8], true, z.antwort) || !zahl(f[10], false, z.sekunden))
        return false;
    if (f[9] != "ja" && f[9] != "nein")
        return false;
    z.richtig = f[9] == "ja";
    return true;
}

// Calls `jede` for every line of `inhalt` after the header: the line
// without its line end, and whether it ended (a last line without one was
// cut short).
template <typename F>
void zeilen(std::string_view inhalt, F jede)
{
    std::size_t start = inhalt.find('\n');
    if (start == std::string_view::npos)
        return;
    for (++start; start < inhalt.size();) {
        std::size_t ende = inhalt.find('\n', start);
        bool ganz = ende != std::string_view::npos;
        std::string_view zeile = inhalt.substr(start, (ganz ? ende : inhalt.size()) - start);
        std::string_view mit_ende = inhalt.substr(start, (ganz ? ende + 1 : inhalt.size()) - start);
        if (!zeile.empty() && zeile.back() == '\r')
            zeile.remove_suffix(1);
        jede(zeile, mit_ende, ganz);
        start = ganz ? ende + 1 : inhalt.size();
    }
}

// Letters beyond ASCII: the Latin, Greek, Cyrillic, Armenian, Hebrew and
// Arabic letters, and those of the Indian, Thai, Georgian, Japanese,
// Chinese and Korean scripts.
bool ist_buchstabe(char32_t cp)
{
    struct Bereich {
        char32_t von, bis;
    };
    static const Bereich buchstaben[] = {
        {0xc0, 0xd6}, {0xd8, 0xf6}, {0xf8, 0x24f}, {0x370, 0x373}, {0x376, 0x377}, {0x37b, 0x37d}, {0x386, 0x386},
        {0x388, 0x3ff}, {0x400, 0x481}, {0x48a, 0x52f}, {0x531, 0x556}, {0x561, 0x587}, {0x5d0, 0x5ea},
        {0x620, 0x64a}, {0x671, 0x6d3}, {0x904, 0x939}, {0x980, 0x9ff}, {0xe01, 0xe30}, {0x10a0, 0x10ff},
        {0x1e00, 0x1fff}, {0x3041, 0x3096}, {0x30a1, 0x30fa}, {0x4e00, 0x9fff}, {0xac00, 0xd7a3},
    };
    for (const Bereich& b : buchstaben)
        if (cp >= b.von && cp <= b.bis)
            return true;
    return false;
}

// Marks that combine with the letter before them (a decomposed ü: u and
// U+0308), and the vowel signs of the Indian and Thai scripts.
bool ist_zusatz(char32_t cp)
{
    return (cp >= 0x300 && cp <= 0x36f) || (cp >= 0x93a && cp <= 0x94f) || (cp >= 0x9bc && cp <= 0x9d7)
           || (cp >= 0xe31 && cp <= 0xe3a) || (cp >= 0xe47 && cp <= 0xe4e);
}

// Whether `cp` may stand in a name, as its first character or later.
bool im_namen(char32_t cp, bool erstes)
{
    bool buchstabe_oder_ziffer = (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9')
                                 || ist_buchstabe(cp);
    return buchstabe_oder_ziffer || (!erstes && (cp == ' ' || cp == '-' || cp == '.' || ist_zusatz(cp)));
}

} // namespace

std::string heft_aufgabe(const HeftZeile& z)
{
    return std::to_string(z.erste) + " " + z.zeichen + " " + std::to_string(z.zweite);
}

std::string heft_zeile(const HeftZeile& z)
{
    return z.zeit + ";" + z.name + ";" + z.serie + ";" + z.plan + ";" + z.taste + ";" + std::to_string(z.nr) + ";"
           + heft_aufgabe(z) + ";" + std::to_string(z.ergebnis) + ";" + std::to_string(z.antwort) + ";"
           + (z.richtig ? "ja" : "nein") + ";" + std::to_string(z.sekunden) + "\r\n";
}

bool heft_eigene_datei(std::string_view inhalt)
{
    std::string_view kopf = HEFT_KOPF;
    if (inhalt.substr(0, 3) != kopf.substr(0, 3))
        return false;
    std::size_t ende = inhalt.find('\n');
    std::string_view erste = inhalt.substr(3, ende == std::string_view::npos ? std::string_view::npos : ende - 3);
    if (!erste.empty() && erste.back() == '\r')
        erste.remove_suffix(1);
    return erste == kopfzeile() && ende != std::string_view::npos;
}

std::vector<HeftZeile> heft_lesen(std::string_view inhalt)
{
    std::vector<HeftZeile> gelesen;
    zeilen(inhalt, [&](std::string_view zeile, std::string_view, bool ganz) {
        HeftZeile z;
        if (ganz && zeile_lesen(zeile, z))
            gelesen.push_back(std::move(z));
    });
    return gelesen;
}

std::string heft_ohne(std::string_view inhalt, std::string_view name, int& entfernt)
{
    entfernt = 0;
    std::string neu = HEFT_KOPF;
    zeilen(inhalt, [&](std::string_view zeile, std::string_view mit_ende, bool ganz) {
        HeftZeile z;
        if (!ganz || !zeile_lesen(zeile, z))
            return;
        if (z.name == name)
            ++entfernt;
        else
            neu += mit_ende;
    });
    return neu;
}

bool heft_name_pruefen(std::string& name, std::string& fehler)
{
    std::size_t von = name.find_first_not_of(' ');
    std::size_t bis = name.find_last_not_of(' ');
    name = von == std::string::npos ? "" : name.substr(von, bis - von + 1);
    std::vector<char32_t> zeichen = text_code_points(name);
    for (std::size_t n = 0; n < zeichen.size(); ++n) {
        char32_t cp = zeichen[n];
        if (!im_namen(cp, n == 0)) {
            if (n == 0 && (cp == '-' || cp == '.'))
                fehler = "Ein Name beginnt mit einem Buchstaben oder einer Ziffer";
            else
                fehler = "Ein Name besteht aus Buchstaben, Ziffern, Leerzeichen, - und .; andere Zeichen gehen nicht";
            return false;
        }
    }
    if (zeichen.empty()) {
        fehler = "Der Name ist leer; er hat 1 bis 40 Zeichen";
        return false;
    }
    if (zeichen.size() > 40) {
        fehler = "Der Name ist zu lang; er hat 1 bis 40 Zeichen";
        return false;
    }
    return true;
}

std::string heft_name_aus_login(std::string_view login)
{
    std::string name;
    std::size_t zeichen = 0;
    for (char32_t cp : text_code_points(login)) {
        if (zeichen == 40)
            break;
        if (im_namen(cp, name.empty()))
            name += text_utf8(cp);
        else if (!name.empty())
            name += '-';
        ++zeichen;
    }
    std::string warum;
    if (!heft_name_pruefen(name, warum))
        return "Kind";
    return name;
}

std::vector<HeftAufgabe> heft_offene_fehler(const std::vector<HeftZeile>& zeilen, std::string_view name,
                                            std::size_t hoechstens)
{
    // For each task: whether its last answer was wrong, and where.
    std::map<std::tuple<char, int, int>, std::pair<bool, std::size_t>> zuletzt;
    for (std::size_t n = 0; n < zeilen.size(); ++n) {
        const HeftZeile& z = zeilen[n];
        if (z.name == name)
            zuletzt[{z.zeichen, z.erste, z.zweite}] = {!z.richtig, n};
    }
    std::vector<std::pair<std::size_t, HeftAufgabe>> offen;
    for (const auto& [aufgabe, stand] : zuletzt)
        if (stand.first)
            offen.push_back({stand.second, {std::get<0>(aufgabe), std::get<1>(aufgabe), std::get<2>(aufgabe)}});
    std::sort(offen.begin(), offen.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    std::vector<HeftAufgabe> fehler;
    for (const auto& [wo, aufgabe] : offen) {
        if (fehler.size() >= hoechstens)
            break;
        fehler.push_back(aufgabe);
    }
    return fehler;
}
