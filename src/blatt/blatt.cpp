// The worksheet's tasks and its PDF: a small writer of its own, since a
// sheet needs no more than two standard fonts, text, lines and a QR
// code's squares (see the README for why no PDF library).
#include "blatt.h"

#include "qr.h"
#include "text.h"

#include <algorithm>
#include <cstdio>

namespace {

// Points of a page: A4 and US Letter, portrait.
struct Seite {
    double breit, hoch;
};
const Seite A4 = {595.28, 841.89};
const Seite LETTER = {612, 792};
const double RAND = 56; // 2 cm

// Helvetica's digits are all this wide, in thousandths of the size (the
// bold face's too): numbers are set right-aligned by it.
const double ZIFFER = 0.556;

// `v` with two decimals at most, with a point, whatever the locale.
std::string zahl(double v)
{
    long hundertstel = static_cast<long>(v * 100 + (v < 0 ? -0.5 : 0.5));
    std::string s = hundertstel < 0 ? "-" : "";
    hundertstel = hundertstel < 0 ? -hundertstel : hundertstel;
    s += std::to_string(hundertstel / 100);
    long rest = hundertstel % 100;
    if (rest != 0) {
        s += '.';
        s += static_cast<char>('0' + rest / 10);
        if (rest % 10)
            s += static_cast<char>('0' + rest % 10);
    }
    return s;
}

// `text` (UTF-8) as a PDF string in the fonts' encoding.
std::string pdf_text(const std::string& text)
{
    std::string s = "(";
    for (char ch : blatt_winansi(text)) {
        if (ch == '(' || ch == ')' || ch == '\\')
            s += '\\';
        s += ch;
    }
    return s + ")";
}

// One page's content stream, drawn in points from the bottom left.
struct Zeichnung {
    std::string ops;

    // `text` with its baseline's start at (x, y), in `font` (F1
    // Helvetica, F2 bold) at `size`, in `grau` (0 black).
    void text(double x, double y, const std::string& s, double size, const char* font = "F1", double grau = 0)
    {
        ops += zahl(grau) + " g BT /" + font + " " + zahl(size) + " Tf " + zahl(x) + " " + zahl(y) + " Td " + pdf_text(s)
               + " Tj ET\n";
    }

    // A number set to end at x.
    void rechts(double x, double y, int n, double size, const char* font = "F1", double grau = 0)
    {
        std::string s = std::to_string(n);
        text(x - static_cast<double>(s.size()) * ZIFFER * size, y, s, size, font, grau);
    }

    void linie(double x1, double y1, double x2, double y2, double dicke, double grau)
    {
        ops += zahl(grau) + " G " + zahl(dicke) + " w " + zahl(x1) + " " + zahl(y1) + " m " + zahl(x2) + " " + zahl(y2)
               + " l S\n";
    }

    // The QR code of `link`, `seite` points a side with its quiet zone,
    // its top left at (x, y).
    void qr(double x, double y, double seite, const std::string& link)
    {
        std::vector<std::vector<bool>> q = qr_code(link);
        if (q.empty())
            return;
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
                ops += zahl(x + feld * static_cast<double>(4 + von)) + " "
                       + zahl(y - feld * static_cast<double>(4 + r + 1)) + " " + zahl(feld * static_cast<double>(c - von))
                       + " " + zahl(feld) + " re\n";
            }
        }
        ops += "f\n";
    }
};

// The standard drill's mix in words, on two lines: "Plan: das normale
// Kopfrechnen, plus, minus, mal und", "geteilt gemischt".
std::vector<std::string> standard_worte()
{
    std::string erste = "Plan: das normale Kopfrechnen";
    for (short art = PLUS; art + 1 < RECHENART_ENDE; ++art)
        erste += std::string(", ") + rechenart(art).wort;
    return {erste + " und", std::string(rechenart(RECHENART_ENDE - 1).wort) + " gemischt"};
}

// The head of a page: its title, the sheet's number, the name and date
// (on the tasks' page), the set and its code, and the QR code of its
// link. Returns where the tasks may begin, from the top.
double kopf(Zeichnung& z, const Blatt& blatt, const Seite& seite, bool loesungen)
{
    double y = seite.hoch - RAND - 10;
    const double qr_seite = blatt.link.empty() ? 0 : 92;
    z.text(RAND, y, loesungen ? "L\u00f6sungen" : "Kopfrechnen", 20, "F2");
    const std::string nummer = "Blatt " + std::to_string(blatt.nummer);
    z.text(seite.breit - RAND - qr_seite - (qr_seite ? 16 : 0) - 80, y, nummer, 12, "F2");
    y -= 34;
    if (!loesungen) {
        z.text(RAND, y, "Name: " + (blatt.name.empty() ? std::string("______________________") : blatt.name), 13);
        z.text(RAND + 230, y, "Datum: ____________", 13);
        y -= 26;
    }
    std::vector<std::string> worte = blatt.beschreibung.empty() ? standard_worte()
                                                                : text_lines({blatt.beschreibung}, qr_seite ? 64 : 84);
    for (const std::string& zeile : worte) {
        z.text(RAND, y, zeile, 11);
        y -= 15;
    }
    if (!blatt.code.empty()) {
        z.text(RAND, y, "Code: " + blatt.code, 11);
        y -= 15;
    }
    if (qr_seite) {
        double oben = seite.hoch - RAND + 6;
        z.qr(seite.breit - RAND - qr_seite, oben, qr_seite, blatt.link);
        z.text(seite.breit - RAND - qr_seite + 6, oben - qr_seite - 9, "Am Tablet \u00fcben", 8, "F1", 0.3);
        y = std::min(y, oben - qr_seite - 16);
    }
    z.linie(RAND, y, seite.breit - RAND, y, 0.6, 0.5);
    return y - 14;
}

// The tasks in columns, down each column first, each with its number and
// room to write the asked number; with the answers where `loesungen`.
// The digits of `n`.
int ziffern(int n)
{
    return static_cast<int>(std::to_string(n < 0 ? 0 : n).size());
}

// The room a known number takes, in digits: three, or as many as the
// sheet's widest known number has.
int bekannt_breit(const Blatt& blatt)
{
    int breit = 3;
    for (const Aufgabe& a : blatt.aufgaben)
        aufgabe_teile(a, [&](const Teil& t) {
            if (t.art == Teil::ZAHL && !t.gefragt)
                breit = std::max(breit, ziffern(t.zahl));
        });
    return breit;
}

// The room of a part of a task at `size`, in points: a known number the
// room of `bekannt` digits, an asked one room for a child's hand (four
// digits, three for a remainder), a sign its own.
double teil_breite(const Teil& t, int bekannt, double size)
{
    const double ziffer = ZIFFER * size;
    if (t.art != Teil::ZAHL)
        return 1.3 * size;
    if (!t.gefragt)
        return bekannt * ziffer + (bekannt > 3 ? 0.3 * size : 0); // a blank before a long number

    return (t.stelle == REST ? 3 : 4) * ziffer + 0.6 * size;
}

// The tasks in columns, down each column first, each with its number and
// room to write the asked number; with the answers where `loesungen`.
// Where the widest task would not fit its column, the type is smaller.
void aufgaben(Zeichnung& z, const Blatt& blatt, const Seite& seite, double oben, bool loesungen)
{
    const int n = static_cast<int>(blatt.aufgaben.size());
    const int spalten = n <= 24 ? 2 : 3;
    const int zeilen = (n + spalten - 1) / spalten;
    const double breite = (seite.breit - 2 * RAND) / spalten;
    const int bekannt = bekannt_breit(blatt);
    double size = spalten == 2 ? 20 : 15;
    double weitest = 0;
    for (const Aufgabe& a : blatt.aufgaben) {
        double w = 0;
        aufgabe_teile(a, [&](const Teil& t) { w += teil_breite(t, bekannt, size); });
        weitest = std::max(weitest, w);
    }
    if (26 + weitest > breite - 6)
        size *= (breite - 6 - 26) / weitest;
    const double platz = oben - RAND - 20;
    const double hoehe = std::min(size * 3.4, platz / zeilen);
    for (int i = 0; i < n; ++i) {
        const Aufgabe& a = blatt.aufgaben[static_cast<std::size_t>(i)];
        const double x0 = RAND + breite * (i / zeilen);
        const double y = oben - size - hoehe * (i % zeilen);
        z.rechts(x0 + 18, y, i + 1, 9, "F1", 0.45);
        z.text(x0 + 18, y, ".", 9, "F1", 0.45);
        double x = x0 + 26;
        aufgabe_teile(a, [&](const Teil& t) {
            const double weit = teil_breite(t, bekannt, size);
            if (t.art != Teil::ZAHL) {
                const std::string zeichen = t.art == Teil::ZEICHEN ? rechenart(a.art).papier : t.art == Teil::R ? "R" : "=";
                z.text(x + 0.35 * size, y, zeichen, size);
            } else if (t.gefragt) {
                z.linie(x, y - 4, x + weit, y - 4, 0.8, loesungen ? 0.7 : 0.35);
                if (loesungen)
                    z.rechts(x + weit - 0.3 * size, y, t.zahl, size, "F2");
            } else {
                z.rechts(x + weit, y, t.zahl, size);
            }
            x += weit;
        });
    }
    const std::string fuss = "kopfrechnen, Blatt " + std::to_string(blatt.nummer)
                             + (blatt.code.empty() ? std::string() : ", Code " + blatt.code)
                             + (loesungen ? ", L\u00f6sungen" : ", Seite 1 von 2");
    z.text(RAND, RAND - 20, fuss, 8, "F1", 0.4);
}

} // namespace

std::vector<Aufgabe> blatt_aufgaben(const Plan& plan, unsigned nummer, int anzahl)
{
    PlanZiehung ziehung;
    plan_ziehung_starten(ziehung, plan, nummer);
    std::vector<Aufgabe> liste;
    for (int i = 0; i < anzahl; ++i)
        liste.push_back(plan_ziehen(ziehung, 'g'));
    return liste;
}

Blatt blatt_machen(const Plan* plan, unsigned nummer, int anzahl, bool letter, const std::string& seite,
                   const std::string& name)
{
    Blatt blatt;
    blatt.nummer = nummer;
    if (plan) {
        blatt.beschreibung = plan_beschreibung(*plan);
        blatt.code = plan_code(*plan);
    }
    blatt.aufgaben = blatt_aufgaben(plan ? *plan : Plan{}, nummer, anzahl);
    blatt.letter = letter;
    if (!seite.empty())
        blatt.link = seite + "#aufgaben=" + (blatt.code.empty() ? "standard" : blatt.code);
    blatt.name = name;
    return blatt;
}

std::string blatt_winansi(const std::string& text)
{
    std::string out;
    for (char32_t cp : text_code_points(text)) {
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

std::string blatt_pdf(const Blatt& blatt)
{
    const Seite& seite = blatt.letter ? LETTER : A4;
    std::string seiten[2];
    for (int s = 0; s < 2; ++s) {
        Zeichnung z;
        double oben = kopf(z, blatt, seite, s == 1);
        aufgaben(z, blatt, seite, oben, s == 1);
        seiten[s] = z.ops;
    }
    const std::string box = "[0 0 " + zahl(seite.breit) + " " + zahl(seite.hoch) + "]";
    const std::string ressourcen = "/Resources << /Font << /F1 3 0 R /F2 4 0 R >> >>";
    std::vector<std::string> objekte = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [5 0 R 7 0 R] /Count 2 >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox " + box + " " + ressourcen + " /Contents 6 0 R >>",
        "<< /Length " + std::to_string(seiten[0].size()) + " >>\nstream\n" + seiten[0] + "endstream",
        "<< /Type /Page /Parent 2 0 R /MediaBox " + box + " " + ressourcen + " /Contents 8 0 R >>",
        "<< /Length " + std::to_string(seiten[1].size()) + " >>\nstream\n" + seiten[1] + "endstream",
        "<< /Title " + pdf_text("Kopfrechnen, Arbeitsblatt " + std::to_string(blatt.nummer))
            + " /Producer (kopfrechnen) >>",
    };
    // The header's second line marks the file as binary (its bytes above
    // 127), as the format advises.
    std::string pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    std::vector<std::size_t> stellen;
    for (std::size_t n = 0; n < objekte.size(); ++n) {
        stellen.push_back(pdf.size());
        pdf += std::to_string(n + 1) + " 0 obj\n" + objekte[n] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objekte.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t stelle : stellen) {
        char eintrag[24];
        std::snprintf(eintrag, sizeof eintrag, "%010zu 00000 n \n", stelle);
        pdf += eintrag;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objekte.size() + 1) + " /Root 1 0 R /Info 9 0 R >>\nstartxref\n"
           + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}
