// Task sets: codes read and written again, codes refused with their
// messages, and the draws of many series checked against each rule.
#include "plan.h"

#include <gtest/gtest.h>
#include <functional>
#include <set>
#include <tuple>
#include <string>

namespace {

struct Good {
    const char* code;
    const char* canonical;
    const char* words;
};

const Good good[] = {
    {"a20o,m2.5.10", "a20o,m2.5.10", "Plan: plus bis 20 ohne \u00dcbergang, Einmaleins 2, 5, 10"},
    {"a10", "a10", "Plan: plus bis 10"},
    {"s20u", "s20u", "Plan: minus bis 20 mit \u00dcbergang"},
    {"m3-4.9", "m3.4.9", "Plan: Einmaleins 3, 4, 9"},
    {"m11-20", "m11-20", "Plan: Einmaleins 11 bis 20"},
    {" M1-10 , D1-10 ", "m1-10,d1-10", "Plan: Einmaleins 1 bis 10, geteilt durch 1 bis 10"},
    {"d2.5.10,a100", "a100,d2.5.10", "Plan: plus bis 100, geteilt durch 2, 5, 10"},
    {"m5.3.3.1-2.20", "m1-3.5.20", "Plan: Einmaleins 1 bis 3, 5, 20"},
    {"s100,a20U", "a20u,s100", "Plan: plus bis 20 mit \u00dcbergang, minus bis 100"},
};

TEST(PlanCode, IsReadAndWrittenAgainInOneForm)
{
    for (const Good& g : good) {
        SCOPED_TRACE(g.code);
        Plan plan;
        std::string why;
        ASSERT_TRUE(plan_lesen(g.code, plan, why)) << why;
        EXPECT_EQ(plan_code(plan), g.canonical);
        EXPECT_EQ(plan_beschreibung(plan), g.words);
        Plan again;
        ASSERT_TRUE(plan_lesen(plan_code(plan), again, why));
        EXPECT_EQ(plan_code(again), g.canonical);
    }
}

struct Bad {
    const char* code;
    const char* message;
};

const Bad bad[] = {
    {"", "Der Aufgabenplan ist leer; er besteht aus Regeln wie a20, s20, m2.5.10 oder d3, getrennt durch Kommas"},
    {"  ", "Der Aufgabenplan ist leer; er besteht aus Regeln wie a20, s20, m2.5.10 oder d3, getrennt durch Kommas"},
    {"x3", "\u201ex3\u201c: eine Regel beginnt mit a (plus), s (minus), m (mal) oder d (geteilt), zum Beispiel a20 oder m3"},
    {"20", "\u201e20\u201c: eine Regel beginnt mit a (plus), s (minus), m (mal) oder d (geteilt), zum Beispiel a20 oder m3"},
    {"a5", "\u201ea5\u201c: die Zahl nach a muss von 10 bis 100 gehen, zum Beispiel a20"},
    {"a101", "\u201ea101\u201c: die Zahl nach a muss von 10 bis 100 gehen, zum Beispiel a20"},
    {"s99999999999", "\u201es99999999999\u201c: die Zahl nach s muss von 10 bis 100 gehen, zum Beispiel s20"},
    {"a", "\u201ea\u201c: nach a fehlt die Zahl, bis zu der gerechnet wird (10 bis 100), zum Beispiel a20"},
    {"s-5", "\u201es-5\u201c: nach s fehlt die Zahl, bis zu der gerechnet wird (10 bis 100), zum Beispiel s20"},
    {"a20x", "\u201ea20x\u201c: nach der Zahl darf nur o (ohne \u00dcbergang) oder u (nur mit \u00dcbergang) stehen, zum Beispiel a20o"},
    {"a20ou", "\u201ea20ou\u201c: nach der Zahl darf nur o (ohne \u00dcbergang) oder u (nur mit \u00dcbergang) stehen, zum Beispiel a20o"},
    {"m", "\u201em\u201c: nach m fehlen die Reihen (1 bis 20), zum Beispiel m3, m2.5.10 oder m1-10"},
    {"m21", "\u201em21\u201c: die Reihe 21 gibt es nicht; die Reihen gehen von 1 bis 20"},
    {"d0", "\u201ed0\u201c: die Reihe 0 gibt es nicht; die Reihen gehen von 1 bis 20"},
    {"m6-3", "\u201em6-3\u201c: ein Bereich geht von der kleineren zur gr\u00f6\u00dferen Reihe, zum Beispiel m3-6"},
    {"m3o", "\u201em3o\u201c: die Reihen sind Zahlen von 1 bis 20, getrennt durch Punkte, oder Bereiche wie 3-6, zum Beispiel m2.5.10 oder m3-6"},
    {"d2..5", "\u201ed2..5\u201c: die Reihen sind Zahlen von 1 bis 20, getrennt durch Punkte, oder Bereiche wie 3-6, zum Beispiel d2.5.10 oder d3-6"},
    {"m2.", "\u201em2.\u201c: die Reihen sind Zahlen von 1 bis 20, getrennt durch Punkte, oder Bereiche wie 3-6, zum Beispiel m2.5.10 oder m3-6"},
    {"m3-", "\u201em3-\u201c: die Reihen sind Zahlen von 1 bis 20, getrennt durch Punkte, oder Bereiche wie 3-6, zum Beispiel m2.5.10 oder m3-6"},
    {"a20,a30", "\u201ea30\u201c: f\u00fcr a (plus) steht schon eine Regel da; jede Rechenart darf nur einmal vorkommen"},
    {"a20,,m3", "Regel 2 ist leer: zwischen zwei Kommas und nach dem letzten muss eine Regel stehen, zum Beispiel a20,m3"},
    {"m3,", "Regel 2 ist leer: zwischen zwei Kommas und nach dem letzten muss eine Regel stehen, zum Beispiel a20,m3"},
};

TEST(PlanCode, ABrokenRuleIsRefusedNamingThePartAtFault)
{
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.code);
        Plan plan;
        std::string why;
        EXPECT_FALSE(plan_lesen(b.code, plan, why));
        EXPECT_EQ(why, b.message);
    }
}

// Whether task `t` keeps the rule of `code` for its operation.
using Check = std::function<bool(const PlanAufgabe&)>;

bool carries(int x, int y)
{
    return x % 10 + y % 10 >= 10 || x / 10 % 10 + y / 10 % 10 + (x % 10 + y % 10 >= 10) >= 10;
}
bool borrows(int x, int y)
{
    return x % 10 < y % 10 || x / 10 % 10 - (x % 10 < y % 10) < y / 10 % 10;
}
Check sum_up_to(int n, int carry)
{
    return [=](const PlanAufgabe& t) {
        return t.z == PLAN_ADD && t.erste >= 1 && t.zweite >= 1 && t.erste + t.zweite <= n
               && (carry < 0 || carries(t.erste, t.zweite) == (carry == 1));
    };
}
Check difference_up_to(int n, int borrow)
{
    return [=](const PlanAufgabe& t) {
        return t.z == PLAN_SUB && t.erste <= n && t.zweite >= 1 && t.erste >= t.zweite
               && (borrow < 0 || borrows(t.erste, t.zweite) == (borrow == 1));
    };
}
Check times_rows(std::set<int> rows)
{
    return [=](const PlanAufgabe& t) {
        return t.z == PLAN_MUL
               && ((rows.count(t.erste) && t.zweite >= 1 && t.zweite <= 10)
                   || (rows.count(t.zweite) && t.erste >= 1 && t.erste <= 10));
    };
}
Check divided_by(std::set<int> rows)
{
    return [=](const PlanAufgabe& t) {
        return t.z == PLAN_DIV && rows.count(t.zweite) && t.erste % t.zweite == 0 && t.erste / t.zweite >= 1
               && t.erste / t.zweite <= 10;
    };
}
// The standard drill's rules, for keys whose operation the set lacks.
Check standard(short z)
{
    return [=](const PlanAufgabe& t) {
        if (t.z != z)
            return false;
        switch (z) {
        case PLAN_ADD: return t.erste >= 1 && t.erste <= 50 && t.zweite >= 1 && t.zweite <= 50;
        case PLAN_SUB: return t.erste <= 50 && t.zweite >= 1 && t.erste >= t.zweite;
        case PLAN_MUL: return t.erste >= 1 && t.erste <= 10 && t.zweite >= 1 && t.zweite <= 10;
        default: return t.erste % t.zweite == 0 && t.zweite <= 10 && t.erste / t.zweite <= 10;
        }
    };
}
Check either(Check a, Check b)
{
    return [=](const PlanAufgabe& t) { return a(t) || b(t); };
}

struct Draws {
    const char* code;
    char key;
    Check keeps;
    std::size_t tasks; // how many different tasks the key can give
};

const std::set<int> core = {2, 5, 10};
const Draws draws[] = {
    {"a10", 'a', sum_up_to(10, -1), 45},
    {"a20o", 'a', sum_up_to(20, 0), 127},
    {"a20u", 'a', sum_up_to(20, 1), 63},
    {"a10u", 'a', sum_up_to(10, 1), 9},
    {"a100", 'a', sum_up_to(100, -1), 4950},
    {"a100o", 'a', sum_up_to(100, 0), 2826},
    {"s20o", 's', difference_up_to(20, 0), 147},
    {"s20u", 's', difference_up_to(20, 1), 63},
    {"s10u", 's', difference_up_to(10, 1), 9},
    {"s100", 's', difference_up_to(100, -1), 5050},
    {"m3", 'm', times_rows({3}), 19},
    {"m1", 'm', times_rows({1}), 19},
    {"m2.5.10", 'm', times_rows(core), 51},
    {"m11-20", 'm', times_rows({11, 12, 13, 14, 15, 16, 17, 18, 19, 20}), 200},
    {"d2.5.10", 'd', divided_by(core), 30},
    {"d1", 'd', divided_by({1}), 10},
    {"d20", 'd', divided_by({20}), 10},
    {"a20o,s20o", 'g', either(sum_up_to(20, 0), difference_up_to(20, 0)), 274},
    {"s10u,a10u", 'g', either(sum_up_to(10, 1), difference_up_to(10, 1)), 18},
    {"m2.5.10,d2.5.10", 'g', either(times_rows(core), divided_by(core)), 81},
    {"m3", 'a', standard(PLAN_ADD), 2500},
    {"a20", 's', standard(PLAN_SUB), 1275},
    {"a20", 'm', standard(PLAN_MUL), 100},
    {"m7", 'd', standard(PLAN_DIV), 100},
    {"d3", 'g', divided_by({3}), 10},
};

// Many series under each rule: every task keeps it and the columns of the
// task rows (the second number two digits at most, the first and the
// answer three), no task comes twice in a series while ten different ones
// exist, a rule of fewer goes through all of them before it repeats one
// and never repeats the task before, and over the series every task comes.
TEST(PlanDraws, KeepTheirRulesAndNeverComeTwiceInASeries)
{
    for (const Draws& d : draws) {
        SCOPED_TRACE(std::string(d.code) + " key " + d.key);
        Plan plan;
        std::string why;
        ASSERT_TRUE(plan_lesen(d.code, plan, why)) << why;
        PlanZiehung ziehung;
        plan_ziehung_starten(ziehung, plan, 12345);
        std::set<std::tuple<short, int, int>> seen;
        for (int series = 0; series < 400; ++series) {
            plan_neue_serie(ziehung);
            std::vector<PlanAufgabe> shown;
            for (int k = 0; k < 10; ++k) {
                PlanAufgabe t = plan_ziehen(ziehung, d.key);
                ASSERT_TRUE(d.keeps(t)) << t.erste << " op " << t.z << " " << t.zweite;
                int answer = t.z == PLAN_ADD ? t.erste + t.zweite : t.z == PLAN_SUB ? t.erste - t.zweite
                           : t.z == PLAN_MUL ? t.erste * t.zweite : t.erste / t.zweite;
                ASSERT_LE(t.zweite, 99);
                ASSERT_LE(t.erste, 200);
                ASSERT_GE(answer, 0);
                ASSERT_LE(answer, 200);
                for (std::size_t before = 0; before < shown.size(); ++before) {
                    if (shown[before] == t) {
                        ASSERT_GE(shown.size(), d.tasks) << "task " << k + 1 << " came before, as task " << before + 1;
                    }
                }
                if (!shown.empty()) {
                    ASSERT_FALSE(shown.back() == t) << "the same task twice in a row";
                }
                shown.push_back(t);
                seen.emplace(t.z, t.erste, t.zweite);
            }
        }
        if (d.tasks <= 400) {
            EXPECT_EQ(seen.size(), d.tasks);
        }
        if (d.key != 'g') {
            EXPECT_EQ(plan_aufgaben(plan, static_cast<short>(std::string(" asmd").find(d.key))).size(), d.tasks);
        }
    }
}

// With or without crossing ten divide a rule's tasks between them.
TEST(PlanDraws, WithAndWithoutCrossingTenShareOutTheRule)
{
    for (const char* rule : {"a10", "a20", "a100", "s10", "s20", "s100"}) {
        SCOPED_TRACE(rule);
        Plan any, without, with;
        std::string why;
        ASSERT_TRUE(plan_lesen(rule, any, why));
        ASSERT_TRUE(plan_lesen(std::string(rule) + "o", without, why));
        ASSERT_TRUE(plan_lesen(std::string(rule) + "u", with, why));
        short z = rule[0] == 'a' ? PLAN_ADD : PLAN_SUB;
        EXPECT_EQ(plan_aufgaben(without, z).size() + plan_aufgaben(with, z).size(), plan_aufgaben(any, z).size());
    }
}

} // namespace
