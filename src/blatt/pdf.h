// A small PDF writer of the program's own, for what it puts on paper (the
// worksheet, the record's reports): pages of text in the standard fonts
// Helvetica, Helvetica-Bold and ZapfDingbats (which every PDF reader has,
// so the file carries no font), lines, rectangles and a QR code's squares,
// in a file that copies its text out right. Pure: the pages in, the PDF's
// bytes out.
#pragma once

#include <string>
#include <vector>

// A page's size in points, portrait, and its margin.
struct PdfSeite {
    double breit, hoch;
};
extern const PdfSeite PDF_A4;
extern const PdfSeite PDF_LETTER;
constexpr double PDF_RAND = 56; // 2 cm

// Helvetica's digits are all this wide, in thousandths of the size (the
// bold face's too): numbers are set right-aligned by it.
constexpr double PDF_ZIFFER = 0.556;

// How wide `text` (UTF-8) is in Helvetica (or its bold face) at `size`,
// by the fonts' metrics.
double pdf_breite(const std::string& text, double size, bool fett = false);

// `v` with two decimals at most, with a point, whatever the locale.
std::string pdf_zahl(double v);

// One page's content stream, drawn in points from the bottom left. Fonts:
// F1 Helvetica, F2 Helvetica-Bold, F3 ZapfDingbats.
struct PdfZeichnung {
    std::string ops;
    // `s` (UTF-8) with its baseline's start at (x, y) in `font` at `size`,
    // in `grau` (0 black); in F3 its bytes are the font's own codes.
    void text(double x, double y, const std::string& s, double size, const char* font = "F1", double grau = 0);
    // A number set to end at x.
    void rechts(double x, double y, int n, double size, const char* font = "F1", double grau = 0);
    void linie(double x1, double y1, double x2, double y2, double dicke, double grau);
    // A filled rectangle, its bottom left at (x, y), in the colour r g b
    // (0 to 1).
    void rechteck(double x, double y, double breit, double hoch, double r, double g, double b);
    // `s` as text() writes it, in the colour r g b.
    void farbig(double x, double y, const std::string& s, double size, const char* font, double r, double g, double b);
    // The QR code of `link`, `seite` points a side with its quiet zone,
    // its top left at (x, y).
    void qr(double x, double y, double seite, const std::string& link);
};

// The PDF of `seiten` (each page's content stream), all of size `seite`,
// with `titel` as its title.
std::string pdf_datei(const std::vector<std::string>& seiten, const PdfSeite& seite, const std::string& titel);

// `text` (UTF-8) in the standard fonts' Windows encoding: ASCII and the
// Latin letters (ä, ö, ü, ß) as one byte each, typographic quotation
// marks and dashes as the encoding has them, anything else as '?'.
std::string pdf_winansi(const std::string& text);
