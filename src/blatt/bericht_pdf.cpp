// The report's text on paper: each line on a grid of 60 columns, so that
// its columns, grids and bars stand where they stand on the terminal; its
// words in Helvetica (bold where the text is), numbers in a column set to
// end where they end, the Lernstand's symbols in ZapfDingbats, the bars as
// bars.
#include "bericht_pdf.h"

#include "pdf.h"
#include "text.h"

#include <vector>

namespace {

// How a cell of the text is written: bold, and its colour's SGR number (0
// none, 31 red, 32 green, 33 yellow).
struct Stil {
    bool fett = false;
    int farbe = 0;
    bool operator==(const Stil& o) const { return fett == o.fett && farbe == o.farbe; }
};

struct Zelle {
    char32_t zeichen;
    Stil stil;
};

// The Lernstand's symbols and their codes in ZapfDingbats, and the middle
// dot, which Helvetica has: what a PDF's text tools read back.
const char* dingbat(char32_t c)
{
    switch (c) {
    case 0x25cf: return "l"; // ● black circle
    case 0x25cb: return "m"; // ○ as ❍, the font's circle
    case 0x2713: return "3"; // ✓
    case 0x2717: return "7"; // ✗
    default: return nullptr;
    }
}

// A block element of a bar, in eighths of a cell: █ 8, ▉ 7, ... ▏ 1.
int achtel(char32_t c)
{
    return c >= 0x2588 && c <= 0x258f ? 8 - static_cast<int>(c - 0x2588) : 0;
}

// A line's cells, a character a column, the colour sequences read into
// each cell's style.
std::vector<Zelle> zellen(std::string_view zeile)
{
    std::vector<Zelle> z;
    Stil stil;
    std::vector<char32_t> cps = text_code_points(zeile);
    for (std::size_t i = 0; i < cps.size(); ++i) {
        if (cps[i] != 0x1b) {
            z.push_back({cps[i], stil});
            continue;
        }
        // ESC [ n ; n m
        std::string zahlen;
        for (i += 2; i < cps.size() && cps[i] != 'm'; ++i)
            zahlen += static_cast<char>(cps[i]);
        std::size_t at = 0;
        while (at <= zahlen.size()) {
            std::size_t ende = zahlen.find(';', at);
            int n = std::atoi(zahlen.substr(at, ende - at).c_str());
            if (n == 0)
                stil = Stil{};
            else if (n == 1)
                stil.fett = true;
            else
                stil.farbe = n;
            if (ende == std::string::npos)
                break;
            at = ende + 1;
        }
    }
    return z;
}

// A colour's parts for the page.
void farbe(int sgr, double& r, double& g, double& b)
{
    r = g = b = 0;
    if (sgr == 31)
        r = 0.75;
    else if (sgr == 32)
        g = 0.5;
    else if (sgr == 33)
        r = 0.65, g = 0.5;
}

// Helvetica's widths, in thousandths of the size, of what a column of
// numbers holds.
double breite(char32_t c)
{
    if (c >= '0' && c <= '9')
        return PDF_ZIFFER;
    return c == '%' ? 0.889 : 0.278;
}

// Whether `c` belongs to a number set to end where its column ends.
bool zahlzeichen(char32_t c)
{
    return (c >= '0' && c <= '9') || c == '/' || c == '%' || c == '.' || c == ',' || c == ' ';
}

// Draws one line of cells at the baseline y, each column `spalte` points
// wide from x.
void zeile_setzen(PdfZeichnung& z, const std::vector<Zelle>& zeile, double x, double y, double spalte, double size)
{
    // Where the phrase before ended, for one that follows it without a
    // blank (a bold heading and its colon).
    double weiter_bei = 0;
    std::size_t i = 0;
    while (i < zeile.size()) {
        const Zelle& c = zeile[i];
        if (c.zeichen == ' ') {
            ++i;
            continue;
        }
        double r, g, b;
        farbe(c.stil.farbe, r, g, b);
        if (const char* d = dingbat(c.zeichen)) {
            z.farbig(x + spalte * static_cast<double>(i), y, d, size * 0.9, "F3", r, g, b);
            ++i;
            continue;
        }
        if (achtel(c.zeichen)) {
            int teile = 0;
            std::size_t von = i;
            for (; i < zeile.size() && achtel(zeile[i].zeichen); ++i)
                teile += achtel(zeile[i].zeichen);
            z.rechteck(x + spalte * static_cast<double>(von), y - size * 0.15, spalte * teile / 8.0, size * 0.8, r, g, b);
            continue;
        }
        // A phrase: words with single blanks between, of one style, up to
        // two blanks or a symbol.
        // A number stands alone, set to end where its column ends (a
        // grid's head, "9 10").
        std::size_t von = i;
        std::string text;
        bool nur_ziffern = true;
        for (; i < zeile.size(); ++i) {
            const Zelle& d = zeile[i];
            bool blank = d.zeichen == ' ';
            const char32_t naechstes = i + 1 < zeile.size() ? zeile[i + 1].zeichen : ' ';
            bool weiter = blank ? naechstes != ' ' && !dingbat(naechstes) && !achtel(naechstes) && zeile[i + 1].stil == c.stil
                                      && (nur_ziffern ? naechstes == '%' : !(naechstes >= '0' && naechstes <= '9'))
                                : !dingbat(d.zeichen) && !achtel(d.zeichen) && d.stil == c.stil;
            if (!weiter)
                break;
            nur_ziffern = nur_ziffern && zahlzeichen(d.zeichen);
            text += text_utf8(d.zeichen);
        }
        bool zahl = true;
        double breit = 0;
        for (char32_t ch : text_code_points(text)) {
            zahl = zahl && zahlzeichen(ch);
            breit += breite(ch) * size;
        }
        const char* font = c.stil.fett ? "F2" : "F1";
        double links = x + spalte * static_cast<double>(von);
        if (zahl && von > 0) // right-aligned to the column where it ends
            links = x + spalte * static_cast<double>(i) - breit;
        else if (von > 0 && zeile[von - 1].zeichen != ' ' && weiter_bei > 0)
            links = weiter_bei;
        z.farbig(links, y, text, size, font, r, g, b);
        weiter_bei = zahl ? 0 : links + pdf_breite(text, size, c.stil.fett);
    }
}

} // namespace

std::string bericht_pdf(const std::string& text, const std::string& titel, const std::string& datum, bool letter)
{
    const PdfSeite& seite = letter ? PDF_LETTER : PDF_A4;
    const double size = 10, hoch = 13.2;
    const double spalte = (seite.breit - 2 * PDF_RAND) / 60;
    const double oben = seite.hoch - PDF_RAND, unten = PDF_RAND + 10;
    const std::size_t je_seite = static_cast<std::size_t>((oben - unten) / hoch);
    std::vector<std::string> zeilen;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t ende = text.find('\n', at);
        if (ende == std::string::npos)
            ende = text.size();
        zeilen.push_back(text.substr(at, ende - at));
        at = ende + 1;
    }
    // Pages, broken before a block (up to the next empty line) that would
    // not fit what is left of a page.
    std::vector<std::vector<std::string>> seiten(1);
    for (std::size_t n = 0; n < zeilen.size(); ++n) {
        std::vector<std::string>& jetzt = seiten.back();
        if (zeilen[n].empty() && !jetzt.empty()) {
            std::size_t block = 1;
            while (n + block < zeilen.size() && !zeilen[n + block].empty())
                ++block;
            if (jetzt.size() + block > je_seite && block <= je_seite) {
                seiten.emplace_back();
                continue; // the empty line before the block stays off the new page
            }
        }
        if (jetzt.size() >= je_seite)
            seiten.emplace_back();
        seiten.back().push_back(zeilen[n]);
    }
    std::vector<std::string> inhalt;
    for (std::size_t s = 0; s < seiten.size(); ++s) {
        PdfZeichnung z;
        double y = oben - size;
        for (const std::string& zeile : seiten[s]) {
            zeile_setzen(z, zellen(zeile), PDF_RAND, y, spalte, size);
            y -= hoch;
        }
        z.text(PDF_RAND, PDF_RAND - 20,
               "kopfrechnen, " + titel + ", " + datum + ", Seite " + std::to_string(s + 1) + " von "
                   + std::to_string(seiten.size()),
               8, "F1", 0.4);
        inhalt.push_back(z.ops);
    }
    return pdf_datei(inhalt, seite, "Kopfrechnen, " + titel);
}
