// The record's row written and read back, the header, the times of a row,
// and the rules of a child's name.
#include "zeile.h"

#include "grund.h"
#include "text.h"

#include <cstdint>
#include <vector>

const char HEFT_KOPF[] = "\xef\xbb\xbfZeit;Name;Serie;Plan;Taste;Nr;Aufgabe;Ergebnis;Antwort;richtig;Sekunden\r\n";

namespace {

// The header row without the byte-order mark and line end.
std::string_view kopfzeile()
{
    std::string_view kopf = HEFT_KOPF;
    return kopf.substr(3, kopf.size() - 5);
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

// A result or an answer: a whole number, or for a division with remainder
// the number and its remainder, "7 R 3" (`rest` -1 for none).
bool mit_rest(std::string_view s, int& wert, int& rest)
{
    rest = -1;
    std::size_t r = s.find(" R ");
    if (r == std::string_view::npos)
        return zahl(s, true, wert);
    return zahl(s.substr(0, r), false, wert) && zahl(s.substr(r + 3), false, rest);
}

// Whether `taste` is a key a series is chosen with: an operation's letter,
// the mixed series' or the mistakes'.
bool ist_taste(char taste)
{
    short art = rechenart_buchstabe(taste);
    return (art != 0 && rechenart(art).buchstabe == taste) || taste == TASTE_GEMISCHT || taste == TASTE_FEHLER;
}

// Whether `name` is a name as heft_name_pruefen() lets it stand, with no
// blank at its ends: at once for a name in ASCII, else by that check.
bool ist_name(std::string_view name)
{
    bool ascii = !name.empty() && name.size() <= 40 && name.back() != ' ';
    for (std::size_t i = 0; ascii && i < name.size(); ++i) {
        char ch = name[i];
        bool alnum = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
        if (static_cast<unsigned char>(ch) >= 0x80)
            ascii = false;
        else if (!alnum && (i == 0 || (ch != ' ' && ch != '-' && ch != '.')))
            return false;
    }
    if (ascii)
        return true;
    std::string geprueft(name), warum;
    return heft_name_pruefen(geprueft, warum) && geprueft == name;
}

} // namespace

bool heft_zeile_lesen(std::string_view zeile, HeftZeile& z)
{
    // The eleven fields, found without making anything.
    std::string_view f[11];
    std::size_t n = 0;
    for (std::size_t start = 0;; ++n) {
        std::size_t ende = zeile.find(';', start);
        if (n == 11)
            return false;
        f[n] = zeile.substr(start, ende == std::string_view::npos ? std::string_view::npos : ende - start);
        if (ende == std::string_view::npos)
            break;
        start = ende + 1;
    }
    if (n != 10)
        return false;
    if (!ist_zeit(f[0]) || !ist_zeit(f[2]) || !ist_name(f[1]) || !ist_plan(f[3]))
        return false;
    if (f[4].size() != 1 || !ist_taste(f[4][0]))
        return false;
    z.taste = f[4][0];
    if (!zahl(f[5], false, z.nr) || z.nr < 1 || z.nr > 10 || !mit_rest(f[7], z.ergebnis, z.ergebnis_rest)
        || !aufgabe_lesen(f[6], z.ergebnis, z.aufgabe, z.ergebnis_rest))
        return false;
    if (!mit_rest(f[8], z.antwort, z.antwort_rest) || (z.antwort_rest >= 0) != (z.ergebnis_rest >= 0)
        || !zahl(f[10], false, z.sekunden))
        return false;
    if (f[9] != "ja" && f[9] != "nein")
        return false;
    z.richtig = f[9] == "ja";
    // Assigned, not made anew: a row read into the same HeftZeile again
    // and again reuses its strings.
    z.zeit.assign(f[0]);
    z.name.assign(f[1]);
    z.serie.assign(f[2]);
    z.plan.assign(f[3]);
    return true;
}

namespace {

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
    return aufgabe_text(z.aufgabe);
}

std::string heft_zeile(const HeftZeile& z)
{
    // In one string made once: an import makes the text of every row.
    std::string zeile;
    zeile.reserve(z.zeit.size() + z.name.size() + z.serie.size() + z.plan.size() + 80);
    auto zahl = [&](int n, int rest) {
        zeile.append(std::to_string(n));
        if (rest >= 0)
            zeile.append(" R ").append(std::to_string(rest));
        zeile.append(";");
    };
    zeile.append(z.zeit).append(";").append(z.name).append(";").append(z.serie).append(";").append(z.plan).append(";");
    zeile.append(1, z.taste).append(";").append(std::to_string(z.nr)).append(";").append(heft_aufgabe(z)).append(";");
    zahl(z.ergebnis, z.ergebnis_rest);
    zahl(z.antwort, z.antwort_rest);
    zeile.append(z.richtig ? "ja" : "nein").append(";").append(std::to_string(z.sekunden)).append("\r\n");
    return zeile;
}

namespace {

// The first line of `inhalt` without its byte-order mark (a spreadsheet
// that saved the file again may have dropped it) and its line end, and
// whether it ended.
std::string_view erste_zeile(std::string_view inhalt, bool& ganz)
{
    std::string_view bom = std::string_view(HEFT_KOPF).substr(0, 3);
    if (inhalt.substr(0, 3) == bom)
        inhalt.remove_prefix(3);
    std::size_t ende = inhalt.find('\n');
    ganz = ende != std::string_view::npos;
    std::string_view erste = inhalt.substr(0, ganz ? ende : std::string_view::npos);
    if (!erste.empty() && erste.back() == '\r')
        erste.remove_suffix(1);
    return erste;
}

// The fields of a header line.
std::vector<std::string_view> spalten(std::string_view zeile)
{
    std::vector<std::string_view> teile;
    for (std::size_t start = 0;;) {
        std::size_t ende = zeile.find(';', start);
        teile.push_back(zeile.substr(start, ende == std::string_view::npos ? std::string_view::npos : ende - start));
        if (ende == std::string_view::npos)
            return teile;
        start = ende + 1;
    }
}

// A column's name as a message shows it: in German quotation marks, cut
// to 30 characters, a control character as '?'.
std::string zitiert(std::string_view name)
{
    std::string s(name.substr(0, 30));
    for (char& ch : s)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f)
            ch = '?';
    return "\u201e" + s + (name.size() > 30 ? "\u2026" : "") + "\u201c";
}

} // namespace

bool heft_eigene_datei(std::string_view inhalt)
{
    bool ganz;
    return erste_zeile(inhalt, ganz) == kopfzeile() && ganz;
}

std::string heft_kopf_warum(std::string_view inhalt)
{
    bool ganz;
    std::string_view erste = erste_zeile(inhalt, ganz);
    if (erste == kopfzeile() && ganz)
        return "";
    const std::string fremd = "die Datei ist nicht das Heft von kopfrechnen";
    std::vector<std::string_view> soll = spalten(kopfzeile()), ist = spalten(erste);
    if (inhalt.empty())
        return datei_grund(DateiGrund::LEER);
    if (!ganz)
        return fremd + " (sie hat keine ganze Kopfzeile)";
    for (std::size_t n = 0; n < soll.size() && n < ist.size(); ++n)
        if (ist[n] != soll[n])
            return fremd + " (ihre " + std::to_string(n + 1) + ". Spalte hei\u00dft " + zitiert(ist[n]) + ", im Heft "
                   + zitiert(soll[n]) + ")";
    if (ist.size() < soll.size())
        return fremd + " (ihr fehlt die " + std::to_string(ist.size() + 1) + ". Spalte " + zitiert(soll[ist.size()]) + ")";
    return fremd + " (sie hat eine " + std::to_string(soll.size() + 1) + ". Spalte " + zitiert(ist[soll.size()])
           + ", das Heft hat " + std::to_string(soll.size()) + ")";
}

std::int64_t heft_zeitpunkt(std::string_view zeit)
{
    std::int64_t t = 0;
    for (char ch : zeit)
        if (ch >= '0' && ch <= '9')
            t = t * 10 + (ch - '0');
    return t;
}

std::uint32_t heft_sekunde(std::int64_t t)
{
    // Days since 1970 of the civil date (Howard Hinnant's days_from_civil).
    std::int64_t jahr = t / 10000000000, monat = t / 100000000 % 100, tag = t / 1000000 % 100;
    std::int64_t s = t / 10000 % 100 * 3600 + t / 100 % 100 * 60 + t % 100;
    jahr -= monat <= 2;
    std::int64_t era = (jahr >= 0 ? jahr : jahr - 399) / 400;
    std::int64_t yoe = jahr - era * 400;
    std::int64_t doy = (153 * (monat + (monat > 2 ? -3 : 9)) + 2) / 5 + tag - 1;
    std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    std::int64_t seit_2000 = (era * 146097 + doe - 719468 - 10957) * 86400 + s;
    return seit_2000 < 0 ? 0 : seit_2000 > 0xffffffff ? 0xffffffffu : static_cast<std::uint32_t>(seit_2000);
}

bool heft_name_pruefen(std::string& name, std::string& warum)
{
    std::size_t von = name.find_first_not_of(' ');
    std::size_t bis = name.find_last_not_of(' ');
    name = von == std::string::npos ? "" : name.substr(von, bis - von + 1);
    std::vector<char32_t> zeichen = text_code_points(name);
    for (std::size_t n = 0; n < zeichen.size(); ++n) {
        char32_t cp = zeichen[n];
        if (!im_namen(cp, n == 0)) {
            if (n == 0 && (cp == '-' || cp == '.'))
                warum = "Ein Name beginnt mit einem Buchstaben oder einer Ziffer";
            else
                warum = "Ein Name besteht aus Buchstaben, Ziffern, Leerzeichen, - und .; andere Zeichen gehen nicht";
            return false;
        }
    }
    if (zeichen.empty()) {
        warum = "Der Name ist leer; er hat 1 bis 40 Zeichen";
        return false;
    }
    if (zeichen.size() > 40) {
        warum = "Der Name ist zu lang; er hat 1 bis 40 Zeichen";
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

std::string heft_name_schluessel(std::string_view name)
{
    std::string schluessel;
    for (char32_t c : text_code_points(name)) {
        switch (c) {
        case 0xe4: case 0xc4: schluessel += 'a'; break;
        case 0xf6: case 0xd6: schluessel += 'o'; break;
        case 0xfc: case 0xdc: schluessel += 'u'; break;
        case 0xdf: schluessel += "ss"; break;
        default:
            schluessel += c >= 'A' && c <= 'Z' ? text_utf8(c - 'A' + 'a') : text_utf8(c);
        }
    }
    return schluessel;
}

