// The worksheet's tasks and its PDF: a small writer of its own, since a
// sheet needs no more than two standard fonts, text, lines and a QR
// code's squares (see the README for why no PDF library).
#include "blatt.h"

#include "pdf.h"
#include "qr.h"
#include "text.h"

#include <algorithm>
#include <cstdio>

namespace {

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
double kopf(PdfZeichnung& z, const Blatt& blatt, const PdfSeite& seite, bool loesungen)
{
    double y = seite.hoch - PDF_RAND - 10;
    const double qr_seite = blatt.link.empty() ? 0 : 92;
    z.text(PDF_RAND, y, loesungen ? "L\u00f6sungen" : "Kopfrechnen", 20, "F2");
    // A sheet of a child's own depends on her record: it has no number to
    // make it again.
    const std::string nummer = blatt.titel.empty() ? "Blatt " + std::to_string(blatt.nummer) : "";
    z.text(seite.breit - PDF_RAND - qr_seite - (qr_seite ? 16 : 0) - 80, y, nummer, 12, "F2");
    y -= 34;
    if (!loesungen) {
        z.text(PDF_RAND, y, "Name: " + (blatt.name.empty() ? std::string("______________________") : blatt.name), 13);
        z.text(PDF_RAND + 230, y, "Datum: " + (blatt.datum.empty() ? std::string("____________") : blatt.datum), 13);
        y -= 26;
    }
    std::vector<std::string> worte = !blatt.titel.empty()       ? std::vector<std::string>{blatt.titel + ", " + blatt.datum}
                                     : blatt.beschreibung.empty() ? standard_worte()
                                                                  : text_lines({blatt.beschreibung}, qr_seite ? 64 : 84);
    for (const std::string& zeile : worte) {
        z.text(PDF_RAND, y, zeile, 11);
        y -= 15;
    }
    if (!blatt.code.empty()) {
        z.text(PDF_RAND, y, "Code: " + blatt.code, 11);
        y -= 15;
    }
    if (qr_seite) {
        double oben = seite.hoch - PDF_RAND + 6;
        z.qr(seite.breit - PDF_RAND - qr_seite, oben, qr_seite, blatt.link);
        z.text(seite.breit - PDF_RAND - qr_seite + 6, oben - qr_seite - 9, "Am Tablet \u00fcben", 8, "F1", 0.3);
        y = std::min(y, oben - qr_seite - 16);
    }
    z.linie(PDF_RAND, y, seite.breit - PDF_RAND, y, 0.6, 0.5);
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
    const double ziffer = PDF_ZIFFER * size;
    if (t.art != Teil::ZAHL)
        return 1.3 * size;
    if (!t.gefragt)
        return bekannt * ziffer + (bekannt > 3 ? 0.3 * size : 0); // a blank before a long number

    return (t.stelle == REST ? 3 : 4) * ziffer + 0.6 * size;
}

// The tasks in columns, down each column first, each with its number and
// room to write the asked number; with the answers where `loesungen`.
// Where the widest task would not fit its column, the type is smaller.
void aufgaben(PdfZeichnung& z, const Blatt& blatt, const PdfSeite& seite, double oben, bool loesungen)
{
    const int n = static_cast<int>(blatt.aufgaben.size());
    const int spalten = n <= 24 ? 2 : 3;
    const int zeilen = (n + spalten - 1) / spalten;
    const double breite = (seite.breit - 2 * PDF_RAND) / spalten;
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
    const double platz = oben - PDF_RAND - 20;
    const double hoehe = std::min(size * 3.4, platz / zeilen);
    for (int i = 0; i < n; ++i) {
        const Aufgabe& a = blatt.aufgaben[static_cast<std::size_t>(i)];
        const double x0 = PDF_RAND + breite * (i / zeilen);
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
    const std::string fuss = (blatt.titel.empty() ? "kopfrechnen, Blatt " + std::to_string(blatt.nummer)
                                                  : "kopfrechnen, " + blatt.titel + ", " + blatt.datum)
                             + (blatt.code.empty() ? std::string() : ", Code " + blatt.code)
                             + (loesungen ? ", L\u00f6sungen" : ", Seite 1 von 2");
    z.text(PDF_RAND, PDF_RAND - 20, fuss, 8, "F1", 0.4);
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

std::string blatt_pdf(const Blatt& blatt)
{
    return blatt_pdf(std::vector<Blatt>{blatt});
}

std::string blatt_pdf(const std::vector<Blatt>& blaetter)
{
    const PdfSeite& seite = blaetter.empty() || !blaetter.front().letter ? PDF_A4 : PDF_LETTER;
    // Every sheet's tasks, then every sheet's key in the same order.
    std::vector<std::string> seiten;
    for (bool loesungen : {false, true})
        for (const Blatt& blatt : blaetter) {
            PdfZeichnung z;
            double oben = kopf(z, blatt, seite, loesungen);
            aufgaben(z, blatt, seite, oben, loesungen);
            seiten.push_back(z.ops);
        }
    const Blatt& erstes = blaetter.empty() ? Blatt{} : blaetter.front();
    const std::string titel = erstes.titel.empty() ? "Kopfrechnen, Arbeitsblatt " + std::to_string(erstes.nummer)
                                                   : "Kopfrechnen, " + erstes.titel;
    return pdf_datei(seiten, seite, titel);
}
