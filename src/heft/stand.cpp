// The summary of the rows, per child and per task, and the open mistakes.
#include "stand.h"

#include <algorithm>
#include <map>
#include <tuple>

// Counts distinct series starts by sorting a copy and counting unique values. Repeats in `serien`
// appear only when series alternate, for example with imported rows. So {5, 7, 5} sorts to {5, 5,
// 7} and gives 2.
std::size_t HeftStand::Kind::serien_zahl() const
{
    std::vector<std::int64_t> alle = serien;
    std::sort(alle.begin(), alle.end());
    return static_cast<std::size_t>(std::unique(alle.begin(), alle.end()) - alle.begin());
}

void HeftStand::dazu(const HeftZeile& z)
{
    // The place counts every row read, including rows skipped by the `nur_` filter, so places
    // follow the file order; it breaks ties between tries within one second.
    std::uint32_t stelle = static_cast<std::uint32_t>(zeilen++);
    if (!nur_.empty() && z.name != nur_)
        return;
    // The rows of one series follow each other: the child, the day and the
    // series of the row before are most likely this one's.
    if (!kind_ || z.name != kind_name_) {
        // Map nodes never move on insert, so the cached pointer stays valid. `tag_` must be
        // dropped because it points into the previous child's `tage`.
        kind_ = &kinder[z.name];
        kind_name_ = z.name;
        tag_ = nullptr;
    }
    Kind& k = *kind_;
    std::int64_t zeit = heft_zeitpunkt(z.zeit);
    std::int64_t serie = heft_zeitpunkt(z.serie);
    if (k.serien.empty() || serie != k.serien.back())
        k.serien.push_back(serie);
    k.richtig += z.richtig;
    // The post-increment makes the first row set `erster` whatever the initial 0 is; the `alle ==
    // 1` test below does the same for `letzter`.
    if (k.alle++ == 0 || zeit < k.erster)
        k.erster = zeit;
    if (k.alle == 1 || zeit > k.letzter)
        k.letzter = zeit;
    // With `tage` keyed YYYYMMDD, dividing by 1000000 drops the six time digits: 20261218143005
    // gives 20261218.
    int tag = static_cast<int>(zeit / 1000000);
    if (!tag_ || tag != tag_nr_) {
        tag_ = &k.tage[tag];
        tag_nr_ = tag;
    }
    tag_->first += z.richtig;
    tag_->second += 1;
    std::uint32_t sekunde = heft_sekunde(zeit);
    LernVersuch versuch{sekunde, stelle, lern_sekunden(z.aufgabe, z.sekunden), z.richtig};
    k.lernstand.dazu(z.aufgabe, versuch);
    const AufgabeNummer aufgabe = aufgabe_nummer(z.aufgabe);
    if (mit_verlauf)
        k.verlauf[aufgabe].push_back(versuch);
    // Without a filter only the latest try per task is kept, which is all the overview needs. The
    // full `AufgabeStand` is built only for the one child of a report.
    if (nur_.empty()) {
        Zuletzt& l = k.zuletzt[aufgabe];
        // `>=` lets a later row of the same second win, since its `stelle` is higher.
        if (sekunde >= l.zuletzt) {
            l.zuletzt = sekunde;
            l.stelle = stelle;
            l.richtig = z.richtig;
        }
        return;
    }
    AufgabeStand& a = k.aufgaben[aufgabe];
    ++a.versuche;
    // The later of two tries by time, and by place within a second.
    if (a.versuche == 1 || sekunde >= a.zuletzt) {
        a.zuletzt = sekunde;
        a.stelle = stelle;
        a.zuletzt_richtig = z.richtig;
        a.ergebnis = z.ergebnis;
    }
    if (!z.richtig) {
        if (a.falsch++ == 0 || sekunde >= a.falsch_zuletzt) {
            a.falsch_zuletzt = sekunde;
            a.falsch_stelle = stelle;
        }
    }
}

HeftStand heft_stand(const std::vector<HeftZeile>& zeilen, std::string_view nur)
{
    HeftStand stand{std::string(nur)};
    for (const HeftZeile& z : zeilen)
        stand.dazu(z);
    return stand;
}

std::vector<Aufgabe> heft_offene_fehler(const std::vector<HeftZeile>& zeilen, std::string_view name,
                                        std::size_t hoechstens)
{
    HeftStand stand = heft_stand(zeilen, name);
    auto kind = stand.kinder.find(std::string(name));
    return kind == stand.kinder.end() ? std::vector<Aufgabe>{} : heft_offene_fehler(kind->second, hoechstens);
}

// Merges tries by fact, so different forms of one fact become one entry, keeping the latest by
// (time, place). Example: 8 x _ = 80 wrong at t1, then _ x 10 = 80 right at t2 > t1, leaves the
// fact right, so it is not open.
std::vector<Aufgabe> heft_offene_fehler(const HeftStand::Kind& kind, std::size_t hoechstens)
{
    // Each fact's latest try, of any of its forms: a mistake is open while
    // it was wrong, in the form of that try.
    struct Letzter {
        std::uint32_t zuletzt, stelle;
        bool richtig;
        AufgabeNummer nummer;
    };
    std::map<long long, Letzter> fakten;
    auto dazu = [&](AufgabeNummer nummer, std::uint32_t zuletzt, std::uint32_t stelle, bool richtig) {
        Letzter l{zuletzt, stelle, richtig, nummer};
        auto [wo, neu] = fakten.emplace(aufgabe_fakt(aufgabe_aus_nummer(nummer)), l);
        if (!neu && std::tie(zuletzt, stelle) > std::tie(wo->second.zuletzt, wo->second.stelle))
            wo->second = l;
    };
    // A filtered `Kind` fills `aufgaben`, an unfiltered one fills `zuletzt`. Walking both covers
    // either case.
    kind.aufgaben.for_each([&](AufgabeNummer s, const HeftStand::AufgabeStand& a) {
        dazu(s, a.zuletzt, a.stelle, a.zuletzt_richtig);
    });
    kind.zuletzt.for_each([&](AufgabeNummer s, const HeftStand::Zuletzt& l) {
        dazu(s, l.zuletzt, l.stelle, l.richtig);
    });
    // The open ones, the latest first.
    std::vector<Letzter> offen;
    for (const auto& f : fakten)
        if (!f.second.richtig)
            offen.push_back(f.second);
    std::sort(offen.begin(), offen.end(), [](const Letzter& x, const Letzter& y) {
        return std::tie(x.zuletzt, x.stelle) > std::tie(y.zuletzt, y.stelle);
    });
    std::vector<Aufgabe> fehler;
    for (const Letzter& o : offen) {
        // With `hoechstens` 0 the result is empty.
        if (fehler.size() >= hoechstens)
            break;
        fehler.push_back(aufgabe_aus_nummer(o.nummer));
    }
    return fehler;
}
