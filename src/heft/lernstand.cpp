// The levels of the facts and the card box.
#include "lernstand.h"

#include <algorithm>
#include <tuple>

// The pause after n days answered right in a row is entry n-1; from five days on the last one, 30,
// holds (see lern_karte).
const int LERN_PAUSEN[LERN_FAECHER] = {1, 3, 7, 14, 30};

namespace {

// Whether try `x` came after try `y`: by time, and by place within a
// second.
bool spaeter(const LernVersuch& x, const LernVersuch& y)
{
    // The time decides first, the place only within the same second: two tries at one second,
    // places 5 and 8, make the one at 8 the later.
    return std::tie(x.zeit, x.stelle) > std::tie(y.zeit, y.stelle);
}

// The day of a time.
int tag(std::uint32_t zeit)
{
    // Integer division by the 86400 seconds of a day, so every time within one day gives the same
    // number.
    return static_cast<int>(zeit / 86400);
}

} // namespace

void LernFakt::dazu(const LernVersuch& v)
{
    int n = std::min(versuche, 3);
    ++versuche;
    // Into its place among the latest three, the latest first.
    int at = n;
    // Walks from the end of the filled part toward the front while v is later; with times 50, 40,
    // 30 held, a try at 45 stops at 1.
    while (at > 0 && spaeter(v, letzte[at - 1]))
        --at;
    // Only when three are held and v is older than all of them; it is still counted in versuche.
    if (at >= 3)
        return;
    // Starting at 2 when full drops the oldest; in the example 40 moves to place 2 and 30 falls
    // out.
    for (int i = std::min(n, 2); i > at; --i)
        letzte[i] = letzte[i - 1];
    letzte[at] = v;
}

LernStufe lern_stufe(const LernFakt& f, unsigned sekunden)
{
    if (f.versuche == 0)
        return LernStufe::NEU;
    if (!f.letzte[0].richtig)
        return LernStufe::ZULETZT_FALSCH;
    if (f.versuche < 3 || !f.letzte[1].richtig || !f.letzte[2].richtig)
        return LernStufe::GEUEBT;
    bool schnell = true;
    for (const LernVersuch& v : f.letzte)
        schnell = schnell && v.sekunden <= sekunden;
    // True when the latest three lie on at least two different days.
    bool tage = tag(f.letzte[0].zeit) != tag(f.letzte[1].zeit) || tag(f.letzte[1].zeit) != tag(f.letzte[2].zeit);
    return schnell && tage ? LernStufe::AUTOMATISIERT : LernStufe::SICHER;
}

const std::vector<LernPaar>& lern_fakten(int tafel)
{
    static const std::vector<LernPaar> raster = [] {
        std::vector<LernPaar> p;
        for (int a = 1; a <= 10; ++a)
            for (int b = 1; b <= 10; ++b)
                p.push_back({a, b});
        return p;
    }();
    static const std::vector<LernPaar> rest = [] {
        std::vector<LernPaar> p;
        for (int a = 2; a <= 10; ++a)
            for (int b = a + 1; b <= 100 && b / a <= 10; ++b)
                if (b % a != 0)
                    p.push_back({a, b});
        return p;
    }();
    return LERN_TAFEL[tafel].raster ? raster : rest;
}

namespace {

// The place of fact (a, b) in its table's array.
std::size_t platz(int tafel, int a, int b)
{
    if (LERN_TAFEL[tafel].raster)
        return static_cast<std::size_t>((a - 1) * 10 + (b - 1));
    // Rows of 100 for divisors 2 to 10, 900 places in all: a = 3, b = 7 lands at 106.
    return static_cast<std::size_t>((a - 2) * 100 + (b - 1));
}

// How many places a table's array has.
std::size_t plaetze(int tafel)
{
    return LERN_TAFEL[tafel].raster ? 100 : 900;
}

} // namespace

void Lernstand::dazu(const Aufgabe& aufgabe, const LernVersuch& v)
{
    int tafel, a, b;
    // A try that counts for no fact is dropped.
    if (!lern_fakt(aufgabe, tafel, a, b))
        return;
    std::vector<LernFakt>& t = fakten[tafel];
    if (t.empty())
        t.resize(plaetze(tafel));
    t[platz(tafel, a, b)].dazu(v);
    // Once set it stays set.
    lang[tafel] = lang[tafel] || aufgabe.erwartet() >= 100;
}

const LernFakt* Lernstand::fakt(int tafel, int a, int b) const
{
    const std::vector<LernFakt>& t = fakten[tafel];
    if (t.empty())
        return nullptr;
    const LernFakt& f = t[platz(tafel, a, b)];
    // A place never tried reads as null, like a table not yet made.
    return f.versuche ? &f : nullptr;
}

bool Lernstand::geuebt(int tafel) const
{
    for (const LernPaar& p : lern_fakten(tafel))
        if (fakt(tafel, p.a, p.b))
            return true;
    return false;
}

LernZahlen Lernstand::zahlen(int tafel, unsigned sekunden, int nur_a) const
{
    LernZahlen n{};
    // Stands for a fact never tried, which lern_stufe makes NEU.
    LernFakt nie;
    for (const LernPaar& p : lern_fakten(tafel)) {
        if (nur_a > 0 && p.a != nur_a)
            continue;
        const LernFakt* f = fakt(tafel, p.a, p.b);
        ++n[static_cast<std::size_t>(lern_stufe(f ? *f : nie, sekunden))];
    }
    return n;
}

std::uint32_t lern_sekunden(const Aufgabe& aufgabe, long sekunden)
{
    // Kept between 0 and 2^30, so a negative or huge duration fits the field.
    long s = std::min<long>(std::max<long>(sekunden, 0), 1L << 30);
    if (aufgabe.erwartet() >= 100 && s > 0)
        --s;
    return static_cast<std::uint32_t>(s);
}

LernKarte lern_karte(std::vector<LernVersuch> versuche, unsigned sekunden)
{
    LernKarte k;
    if (versuche.empty())
        return k;
    // Oldest first, so feeding dazu in this order ends with the latest and back() is the last try.
    std::sort(versuche.begin(), versuche.end(), [](const LernVersuch& x, const LernVersuch& y) { return spaeter(y, x); });
    LernFakt f;
    for (const LernVersuch& v : versuche)
        f.dazu(v);
    k.stufe = lern_stufe(f, sekunden);
    const LernVersuch& letzter = versuche.back();
    k.zuletzt = letzter.zeit;
    k.stelle = letzter.stelle;
    k.offen = !letzter.richtig;
    // The days with right answers since the last wrong one: the box.
    int tage = 0, vorher = -1;
    // From the latest back while right, counting each new day once: right on days 10, 10, 12 after
    // a wrong one gives 2.
    for (auto v = versuche.rbegin(); v != versuche.rend() && v->richtig; ++v) {
        if (tag(v->zeit) != vorher)
            ++tage;
        vorher = tag(v->zeit);
    }
    k.tage_richtig = tage;
    // A wrong last try is due the same day; otherwise tage is at least 1, and 2 days right gives a
    // pause of 3.
    k.faellig = k.offen ? tag(letzter.zeit) : tag(letzter.zeit) + LERN_PAUSEN[std::min(tage, LERN_FAECHER) - 1];
    return k;
}
