// What a child knows by heart: the level of a fact from its tries, the
// seconds that count as quick, the card box of a task, and the practice
// series drawn from it.
#include "lernstand.h"
#include "plan.h"

#include <gtest/gtest.h>
#include <set>
#include <tuple>
#include <vector>

namespace {

// A try on day `tag` (days since 2000) at second `s` of the day.
LernVersuch am(int tag, int s, unsigned sekunden, bool richtig)
{
    // One counter shared by every call in the program gives each try a distinct, rising number as
    // its second field, so two tries at the same second stay apart; it is never reset between
    // tests.
    static std::uint32_t stelle = 0;
    // The time is the day times 86400 plus the second, e.g. day 9800 at second 100 gives
    // 846720100, which still fits the unsigned 32 bits.
    return {static_cast<std::uint32_t>(tag * 86400 + s), ++stelle, sekunden, richtig};
}

TEST(Lernstand, TheLevelOfAFactFromItsTries)
{
    const int heute = 9800;
    // Each case names itself in `was`, lists its tries and the level they must give.
    struct Case {
        const char* was;
        std::vector<LernVersuch> versuche;
        LernStufe stufe;
    } cases[] = {
        {"never tried", {}, LernStufe::NEU},
        {"right three times quickly on three days",
         {am(heute - 2, 100, 2, true), am(heute - 1, 100, 3, true), am(heute, 100, 1, true)}, LernStufe::AUTOMATISIERT},
        {"right three times quickly on one day",
         {am(heute, 100, 2, true), am(heute, 200, 2, true), am(heute, 300, 2, true)}, LernStufe::SICHER},
        {"right three times slowly", {am(heute - 2, 100, 8, true), am(heute - 1, 100, 7, true), am(heute, 100, 9, true)},
         LernStufe::SICHER},
        {"right, wrong, right", {am(heute - 2, 100, 2, true), am(heute - 1, 100, 2, false), am(heute, 100, 2, true)},
         LernStufe::GEUEBT},
        {"one try", {am(heute, 100, 2, true)}, LernStufe::GEUEBT},
        {"wrong, then right", {am(heute - 1, 100, 2, false), am(heute, 100, 2, true)}, LernStufe::GEUEBT},
        {"right, then wrong", {am(heute - 1, 100, 2, true), am(heute, 100, 2, false)}, LernStufe::ZULETZT_FALSCH},
        {"known, given in another order",
         {am(heute, 100, 1, true), am(heute - 2, 100, 2, false), am(heute - 1, 100, 3, true), am(heute - 1, 200, 2, true)},
         LernStufe::AUTOMATISIERT},
        {"an old mistake, read last", {am(heute, 100, 1, true), am(heute - 5, 100, 2, false)}, LernStufe::GEUEBT},
    };
    // Each case is checked two ways, through a LernFakt fed try by try and through lern_karte on
    // the plain list, and both must agree.
    for (const Case& c : cases) {
        LernFakt f;
        for (const LernVersuch& v : c.versuche)
            f.dazu(v);
        // The cases "known, given in another order" and "an old mistake, read last" expect the
        // level as if the tries were sorted by time, so the order they are given in must not
        // count.
        EXPECT_EQ(lern_stufe(f, LERN_SEKUNDEN), c.stufe) << c.was;
        EXPECT_EQ(lern_karte(c.versuche, LERN_SEKUNDEN).stufe, c.stufe) << c.was;
    }
    // --seconds 9: the slow child's answers count as quick.
    LernFakt langsam;
    for (const LernVersuch& v : {am(heute - 2, 100, 8, true), am(heute - 1, 100, 7, true), am(heute, 100, 9, true)})
        langsam.dazu(v);
    // With 9 as the limit the answers of 8, 7 and 9 seconds all count as quick, so an answer is
    // quick when it takes at most the limit.
    EXPECT_EQ(lern_stufe(langsam, 9), LernStufe::AUTOMATISIERT);
    // With 8 the 9-second answer is slow and the fact stays SICHER; the "slowly" case above shows
    // that LERN_SEKUNDEN lies below 7, and the case of 3 seconds shows that it is at least 3.
    EXPECT_EQ(lern_stufe(langsam, 8), LernStufe::SICHER);
}

TEST(Lernstand, ATryCountsForExactlyOneFact)
{
    struct Case {
        char zeichen;
        int erste, zweite;
        bool fakt;
        int tafel, a, b;
    } cases[] = {
        {'x', 3, 7, true, LERN_EINMALEINS, 3, 7},    {'x', 7, 3, true, LERN_EINMALEINS, 7, 3},
        {':', 21, 7, true, LERN_EINMALEINS, 3, 7},   {':', 22, 7, false, 0, 0, 0},
        {'x', 13, 4, false, 0, 0, 0},                {'+', 8, 5, true, LERN_EINSPLUSEINS, 8, 5},
        {'-', 13, 5, true, LERN_EINSPLUSEINS, 8, 5}, {'+', 12, 5, false, 0, 0, 0},
        {'-', 19, 2, false, 0, 0, 0},                {'-', 5, 5, false, 0, 0, 0},
        // With tens numbers: the zero taken away, in the tens table.
        {'x', 60, 4, true, LERN_ZEHNER, 6, 4},       {'x', 6, 40, true, LERN_ZEHNER, 6, 4},
        {':', 280, 40, true, LERN_ZEHNER, 7, 4},     {':', 280, 7, true, LERN_ZEHNER, 4, 7},
        {'x', 10, 7, true, LERN_EINMALEINS, 10, 7},  {'x', 100, 7, true, LERN_ZEHNER, 10, 7},
        {'x', 60, 40, false, 0, 0, 0},               {'x', 15, 40, false, 0, 0, 0},
    };
    // Examples from the table: 21 : 7 counts as 3 x 7, 13 - 5 as 8 + 5, and 280 : 7 as 4 x 7 in
    // the tens table, while 10 x 7 stays in the times table and 100 x 7 goes to the tens table.
    for (const Case& c : cases) {
        // tafel, a and b are compared only when the task is a fact.
        int tafel = -1, a = 0, b = 0;
        ASSERT_EQ(lern_fakt({rechenart_zeichen(c.zeichen), c.erste, c.zweite}, tafel, a, b), c.fakt) << c.erste << c.zeichen << c.zweite;
        if (c.fakt) {
            EXPECT_EQ(std::make_tuple(tafel, a, b), std::make_tuple(c.tafel, c.a, c.b)) << c.erste << c.zeichen << c.zweite;
        }
    }
    Lernstand stand;
    // 3 x 7 and 21 : 7 fall on the same fact, so it holds two tries, the last one wrong.
    stand.dazu({MAL, 3, 7}, am(9800, 1, 2, true));
    stand.dazu({GETEILT, 21, 7}, am(9800, 2, 2, false));
    EXPECT_EQ(stand.fakt(LERN_EINMALEINS, 3, 7)->versuche, 2);
    // 7 x 3 is a fact of its own that was never tried.
    EXPECT_EQ(stand.fakt(LERN_EINMALEINS, 7, 3), nullptr);
    EXPECT_FALSE(stand.geuebt(LERN_EINSPLUSEINS));
    // One count for each of the five levels, indexed by the level's value.
    std::array<int, 5> n = stand.zahlen(LERN_EINMALEINS, LERN_SEKUNDEN);
    EXPECT_EQ(n[static_cast<int>(LernStufe::ZULETZT_FALSCH)], 1);
    // Only one fact was tried, so with the 99 new ones the times table holds 100 facts.
    EXPECT_EQ(n[static_cast<int>(LernStufe::NEU)], 99);
}

TEST(Lernstand, TheCardBoxPutsATaskOffByTheDaysItWasRight)
{
    const int heute = 9800;
    struct Case {
        std::vector<LernVersuch> versuche;
        bool offen;
        int tage, faellig;
    } cases[] = {
        {{am(heute - 1, 100, 2, true)}, false, 1, heute},
        {{am(heute - 3, 100, 2, true), am(heute - 2, 100, 2, true)}, false, 2, heute + 1},
        {{am(heute - 3, 100, 2, true), am(heute - 3, 200, 2, true)}, false, 1, heute - 2},
        {{am(heute - 9, 1, 2, true), am(heute - 8, 1, 2, true), am(heute - 7, 1, 2, true)}, false, 3, heute},
        {{am(heute - 60, 1, 2, true), am(heute - 50, 1, 2, true), am(heute - 40, 1, 2, true), am(heute - 30, 1, 2, true),
          am(heute - 20, 1, 2, true), am(heute - 10, 1, 2, true)},
         false, 6, heute + 20},
        {{am(heute - 9, 1, 2, true), am(heute - 8, 1, 2, true), am(heute - 2, 1, 2, false)}, true, 0, heute - 2},
        {{am(heute - 9, 1, 2, true), am(heute - 3, 1, 2, false), am(heute - 2, 1, 2, true)}, false, 1, heute - 1},
    };
    for (const Case& c : cases) {
        // The cases give the wait after the last right try by the number of days right: 1 day
        // gives 1 (heute - 1 to heute), 2 give 3, 3 give 7, 6 give 30 (heute - 10 to heute + 20).
        LernKarte k = lern_karte(c.versuche, LERN_SEKUNDEN);
        // Two right tries on one day count as one day. A wrong last try leaves the card open with
        // no days and due on the day of the mistake. A right try after a mistake starts the count
        // again from 1.
        EXPECT_EQ(k.offen, c.offen);
        EXPECT_EQ(k.tage_richtig, c.tage);
        EXPECT_EQ(k.faellig, c.faellig);
    }
}

// The practice series: the open mistakes first (the latest first), then
// what is due, then new tasks; a task known by heart and not due stays
// out; none twice; with g no two of an operation one after the other.
TEST(PlanUebung, DrawsTheMistakesThenWhatIsDueThenNewTasks)
{
    Plan plan;
    std::string warum;
    ASSERT_TRUE(plan_lesen("m3,a10", plan, warum)) << warum;
    PlanZiehung z;
    // The same seed 7 again before each part.
    plan_ziehung_starten(z, plan, 7);
    // The number beside each state orders the open mistakes: 4 x 3 with 200 comes before 3 x 7
    // with 100, the latest first.
    auto stand = [](const Aufgabe& a) -> PlanStand {
        if (a.art == MAL && a.erste == 3 && a.zweite == 7)
            return {PlanStand::OFFEN, 100};
        if (a.art == MAL && a.erste == 4 && a.zweite == 3)
            return {PlanStand::OFFEN, 200};
        if (a.art == MAL && a.erste == 3 && a.zweite == 9)
            return {PlanStand::FAELLIG, 50};
        if (a.art == MAL && a.erste == 3 && a.zweite == 2)
            return {PlanStand::GEKONNT, 10};
        if (a.art == MAL && a.erste == 3 && a.zweite == 4)
            return {PlanStand::GESEHEN, 10};
        return {PlanStand::NEU, 0};
    };
    // Fifty series are drawn from one PlanZiehung, and each must keep the same order at its head.
    for (int serie = 0; serie < 50; ++serie) {
        std::vector<Aufgabe> m = plan_uebung(z, 'm', stand);
        ASSERT_EQ(m.size(), 10u);
        EXPECT_EQ(m[0], (Aufgabe{MAL, 4, 3}));
        EXPECT_EQ(m[1], (Aufgabe{MAL, 3, 7}));
        EXPECT_EQ(m[2], (Aufgabe{MAL, 3, 9}));
        // Every task goes into a set, so a size of 10 shows that no task came twice.
        std::set<std::tuple<short, int, int>> einmal;
        for (const Aufgabe& a : m) {
            EXPECT_TRUE(a.art == MAL && (a.erste == 3 || a.zweite == 3));
            EXPECT_FALSE(a.erste == 3 && a.zweite == 2) << "known by heart and not due";
            einmal.emplace(a.art, a.erste, a.zweite);
        }
        EXPECT_EQ(einmal.size(), 10u);
        // 3 x 4 (seen, not due) comes only after every new task.
        for (std::size_t n = 3; n < m.size(); ++n)
            EXPECT_FALSE(m[n].erste == 3 && m[n].zweite == 4);

        // The g series also starts with the latest mistake; after it the operations change from
        // each task to the next.
        std::vector<Aufgabe> g = plan_uebung(z, 'g', stand);
        ASSERT_EQ(g.size(), 10u);
        EXPECT_EQ(g[0], (Aufgabe{MAL, 4, 3}));
        for (std::size_t n = 1; n < g.size(); ++n)
            EXPECT_NE(g[n].art, g[n - 1].art) << "two of one operation one after the other";
    }
    // A rule with fewer tasks than a series: all of them, the known one
    // last of all.
    ASSERT_TRUE(plan_lesen("m3", plan, warum));
    // Only 3 x 1 is new under this rule; every other task is known, so the series of 10 is filled
    // from the known ones, and the new task comes first.
    plan_ziehung_starten(z, plan, 7);
    auto alle_gekonnt = [](const Aufgabe& a) -> PlanStand {
        return a.erste == 3 && a.zweite == 1 ? PlanStand{PlanStand::NEU, 0} : PlanStand{PlanStand::GEKONNT, a.zweite};
    };
    std::vector<Aufgabe> wenige = plan_uebung(z, 'm', alle_gekonnt);
    ASSERT_EQ(wenige.size(), 10u);
    EXPECT_EQ(wenige[0], (Aufgabe{MAL, 3, 1}));
}

// A division with remainder counts in the remainder's table by its divisor
// and dividend; a remainder as large as the divisor is no such task.
TEST(Lernstand, ADivisionWithRemainderCountsByItsDivisor)
{
    // 38 : 5 is 7 remainder 3.
    Aufgabe rest{GETEILT, 38, 5};
    rest.mit_rest = true;
    int tafel = -1, a = 0, b = 0;
    ASSERT_TRUE(lern_fakt(rest, tafel, a, b));
    EXPECT_EQ(std::make_tuple(tafel, a, b), std::make_tuple(int(LERN_REST), 5, 38));
    // 6 x 5 + 8 is 38 as well, but the remainder 8 is not smaller than 5, so the answer (6, 8) is
    // wrong.
    EXPECT_TRUE(rest.richtig(7, 3));
    EXPECT_FALSE(rest.richtig(7, 2));
    EXPECT_FALSE(rest.richtig(6, 8)) << "a remainder as large as the divisor is wrong";
    Lernstand stand;
    stand.dazu(rest, {100, 1, 2, true});
    // The third argument limits the count to the divisor 5: the dividends 6 to 54 are 49, less the
    // 9 multiples 10 to 50 gives 40, and with 38 practised 39 are new.
    LernZahlen n = stand.zahlen(LERN_REST, LERN_SEKUNDEN, 5);
    EXPECT_EQ(n[static_cast<int>(LernStufe::GEUEBT)], 1);
    // Divisor 5: the dividends 6 to 54 but the multiples, quotient 1 to 10.
    EXPECT_EQ(n[static_cast<int>(LernStufe::NEU)], 39);
    EXPECT_FALSE(stand.geuebt(LERN_EINMALEINS));
    EXPECT_TRUE(stand.geuebt(LERN_REST));
}

} // namespace
