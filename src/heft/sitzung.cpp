// The session's record: rows made from the drill's answers and handed to
// the platform's file in one piece each.
#include "sitzung.h"

#include "datei.h"
#include "heft.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <tuple>
#include <memory>
#include <string_view>
#include <ctime>

namespace {

// Appends one whole row to the record in one write, made where there is
// none: on the disk when this returns true; otherwise `warum` says why
// not, and the file is as it was.
bool anhaengen(std::string_view zeile, std::string& warum)
{
    std::unique_ptr<HeftDatei> datei = heft_datei_oeffnen(warum);
    return datei && heft_anhaengen(*datei, zeile, warum);
}

struct {
    bool schreiben = false;
    bool hinweisen = false; // a row was not kept since the last menu
    std::string name, plan, serie, warum, letzter_grund;
    char taste = 0;
    std::chrono::steady_clock::time_point gezeigt;
} sitzung;

// The child's record for the practice series, and the seconds.
std::unique_ptr<HeftStand> uebung;
unsigned uebung_sekunden = LERN_SEKUNDEN;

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

std::string heft_heute()
{
    const std::string t = jetzt();
    return t.substr(8, 2) + "." + t.substr(5, 2) + "." + t.substr(0, 4);
}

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

void heft_antwort(int nr, const Aufgabe& aufgabe, int antwort, int rest, bool richtig)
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
    z.aufgabe = aufgabe;
    z.ergebnis = aufgabe.erwartet();
    z.antwort = antwort;
    z.ergebnis_rest = aufgabe.erwartet_rest();
    z.antwort_rest = aufgabe.mit_rest ? rest : -1;
    z.richtig = richtig;
    z.sekunden = static_cast<long>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - sitzung.gezeigt).count());
    if (uebung)
        uebung->dazu(z);
    std::string warum;
    if (!anhaengen(heft_zeile(z), warum)) {
        if (sitzung.warum.empty())
            sitzung.warum = warum;
        sitzung.letzter_grund = warum;
        sitzung.hinweisen = true;
    }
}

namespace {

// Reads the record into `stand`. False with the reason for standard error
// in `warum` where it cannot be read or is not the program's own.
bool stand_lesen(HeftStand& stand, std::string& warum)
{
    HeftZeile z;
    HeftLeser leser([&](std::string_view zeile, std::string_view, bool ganz) {
        if (ganz && heft_zeile_lesen(zeile, z))
            stand.dazu(z);
    });
    std::string grund;
    bool da = false;
    if (!heft_datei_lesen(heft_datei_ort(), [&](std::string_view stueck) { leser.piece(stueck); }, da, grund)) {
        warum = "kopfrechnen: Das Heft " + heft_datei_ort() + " kann nicht gelesen werden: " + grund;
        return false;
    }
    leser.end();
    if (!leser.empty() && !leser.own()) {
        warum = "kopfrechnen: " + heft_datei_ort() + ": " + leser.why();
        return false;
    }
    return true;
}

} // namespace

std::string heft_hinweis()
{
    if (!sitzung.hinweisen)
        return "";
    sitzung.hinweisen = false;
    return "Heft nicht gespeichert: " + sitzung.letzter_grund;
}

std::string heft_meldung()
{
    if (sitzung.warum.empty())
        return "";
    return "kopfrechnen: Das Heft " + heft_datei_ort() + " konnte nicht geschrieben werden: " + sitzung.warum;
}

std::vector<Aufgabe> heft_fehler(const std::string& name)
{
    HeftStand stand{name};
    std::string warum;
    if (!stand_lesen(stand, warum))
        return {};
    auto kind = stand.kinder.find(name);
    return kind == stand.kinder.end() ? std::vector<Aufgabe>{} : heft_offene_fehler(kind->second, 10);
}

bool heft_fehler_der_kinder(const std::string& name, std::size_t hoechstens,
                            std::vector<std::pair<std::string, std::vector<Aufgabe>>>& kinder, std::string& warum)
{
    HeftStand stand{name};
    if (!stand_lesen(stand, warum))
        return false;
    kinder.clear();
    for (const auto& [kind, k] : stand.kinder)
        kinder.push_back({kind, heft_offene_fehler(k, hoechstens)});
    if (!name.empty() && kinder.empty())
        kinder.push_back({name, {}});
    std::stable_sort(kinder.begin(), kinder.end(), [](const auto& x, const auto& y) {
        return heft_name_schluessel(x.first) < heft_name_schluessel(y.first);
    });
    return true;
}

bool heft_bericht_holen(const std::string& name, bool alle, bool farben, unsigned sekunden, unsigned spalten,
                        std::string& text, std::string& warum)
{
    HeftStand stand{alle ? "" : name};
    if (!stand_lesen(stand, warum))
        return false;
    text = alle ? heft_uebersicht(stand, heft_datei_ort(), sekunden, spalten, farben,
                                  static_cast<int>(heft_zeitpunkt(jetzt()) / 1000000))
                : heft_bericht(stand, name, heft_datei_ort(), farben, sekunden, spalten);
    return true;
}

void heft_ueben(const std::string& name, unsigned sekunden)
{
    uebung = std::make_unique<HeftStand>(name);
    uebung->mit_verlauf = true;
    uebung_sekunden = sekunden;
    std::string warum;
    if (!stand_lesen(*uebung, warum))
        uebung = std::make_unique<HeftStand>(name); // unreadable: every task new
    uebung->mit_verlauf = true;
}

namespace {

// Of each fact of the child's practice record, the task of its latest try
// and whether that try was right, gathered anew once rows have come.
struct FaktLetzter {
    std::uint32_t zeit = 0, stelle = 0;
    bool richtig = true;
    AufgabeNummer nummer = AUFGABE_KEINE;
};
std::map<long long, FaktLetzter> fakt_letzte;
std::uint64_t fakt_letzte_bis = ~std::uint64_t{0};

const std::map<long long, FaktLetzter>& fakten(const HeftStand::Kind& kind)
{
    if (fakt_letzte_bis == uebung->zeilen)
        return fakt_letzte;
    fakt_letzte.clear();
    kind.verlauf.for_each([&](AufgabeNummer nummer, const std::vector<LernVersuch>& versuche) {
        FaktLetzter& f = fakt_letzte[aufgabe_fakt(aufgabe_aus_nummer(nummer))];
        for (const LernVersuch& v : versuche)
            if (f.nummer == AUFGABE_KEINE || std::tie(v.zeit, v.stelle) > std::tie(f.zeit, f.stelle))
                f = {v.zeit, v.stelle, v.richtig, nummer};
    });
    fakt_letzte_bis = uebung->zeilen;
    return fakt_letzte;
}

} // namespace

PlanStand heft_uebung(const Aufgabe& aufgabe)
{
    PlanStand u;
    if (!uebung || uebung->kinder.empty())
        return u;
    const HeftStand::Kind& kind = uebung->kinder.begin()->second;
    const AufgabeNummer nummer = aufgabe_nummer(aufgabe);
    const std::vector<LernVersuch>* versuche = kind.verlauf.find(nummer);
    if (!versuche || versuche->empty())
        return u;
    LernKarte karte = lern_karte(*versuche, uebung_sekunden);
    int heute = static_cast<int>(heft_sekunde(heft_zeitpunkt(jetzt())) / 86400);
    // Two tries in one second: the later in the record is the later.
    long long zuletzt = static_cast<long long>(karte.zuletzt) << 32 | karte.stelle;
    // An open mistake is its fact's: the form of the fact's last try, while
    // that was wrong. Another form last wrong is only due again.
    if (karte.offen) {
        auto f = fakten(kind).find(aufgabe_fakt(aufgabe));
        bool offen = f != fakt_letzte.end() && !f->second.richtig && f->second.nummer == nummer;
        if (!offen)
            karte.faellig = std::min(karte.faellig, heute);
        karte.offen = offen;
    }
    if (karte.offen)
        u = {PlanStand::OFFEN, zuletzt};
    else if (karte.faellig <= heute)
        u = {PlanStand::FAELLIG, karte.faellig};
    else if (karte.stufe == LernStufe::AUTOMATISIERT)
        u = {PlanStand::GEKONNT, zuletzt};
    else
        u = {PlanStand::GESEHEN, zuletzt};
    return u;
}

bool heft_vergessen(const std::string& name, std::string& text, std::string& warum)
{
    HeftOhne ohne(name);
    std::string grund;
    if (!heft_ersetzen(*heft_datei_ersatz(), ohne, grund)) {
        warum = "kopfrechnen: Das Heft " + heft_datei_ort() + " konnte nicht ge\u00e4ndert werden: " + grund;
        return false;
    }
    int entfernt = ohne.entfernt();
    text = entfernt == 0 ? "Im Heft steht nichts von " + name + ".\n"
                         : "Aus dem Heft entfernt: " + std::to_string(entfernt)
                               + (entfernt == 1 ? " Zeile von " : " Zeilen von ") + name + ".\n";
    return true;
}

namespace {

// "1 Zeile" or "n Zeilen".
std::string zeilen(int n)
{
    return std::to_string(n) + (n == 1 ? " Zeile" : " Zeilen");
}

} // namespace

bool heft_uebernehmen(const std::vector<std::string>& dateien, std::string& text, std::string& warum)
{
    // Every file is read and checked before the record changes at all;
    // the rewrite reads them once more for the rows it adds.
    HeftDazu dazu([&](std::size_t n, const std::function<void(std::string_view)>& stueck, std::string& warum) {
        bool da = false;
        if (!heft_datei_lesen(dateien[n], stueck, da, warum))
            return false;
        if (!da)
            warum = datei_grund(DateiGrund::FEHLT);
        return da;
    });
    for (const std::string& datei : dateien) {
        std::string grund;
        if (!dazu.add_file(grund)) {
            warum = "kopfrechnen: " + datei + " wird nicht \u00fcbernommen: " + grund + "; das Heft bleibt, wie es war";
            return false;
        }
    }
    std::string grund;
    if (!heft_ersetzen(*heft_datei_ersatz(), dazu, grund)) {
        warum = "kopfrechnen: Das Heft " + heft_datei_ort() + " konnte nicht ge\u00e4ndert werden: " + grund;
        return false;
    }
    text.clear();
    for (std::size_t n = 0; n < dateien.size(); ++n) {
        const HeftDazu::Ergebnis& e = dazu.ergebnisse()[n];
        text += dateien[n] + ": " + zeilen(e.neu) + " \u00fcbernommen, " + std::to_string(e.schon_da)
                + (e.schon_da == 1 ? " war" : " waren") + " schon im Heft";
        if (e.unlesbar > 0)
            text += ", " + zeilen(e.unlesbar) + " nicht lesbar";
        text += ".\n";
    }
    text += "Heft: " + heft_datei_ort() + "\n";
    return true;
}
