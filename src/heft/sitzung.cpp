// The session's record: rows made from the drill's answers and handed to
// the platform's file in one piece each.
#include "sitzung.h"

#include "datei.h"
#include "heft.h"

#include <chrono>
#include <ctime>

namespace {

struct {
    bool schreiben = false;
    std::string name, plan, serie, fehler;
    char taste = 0;
    std::chrono::steady_clock::time_point gezeigt;
} sitzung;

// The local time now, "YYYY-MM-DD HH:MM:SS".
std::string jetzt()
{
    std::time_t t = std::time(nullptr);
    std::tm ortszeit{};
#ifdef _WIN32
    localtime_s(&ortszeit, &t);
#else
    localtime_r(&t, &ortszeit);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &ortszeit);
    return text;
}

} // namespace

std::string heft_standardname()
{
    return heft_name_aus_login(heft_datei_login());
}

void heft_sitzung(const std::string& name, const std::string& plan, bool schreiben)
{
    sitzung.name = name;
    sitzung.plan = plan;
    sitzung.schreiben = schreiben;
}

void heft_serie(char taste)
{
    sitzung.taste = taste;
    sitzung.serie = jetzt();
}

void heft_gezeigt()
{
    sitzung.gezeigt = std::chrono::steady_clock::now();
}

void heft_antwort(int nr, int erste, char zeichen, int zweite, int ergebnis, int antwort, bool richtig)
{
    if (!sitzung.schreiben)
        return;
    HeftZeile z;
    z.zeit = jetzt();
    z.name = sitzung.name;
    z.serie = sitzung.serie;
    z.plan = sitzung.plan;
    z.taste = sitzung.taste;
    z.nr = nr;
    z.erste = erste;
    z.zeichen = zeichen;
    z.zweite = zweite;
    z.ergebnis = ergebnis;
    z.antwort = antwort;
    z.richtig = richtig;
    z.sekunden = static_cast<long>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - sitzung.gezeigt).count());
    std::string warum;
    if (!heft_datei_anhaengen(heft_zeile(z), warum) && sitzung.fehler.empty())
        sitzung.fehler = warum;
}

std::string heft_meldung()
{
    if (sitzung.fehler.empty())
        return "";
    return "kopfrechnen: Das Heft " + heft_datei_ort() + " konnte nicht geschrieben werden: " + sitzung.fehler;
}

std::vector<HeftAufgabe> heft_fehler(const std::string& name)
{
    std::string inhalt, warum;
    if (!heft_datei_lesen(inhalt, warum) || !heft_eigene_datei(inhalt))
        return {};
    return heft_offene_fehler(heft_lesen(inhalt), name, 10);
}

bool heft_bericht_holen(const std::string& name, bool alle, bool farben, std::string& text, std::string& fehler)
{
    std::string inhalt, warum;
    if (!heft_datei_lesen(inhalt, warum)) {
        fehler = "kopfrechnen: Das Heft " + heft_datei_ort() + " kann nicht gelesen werden: " + warum;
        return false;
    }
    if (!inhalt.empty() && !heft_eigene_datei(inhalt)) {
        fehler = "kopfrechnen: " + heft_datei_ort()
                 + " ist nicht das Heft von kopfrechnen (die Datei hat eine andere Kopfzeile)";
        return false;
    }
    std::vector<HeftZeile> zeilen = heft_lesen(inhalt);
    text = alle ? heft_uebersicht(zeilen, heft_datei_ort()) : heft_bericht(zeilen, name, heft_datei_ort(), farben);
    return true;
}

bool heft_vergessen(const std::string& name, std::string& text, std::string& fehler)
{
    int entfernt = 0;
    std::string warum;
    bool gut = heft_datei_ersetzen([&](std::string_view inhalt) { return heft_ohne(inhalt, name, entfernt); }, warum);
    if (!gut) {
        fehler = "kopfrechnen: Das Heft " + heft_datei_ort() + " konnte nicht ge\u00e4ndert werden: " + warum;
        return false;
    }
    text = entfernt == 0 ? "Im Heft steht nichts von " + name + ".\n"
                         : "Aus dem Heft entfernt: " + std::to_string(entfernt)
                               + (entfernt == 1 ? " Zeile von " : " Zeilen von ") + name + ".\n";
    return true;
}
