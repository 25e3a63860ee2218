// The PDF writer: pages of text, lines, rectangles and QR codes in the
// standard fonts (see the README for why no PDF library).
#include "pdf.h"

#include "qr.h"
#include "text.h"

#include <cstdio>

const PdfSeite PDF_A4 = {595.28, 841.89};
const PdfSeite PDF_LETTER = {612, 792};

std::string pdf_zahl(double v)
{
    // Rounds to hundredths, half away from zero, then writes whole and fraction apart so the
    // locale never adds a comma: 3.999 gives 400.4, cast to 400, so "4"; 0.05 gives "0.05"; 2.5
    // gives "2.5" with its trailing zero dropped; -0.004 rounds to 0 and so loses its sign.
    long hundertstel = static_cast<long>(v * 100 + (v < 0 ? -0.5 : 0.5));
    std::string s = hundertstel < 0 ? "-" : "";
    hundertstel = hundertstel < 0 ? -hundertstel : hundertstel;
    s += std::to_string(hundertstel / 100);
    long rest = hundertstel % 100;
    // A whole number gets no point at all; otherwise the tens digit is always written and the
    // hundredths digit only when it is not zero.
    if (rest != 0) {
        s += '.';
        s += static_cast<char>('0' + rest / 10);
        if (rest % 10)
            s += static_cast<char>('0' + rest % 10);
    }
    return s;
}

namespace {

// Helvetica's and Helvetica-Bold's widths of the printable ASCII
// characters, in thousandths of the size, from ' ' on.
const short HELVETICA[95] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278, 556, 556, 556, 556, 556, 556, 556, 556,
    556, 556, 278, 278, 584, 584, 584, 556, 1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556, 333, 556, 556, 500, 556, 556, 278, 556,
    556, 222, 222, 500, 222, 833, 556, 556, 556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};
const short HELVETICA_FETT[95] = {
    278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278, 556, 556, 556, 556, 556, 556, 556, 556,
    556, 556, 333, 333, 584, 584, 584, 611, 975, 722, 722, 722, 722, 667, 611, 778, 722, 278, 556, 722, 611, 833, 722, 778,
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 333, 278, 333, 584, 556, 333, 556, 611, 556, 611, 556, 333, 611,
    611, 278, 278, 556, 278, 889, 611, 611, 611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584};

// `bytes` as a PDF string.
std::string pdf_string(const std::string& bytes)
{
    // Only the parentheses and the backslash need escaping in a literal string; all other bytes,
    // those above 127 too, go in as they are.
    std::string s = "(";
    for (char ch : bytes) {
        if (ch == '(' || ch == ')' || ch == '\\')
            s += '\\';
        s += ch;
    }
    return s + ")";
}

} // namespace

std::string pdf_winansi(const std::string& text)
{
    std::string out;
    for (char32_t cp : text_code_points(text)) {
        // Code points below 0x80 and from 0xa0 to 0xff have the same single byte in the Windows
        // encoding; 0x80 to 0x9f fall through to the switch and so to '?'.
        if (cp < 0x80 || (cp >= 0xa0 && cp <= 0xff)) {
            out += static_cast<char>(cp);
            continue;
        }
        switch (cp) {
        case 0x2013: out += '\x96'; break; // en dash
        case 0x2014: out += '\x97'; break; // em dash
        case 0x201e: out += '\x84'; break; // „
        case 0x201c: out += '\x93'; break; // “
        case 0x2018: out += '\x91'; break;
        case 0x2019: out += '\x92'; break;
        case 0x2026: out += '\x85'; break; // …
        case 0x20ac: out += '\x80'; break; // €
        default: out += '?'; break;
        }
    }
    return out;
}

double pdf_breite(const std::string& text, double size, bool fett)
{
    const short* breiten = fett ? HELVETICA_FETT : HELVETICA;
    double tausendstel = 0;
    for (char32_t c : text_code_points(text)) {
        // The German letters as their base letters; beyond, as an "n".
        char32_t basis = c == 0xe4 ? 'a' : c == 0xf6 ? 'o' : c == 0xfc ? 'u' : c == 0xc4 ? 'A' : c == 0xd6 ? 'O'
                       : c == 0xdc ? 'U' : c == 0xdf ? 'B' : c;
        // The sum is in thousandths of the size: "10" at size 12 is 556 + 556 = 1112, times 12 /
        // 1000, so 13.344 points.
        tausendstel += basis >= 0x20 && basis < 0x7f ? breiten[basis - 0x20] : breiten['n' - 0x20];
    }
    return tausendstel * size / 1000;
}

void PdfZeichnung::text(double x, double y, const std::string& s, double size, const char* font, double grau)
{
    // F3 is ZapfDingbats, whose bytes are its own codes and must not be re-encoded. The grey is
    // set with "g" (the fill colour, which text is painted in) and stays set for what follows,
    // since no state is saved or restored.
    const std::string bytes = std::string(font) == "F3" ? s : pdf_winansi(s);
    ops += pdf_zahl(grau) + " g BT /" + font + " " + pdf_zahl(size) + " Tf " + pdf_zahl(x) + " " + pdf_zahl(y) + " Td "
           + pdf_string(bytes) + " Tj ET\n";
}

void PdfZeichnung::farbig(double x, double y, const std::string& s, double size, const char* font, double r, double g,
                          double b)
{
    const std::string bytes = std::string(font) == "F3" ? s : pdf_winansi(s);
    ops += pdf_zahl(r) + " " + pdf_zahl(g) + " " + pdf_zahl(b) + " rg BT /" + font + " " + pdf_zahl(size) + " Tf "
           + pdf_zahl(x) + " " + pdf_zahl(y) + " Td " + pdf_string(bytes) + " Tj ET\n";
}

void PdfZeichnung::rechts(double x, double y, int n, double size, const char* font, double grau)
{
    std::string s = std::to_string(n);
    // The width is estimated as digits times PDF_ZIFFER times size: n = 42 at size 12 is 2 × 0.556
    // × 12 = 13.344 points, so the text starts at x − 13.344.
    text(x - static_cast<double>(s.size()) * PDF_ZIFFER * size, y, s, size, font, grau);
}

void PdfZeichnung::linie(double x1, double y1, double x2, double y2, double dicke, double grau)
{
    // "G" sets the stroke grey and "w" the line width; the path is moved to, lined to and stroked.
    ops += pdf_zahl(grau) + " G " + pdf_zahl(dicke) + " w " + pdf_zahl(x1) + " " + pdf_zahl(y1) + " m " + pdf_zahl(x2) + " "
           + pdf_zahl(y2) + " l S\n";
}

void PdfZeichnung::rechteck(double x, double y, double breit, double hoch, double r, double g, double b)
{
    // The colour is set with "rg" as the fill colour, which later text also uses until text() or
    // farbig() sets its own.
    ops += pdf_zahl(r) + " " + pdf_zahl(g) + " " + pdf_zahl(b) + " rg " + pdf_zahl(x) + " " + pdf_zahl(y) + " "
           + pdf_zahl(breit) + " " + pdf_zahl(hoch) + " re f\n";
}

void PdfZeichnung::qr(double x, double y, double seite, const std::string& link)
{
    // An empty code (text too long for the largest version) draws nothing.
    std::vector<std::vector<bool>> q = qr_code(link);
    if (q.empty())
        return;
    // The side holds the modules plus four quiet-zone modules on each side: version 1 has 21 + 8 =
    // 29 fields, so a side of 58 gives fields of 2 points.
    double feld = seite / static_cast<double>(q.size() + 8);
    ops += "0 g\n";
    for (std::size_t r = 0; r < q.size(); ++r) {
        for (std::size_t c = 0; c < q.size();) {
            if (!q[r][c]) {
                ++c;
                continue;
            }
            std::size_t von = c;
            while (c < q.size() && q[r][c])
                ++c; // a run of dark squares in one rectangle
            // Row r counts down from the top edge y, so its rectangle's bottom is one field lower;
            // each run of dark squares in a row becomes one rectangle.
            ops += pdf_zahl(x + feld * static_cast<double>(4 + von)) + " "
                   + pdf_zahl(y - feld * static_cast<double>(4 + r + 1)) + " " + pdf_zahl(feld * static_cast<double>(c - von))
                   + " " + pdf_zahl(feld) + " re\n";
        }
    }
    // All the rectangles form one path, filled once in black.
    ops += "f\n";
}

std::string pdf_datei(const std::vector<std::string>& seiten, const PdfSeite& seite, const std::string& titel)
{
    // Objects 1 to 5: the catalog, the page tree, the three fonts; then
    // each page and its content; last the document's information.
    const std::size_t n = seiten.size();
    // The MediaBox, fonts and resources are the same for every page, so they are built once.
    const std::string box = "[0 0 " + pdf_zahl(seite.breit) + " " + pdf_zahl(seite.hoch) + "]";
    const std::string ressourcen = "/Resources << /Font << /F1 3 0 R /F2 4 0 R /F3 5 0 R >> >>";
    std::string kinder;
    // Page s is object 6 + 2s and its content 7 + 2s: with two pages, objects 6 and 8 are pages, 7
    // and 9 their streams, 10 the information.
    for (std::size_t s = 0; s < n; ++s)
        kinder += (s ? " " : "") + std::to_string(6 + 2 * s) + " 0 R";
    std::vector<std::string> objekte = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [" + kinder + "] /Count " + std::to_string(n) + " >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >>",
    };
    for (std::size_t s = 0; s < n; ++s) {
        objekte.push_back("<< /Type /Page /Parent 2 0 R /MediaBox " + box + " " + ressourcen + " /Contents "
                          + std::to_string(7 + 2 * s) + " 0 R >>");
        // /Length must count the stream's bytes exactly; each drawing op already ends in a
        // newline, so the stream ends cleanly before "endstream".
        objekte.push_back("<< /Length " + std::to_string(seiten[s].size()) + " >>\nstream\n" + seiten[s] + "endstream");
    }
    // The information object is the last object, so the trailer's /Info is objekte.size().
    objekte.push_back("<< /Title " + pdf_string(pdf_winansi(titel)) + " /Producer (kopfrechnen) >>");
    // The header's second line marks the file as binary (its bytes above
    // 127), as the format advises.
    std::string pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    std::vector<std::size_t> stellen;
    for (std::size_t o = 0; o < objekte.size(); ++o) {
        // Each object's byte offset is recorded before it is written, for the cross-reference
        // table.
        stellen.push_back(pdf.size());
        pdf += std::to_string(o + 1) + " 0 obj\n" + objekte[o] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    // Entry 0 is the list's free head; the table counts it, hence objekte.size() + 1.
    pdf += "xref\n0 " + std::to_string(objekte.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t stelle : stellen) {
        char eintrag[24];
        // Every entry must be exactly 20 bytes: a ten-digit offset, generation, "n", space and
        // newline.
        std::snprintf(eintrag, sizeof eintrag, "%010zu 00000 n \n", stelle);
        pdf += eintrag;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objekte.size() + 1) + " /Root 1 0 R /Info "
           + std::to_string(objekte.size()) + " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}
