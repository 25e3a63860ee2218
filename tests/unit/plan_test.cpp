// Task sets: codes read and written again, codes refused with their
// messages, and the draws of many series checked against each rule.
#include "plan.h"

#include "blatt.h"

#include <gtest/gtest.h>
#include <algorithm>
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
    // The missing number (p) after any rule, and Ergänzen (e, z) after a.
    {"a20p,s20p", "a20p,s20p", "Plan: plus bis 20, eine Zahl fehlt, minus bis 20, eine Zahl fehlt"},
    {"s100up", "s100up", "Plan: minus bis 100 mit \u00dcbergang, eine Zahl fehlt"},
    {"a20PO", "a20op", "Plan: plus bis 20 ohne \u00dcbergang, eine Zahl fehlt"},
    {"m2.5.10p", "m2.5.10p", "Plan: Einmaleins 2, 5, 10, eine Zahl fehlt"},
    {"d1-10p", "d1-10p", "Plan: geteilt durch 1 bis 10, eine Zahl fehlt"},
    {"a10e", "a10e", "Plan: Erg\u00e4nzen bis 10"},
    {"a100Z,m3", "a100z,m3", "Plan: Erg\u00e4nzen zum Zehner, bis 100, Einmaleins 3"},
    // Year 3: to 1000, Ergänzen to the hundred, tens numbers, remainder.
    {"a1000", "a1000", "Plan: plus bis 1000"},
    {"s500up", "s500up", "Plan: minus bis 500 mit \u00dcbergang, eine Zahl fehlt"},
    {"a1000e", "a1000e", "Plan: Erg\u00e4nzen bis 1000"},
    {"a1000z", "a1000z", "Plan: Erg\u00e4nzen zum Zehner, bis 1000"},
    {"a1000h", "a1000h", "Plan: Erg\u00e4nzen zum Hunderter, bis 1000"},
    {"m3-9z", "m3-9z", "Plan: mal mit Zehnerzahlen, Reihen 3 bis 9"},
    {"d3-9zp", "d3-9zp", "Plan: geteilt mit Zehnerzahlen, Reihen 3 bis 9, eine Zahl fehlt"},
    {"m3pz", "m3zp", "Plan: mal mit Zehnerzahlen, Reihen 3, eine Zahl fehlt"},
    {"d2-9r", "d2-9r", "Plan: geteilt durch 2 bis 9, mit Rest"},
    {"m1-10,m3-9z", "m1-10,m3-9z", "Plan: Einmaleins 1 bis 10, mal mit Zehnerzahlen, Reihen 3 bis 9"},
    {"d3r,d3z,a200,d3", "a200,d3,d3z,d3r",
     "Plan: plus bis 200, geteilt durch 3, geteilt mit Zehnerzahlen, Reihen 3, geteilt durch 3, mit Rest"},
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
    {"a5", "\u201ea5\u201c: die Zahl nach a muss von 10 bis 100 gehen oder ein voller Hunderter bis 1000 sein, zum Beispiel a20 oder a1000"},
    {"a101", "\u201ea101\u201c: \u00fcber 100 nur volle Hunderter, zum Beispiel a1000"},
    {"s99999999999", "\u201es99999999999\u201c: die Zahl nach s muss von 10 bis 100 gehen oder ein voller Hunderter bis 1000 sein, zum Beispiel s20 oder s1000"},
    {"a", "\u201ea\u201c: nach a fehlt die Zahl, bis zu der gerechnet wird (10 bis 100 oder volle Hunderter bis 1000), zum Beispiel a20"},
    {"s-5", "\u201es-5\u201c: nach s fehlt die Zahl, bis zu der gerechnet wird (10 bis 100 oder volle Hunderter bis 1000), zum Beispiel s20"},
    {"a20x", "\u201ea20x\u201c: nach der Zahl darf nur o (ohne \u00dcbergang) oder u (nur mit \u00dcbergang) und p (eine Zahl fehlt) stehen, oder allein e, z oder h (Erg\u00e4nzen), zum Beispiel a20o oder a20up"},
    {"s20x", "\u201es20x\u201c: nach der Zahl darf nur o (ohne \u00dcbergang) oder u (nur mit \u00dcbergang) und p (eine Zahl fehlt) stehen, zum Beispiel s20o oder s20up"},
    {"a20ou", "\u201ea20ou\u201c: o (ohne \u00dcbergang) und u (nur mit \u00dcbergang) schlie\u00dfen einander aus, zum Beispiel a20o"},
    {"a20pp", "\u201ea20pp\u201c: nach der Zahl darf nur o (ohne \u00dcbergang) oder u (nur mit \u00dcbergang) und p (eine Zahl fehlt) stehen, oder allein e, z oder h (Erg\u00e4nzen), zum Beispiel a20o oder a20up"},
    {"a10ep", "\u201ea10ep\u201c: e (Erg\u00e4nzen) steht allein nach der Zahl, ohne p, o oder u, zum Beispiel a10e"},
    {"a100oz", "\u201ea100oz\u201c: z (Erg\u00e4nzen) steht allein nach der Zahl, ohne p, o oder u, zum Beispiel a100z"},
    {"a10pe", "\u201ea10pe\u201c: e (Erg\u00e4nzen) steht allein nach der Zahl, ohne p, o oder u, zum Beispiel a10e"},
    {"s20e", "\u201es20e\u201c: e, z und h (Erg\u00e4nzen) gibt es nur bei a (plus), zum Beispiel a10e, a100z oder a1000h"},
    {"m3e", "\u201em3e\u201c: nach den Reihen darf nur p (eine Zahl fehlt) oder z (mit Zehnerzahlen) stehen, zum Beispiel m2.5.10p oder m3-9z"},
    {"d3pp", "\u201ed3pp\u201c: nach den Reihen darf nur p (eine Zahl fehlt) oder z (mit Zehnerzahlen) stehen, oder allein r (mit Rest), zum Beispiel d2.5.10p, d3-9z oder d2-9r"},
    {"m", "\u201em\u201c: nach m fehlen die Reihen (1 bis 20), zum Beispiel m3, m2.5.10 oder m1-10"},
    {"m21", "\u201em21\u201c: die Reihe 21 gibt es nicht; die Reihen gehen von 1 bis 20"},
    {"d0", "\u201ed0\u201c: die Reihe 0 gibt es nicht; die Reihen gehen von 1 bis 20"},
    {"m6-3", "\u201em6-3\u201c: ein Bereich geht von der kleineren zur gr\u00f6\u00dferen Reihe, zum Beispiel m3-6"},
    {"m3o", "\u201em3o\u201c: nach den Reihen darf nur p (eine Zahl fehlt) oder z (mit Zehnerzahlen) stehen, zum Beispiel m2.5.10p oder m3-9z"},
    {"d2..5", "\u201ed2..5\u201c: die Reihen sind Zahlen von 1 bis 20, getrennt durch Punkte, oder Bereiche wie 3-6, zum Beispiel d2.5.10 oder d3-6"},
    {"m2.", "\u201em2.\u201c: die Reihen sind Zahlen von 1 bis 20, getrennt durch Punkte, oder Bereiche wie 3-6, zum Beispiel m2.5.10 oder m3-6"},
    {"m3-", "\u201em3-\u201c: die Reihen sind Zahlen von 1 bis 20, getrennt durch Punkte, oder Bereiche wie 3-6, zum Beispiel m2.5.10 oder m3-6"},
    {"a20,a30", "\u201ea30\u201c: f\u00fcr a (plus) steht schon eine Regel da; jede Rechenart darf nur einmal vorkommen"},
    {"a10u", "\u201ea10u\u201c: bis 10 geht keine Aufgabe \u00fcber den Zehner"},
    {"s10up", "\u201es10up\u201c: bis 10 geht keine Aufgabe \u00fcber den Zehner"},
    {"a150", "\u201ea150\u201c: \u00fcber 100 nur volle Hunderter, zum Beispiel a1000"},
    {"a1100", "\u201ea1100\u201c: die Zahl nach a muss von 10 bis 100 gehen oder ein voller Hunderter bis 1000 sein, zum Beispiel a20 oder a1000"},
    {"a100h", "\u201ea100h\u201c: h (Erg\u00e4nzen zum Hunderter) gibt es erst ab a200, zum Beispiel a1000h"},
    {"a1000hp", "\u201ea1000hp\u201c: h (Erg\u00e4nzen) steht allein nach der Zahl, ohne p, o oder u, zum Beispiel a1000h"},
    {"a1000uh", "\u201ea1000uh\u201c: h (Erg\u00e4nzen) steht allein nach der Zahl, ohne p, o oder u, zum Beispiel a1000h"},
    {"s1000h", "\u201es1000h\u201c: e, z und h (Erg\u00e4nzen) gibt es nur bei a (plus), zum Beispiel a10e, a100z oder a1000h"},
    {"m11-20z", "\u201em11-20z\u201c: z (mit Zehnerzahlen) gibt es nur f\u00fcr die Reihen 1 bis 10, zum Beispiel m3-9z"},
    {"d1r", "\u201ed1r\u201c: durch 1 bleibt nie ein Rest"},
    {"d2-11r", "\u201ed2-11r\u201c: r (mit Rest) gibt es nur f\u00fcr die Reihen 2 bis 10, zum Beispiel d2-9r"},
    {"d2-9rp", "\u201ed2-9rp\u201c: r (mit Rest) steht allein nach den Reihen, ohne p oder z, zum Beispiel d2-9r"},
    {"d2-9zr", "\u201ed2-9zr\u201c: r (mit Rest) steht allein nach den Reihen, ohne p oder z, zum Beispiel d2-9r"},
    {"m3r", "\u201em3r\u201c: r (mit Rest) gibt es nur bei d (geteilt), zum Beispiel d2-9r"},
    {"m3z,m4z", "\u201em4z\u201c: f\u00fcr m (mal) mit Zehnerzahlen steht schon eine Regel da; jede Rechenart darf nur einmal vorkommen"},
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

// Over the ten as a class means it: the ones of an addition make more than
// ten; ones that make exactly ten only reach it. A subtraction goes over
// it when its addition does; one that starts from a full ten or ends on
// one does not.
TEST(PlanCode, OverTheTenIsCrossingAFullTenAsAClassLearnsIt)
{
    struct Case {
        const char* rule;
        Aufgabe aufgabe;
        bool drawn; // whether the rule gives the task
    } cases[] = {
        {"a20u", {PLUS, 8, 5}, true},    {"a100u", {PLUS, 47, 25}, true}, {"a20u", {PLUS, 7, 3}, false},
        {"a20u", {PLUS, 17, 3}, false},  {"a100u", {PLUS, 45, 25}, false}, {"a20o", {PLUS, 7, 3}, true},
        {"a20o", {PLUS, 3, 7}, true},    {"a20o", {PLUS, 17, 3}, true},   {"a20o", {PLUS, 8, 12}, true},
        {"a20o", {PLUS, 18, 2}, true},   {"a20o", {PLUS, 8, 5}, false},   {"s20u", {MINUS, 13, 5}, true},
        {"s100u", {MINUS, 52, 27}, true}, {"s20u", {MINUS, 10, 3}, false}, {"s20u", {MINUS, 20, 15}, false},
        {"s100u", {MINUS, 50, 27}, false}, {"s20u", {MINUS, 15, 5}, false}, {"s20o", {MINUS, 10, 3}, true},
        {"s20o", {MINUS, 10, 7}, true},  {"s20o", {MINUS, 20, 15}, true}, {"s20o", {MINUS, 13, 5}, false},
        {"s20u", {MINUS, 12, 3}, true},  {"a10", {PLUS, 1, 9}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + ": " + aufgabe_text(c.aufgabe));
        Plan plan;
        std::string why;
        ASSERT_TRUE(plan_lesen(c.rule, plan, why)) << why;
        std::vector<Aufgabe> all = plan_aufgaben(plan, c.aufgabe.art);
        EXPECT_EQ(std::find(all.begin(), all.end(), c.aufgabe) != all.end(), c.drawn);
    }
}

// Whether task `t` keeps the rule of `code` for its operation.
using Check = std::function<bool(const Aufgabe&)>;

// Over the ten as a class learns it: the ones make more than ten; a
// subtraction goes over it when its addition does.
bool carries(int x, int y)
{
    return x % 10 + y % 10 > 10;
}
bool borrows(int x, int y)
{
    return carries(x - y, y);
}
Check sum_up_to(int n, int carry)
{
    return [=](const Aufgabe& t) {
        return t.art == PLUS && t.erste >= 1 && t.zweite >= 1 && t.erste + t.zweite <= n
               && (carry < 0 || carries(t.erste, t.zweite) == (carry == 1));
    };
}
Check difference_up_to(int n, int borrow)
{
    return [=](const Aufgabe& t) {
        return t.art == MINUS && t.erste <= n && t.zweite >= 1 && t.erste >= t.zweite
               && (borrow < 0 || borrows(t.erste, t.zweite) == (borrow == 1));
    };
}
Check times_rows(std::set<int> rows)
{
    return [=](const Aufgabe& t) {
        return t.art == MAL
               && ((rows.count(t.erste) && t.zweite >= 1 && t.zweite <= 10)
                   || (rows.count(t.zweite) && t.erste >= 1 && t.erste <= 10));
    };
}
Check divided_by(std::set<int> rows)
{
    return [=](const Aufgabe& t) {
        return t.art == GETEILT && rows.count(t.zweite) && t.erste % t.zweite == 0 && t.erste / t.zweite >= 1
               && t.erste / t.zweite <= 10;
    };
}
// The standard drill's rules, for keys whose operation the set lacks.
Check standard(short z)
{
    return [=](const Aufgabe& t) {
        if (t.art != z)
            return false;
        switch (z) {
        case PLUS: return t.erste >= 1 && t.erste <= 50 && t.zweite >= 1 && t.zweite <= 50;
        case MINUS: return t.erste <= 50 && t.zweite >= 1 && t.erste >= t.zweite;
        case MAL: return t.erste >= 1 && t.erste <= 10 && t.zweite >= 1 && t.zweite <= 10;
        default: return t.erste % t.zweite == 0 && t.zweite <= 10 && t.erste / t.zweite <= 10;
        }
    };
}
Check either(Check a, Check b)
{
    return [=](const Aufgabe& t) { return a(t) || b(t); };
}
// The result asked, as in every rule without a form.
Check result_asked(Check a)
{
    return [=](const Aufgabe& t) { return a(t) && t.gefragt == ERGEBNIS; };
}
// Ergänzen: x + _ = n, or x + _ = the next ten within n.
Check up_to(int n)
{
    return [=](const Aufgabe& t) {
        return t.art == PLUS && t.gefragt == ZWEITE && t.erste >= 1 && t.zweite >= 1 && t.erste + t.zweite == n;
    };
}
Check to_the_ten(int n)
{
    return [=](const Aufgabe& t) {
        return t.art == PLUS && t.gefragt == ZWEITE && t.erste % 10 != 0 && t.zweite >= 1
               && t.erste + t.zweite == (t.erste / 10 + 1) * 10 && t.erste + t.zweite <= n;
    };
}

// Beyond 100: the second number has one digit other than 0, the sum (or
// the first number) within the bound, and over the ten, or the hundred,
// is decided at that digit's place alone.
int einfach_stelle(int y)
{
    int stelle = 1;
    while (y >= 10 && y % 10 == 0) {
        y /= 10;
        stelle *= 10;
    }
    return y >= 1 && y <= 9 ? stelle : 0;
}
bool crosses_at(int x, int y)
{
    int stelle = einfach_stelle(y);
    return x / stelle % 10 + y / stelle % 10 > 10;
}
Check big_sum_up_to(int n, int carry)
{
    return [=](const Aufgabe& t) {
        return t.art == PLUS && t.erste >= 1 && einfach_stelle(t.zweite) && t.erste + t.zweite <= n
               && (carry < 0 || crosses_at(t.erste, t.zweite) == (carry == 1));
    };
}
Check big_difference_up_to(int n, int borrow)
{
    return [=](const Aufgabe& t) {
        return t.art == MINUS && t.erste <= n && einfach_stelle(t.zweite) && t.erste >= t.zweite
               && (borrow < 0 || crosses_at(t.erste - t.zweite, t.zweite) == (borrow == 1));
    };
}
// Ergänzen zum Hunderter: a tens number that is no hundred, up to the next.
Check to_the_hundred(int n)
{
    return [=](const Aufgabe& t) {
        return t.art == PLUS && t.gefragt == ZWEITE && t.erste % 10 == 0 && t.erste % 100 != 0
               && t.erste + t.zweite == (t.erste / 100 + 1) * 100 && t.erste + t.zweite <= n;
    };
}
Check up_to_from_tens(int n)
{
    return [=](const Aufgabe& t) {
        return t.art == PLUS && t.gefragt == ZWEITE && t.erste % 10 == 0 && t.erste >= 10 && t.erste + t.zweite == n;
    };
}
// The rows' times table with tens numbers 10 to 100, on either side.
bool tens(int n)
{
    return n >= 10 && n <= 100 && n % 10 == 0;
}
Check times_tens(std::set<int> rows)
{
    return [=](const Aufgabe& t) {
        return t.art == MAL && ((rows.count(t.erste) && tens(t.zweite)) || (rows.count(t.zweite) && tens(t.erste)));
    };
}
Check divided_tens(std::set<int> rows)
{
    return [=](const Aufgabe& t) {
        if (t.art != GETEILT || t.zweite == 0 || t.erste % t.zweite != 0 || t.mit_rest)
            return false;
        int q = t.erste / t.zweite;
        return (rows.count(t.zweite) && tens(q)) || (rows.count(q) && tens(t.zweite));
    };
}
// With remainder: 1 to one less than the divisor, the quotient 1 to 10,
// the dividend at most 100.
Check with_remainder(std::set<int> rows)
{
    return [=](const Aufgabe& t) {
        return t.art == GETEILT && t.mit_rest && rows.count(t.zweite) && t.erste <= 100 && t.erste % t.zweite >= 1
               && t.erste / t.zweite >= 1 && t.erste / t.zweite <= 10 && t.erwartet_rest() == t.erste % t.zweite;
    };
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
    {"a20o", 'a', sum_up_to(20, 0), 154},
    {"a20u", 'a', result_asked(sum_up_to(20, 1)), 36},
    {"a11u", 'a', sum_up_to(11, 1), 8},
    {"a100", 'a', sum_up_to(100, -1), 4950},
    {"a100o", 'a', sum_up_to(100, 0), 3330},
    {"s20o", 's', difference_up_to(20, 0), 174},
    {"s20u", 's', difference_up_to(20, 1), 36},
    {"s11u", 's', difference_up_to(11, 1), 8},
    {"s100", 's', difference_up_to(100, -1), 5049}, // 100 - 100 left out: its 100 would not fit the column
    {"m3", 'm', result_asked(times_rows({3})), 19},
    {"m1", 'm', times_rows({1}), 19},
    {"m2.5.10", 'm', times_rows(core), 51},
    {"m11-20", 'm', times_rows({11, 12, 13, 14, 15, 16, 17, 18, 19, 20}), 200},
    {"d2.5.10", 'd', divided_by(core), 30},
    {"d1", 'd', divided_by({1}), 10},
    {"d20", 'd', divided_by({20}), 10},
    {"a20o,s20o", 'g', either(sum_up_to(20, 0), difference_up_to(20, 0)), 328},
    {"s11u,a11u", 'g', either(sum_up_to(11, 1), difference_up_to(11, 1)), 16},
    {"m2.5.10,d2.5.10", 'g', either(times_rows(core), divided_by(core)), 81},
    {"m3", 'a', standard(PLUS), 2500},
    {"a20", 's', standard(MINUS), 1275},
    {"a20", 'm', standard(MAL), 100},
    {"m7", 'd', standard(GETEILT), 100},
    {"d3", 'g', divided_by({3}), 10},
    {"a10e", 'a', up_to(10), 9},
    {"a100e", 'g', up_to(100), 99},
    {"a100z", 'a', to_the_ten(100), 90},
    {"a20z", 'a', to_the_ten(20), 18},
    {"m3p", 'm', times_rows({3}), 57},
    {"s11up", 's', difference_up_to(11, 1), 24},
    {"a10e,m3", 'm', result_asked(times_rows({3})), 19},
    {"a1000", 'a', big_sum_up_to(1000, -1), 22005},
    {"a1000u", 'a', big_sum_up_to(1000, 1), 6804},
    {"s1000o", 's', big_difference_up_to(1000, 0), 15229},
    {"a300", 'a', big_sum_up_to(300, -1), 5205},
    {"a1000e", 'a', up_to_from_tens(1000), 99},
    {"a1000h", 'a', to_the_hundred(1000), 90},
    {"a1000z", 'a', to_the_ten(1000), 900},
    {"m3-9z", 'm', times_tens({3, 4, 5, 6, 7, 8, 9}), 140},
    {"d3-9z", 'd', divided_tens({3, 4, 5, 6, 7, 8, 9}), 140},
    {"d2-9r", 'd', with_remainder({2, 3, 4, 5, 6, 7, 8, 9}), 360},
    {"m1-10,m3-9z", 'm', either(times_rows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), times_tens({3, 4, 5, 6, 7, 8, 9})), 226},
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
        std::set<std::tuple<short, int, int, int>> seen;
        bool gross = false;
        for (const PlanRegel& r : plan.regeln)
            gross = gross || r.bis > 100 || r.sorte;
        // How many facts the key can give.
        std::set<long long> facts;
        bool rules = false;
        for (short z = PLUS; z < RECHENART_ENDE; ++z)
            rules = rules || plan.hat(z);
        for (short z = PLUS; z < RECHENART_ENDE; ++z) {
            bool drawn = d.key == 'g' ? plan.hat(z) || !rules
                                      : z == static_cast<short>(std::string(" asmd").find(d.key));
            for (const Aufgabe& a : drawn ? plan_aufgaben(plan, z) : std::vector<Aufgabe>{})
                facts.insert(aufgabe_fakt(a));
        }
        for (int series = 0; series < 400; ++series) {
            plan_neue_serie(ziehung);
            std::vector<Aufgabe> shown;
            std::set<long long> facts_shown;
            for (int k = 0; k < 10; ++k) {
                Aufgabe t = plan_ziehen(ziehung, d.key);
                ASSERT_TRUE(d.keeps(t)) << t.erste << " op " << t.art << " " << t.zweite;
                int answer = t.art == PLUS ? t.erste + t.zweite : t.art == MINUS ? t.erste - t.zweite
                           : t.art == MAL ? t.erste * t.zweite : t.erste / t.zweite;
                // The columns of the rows: within 100 (products and
                // dividends 200) for year 2's rules, within 1000 beyond.
                ASSERT_LE(t.zweite, gross ? 999 : 99);
                ASSERT_LE(t.erste, gross ? 1000 : 200);
                ASSERT_GE(answer, 0);
                ASSERT_LE(answer, gross ? 1000 : 200);
                for (std::size_t before = 0; before < shown.size(); ++before) {
                    if (shown[before] == t) {
                        ASSERT_GE(shown.size(), d.tasks) << "task " << k + 1 << " came before, as task " << before + 1;
                    }
                }
                if (!shown.empty()) {
                    ASSERT_FALSE(shown.back() == t) << "the same task twice in a row";
                }
                if (!facts_shown.insert(aufgabe_fakt(t)).second) {
                    ASSERT_GE(facts_shown.size(), facts.size()) << "task " << k + 1 << ": its fact came before";
                }
                shown.push_back(t);
                seen.emplace(t.art, t.erste, t.zweite, t.gefragt);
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
        short z = rule[0] == 'a' ? PLUS : MINUS;
        // Up to 10 no task goes over the ten, and u is refused.
        bool mit = plan_lesen(std::string(rule) + "u", with, why);
        EXPECT_EQ(mit, std::string(rule).substr(1) != "10") << why;
        EXPECT_EQ(plan_aufgaben(without, z).size() + (mit ? plan_aufgaben(with, z).size() : 0),
                  plan_aufgaben(any, z).size());
    }
}

// With p each of the three numbers is asked about a third of the time,
// the same task's numbers kept; a gap has one place per digit its number
// can have within the rule.
TEST(PlanDraws, TheMissingNumberIsAnyOfTheThreeAndItsGapFitsTheRule)
{
    struct Case {
        const char* code;
        char key;
        int luecke[3]; // places of the gap at the first, second number, result
    } cases[] = {
        {"a20p", 'a', {2, 2, 2}},
        {"m2.5.10p", 'm', {2, 2, 3}},
        {"d1-10p", 'd', {3, 2, 2}},
        {"s100up", 's', {2, 2, 2}},
        {"a10e", 'a', {1, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Plan plan;
        std::string why;
        ASSERT_TRUE(plan_lesen(c.code, plan, why)) << why;
        PlanZiehung ziehung;
        plan_ziehung_starten(ziehung, plan, 99);
        int asked[3] = {0, 0, 0};
        for (int n = 0; n < 3000; ++n) {
            Aufgabe t = plan_ziehen(ziehung, c.key);
            ++asked[t.gefragt];
            EXPECT_EQ(t.erwartet(), t.zahl(t.gefragt));
            EXPECT_EQ(plan_luecke(ziehung, t), c.luecke[t.gefragt]) << t.erste << " " << t.zweite << " asked " << t.gefragt;
        }
        if (plan.regeln.front().form == 'p') {
            for (int stelle : {ERSTE, ZWEITE, ERGEBNIS})
                EXPECT_NEAR(asked[stelle], 1000, 150) << "place " << stelle;
        } else {
            EXPECT_EQ(asked[ZWEITE], 3000);
        }
    }
}

// A sheet asks each fact once while its set has others: a division for
// its multiplication, a gap task for its fact. Over many sheets of each
// form, and a 60-task sheet of the core rows holds all 51 of their facts.
TEST(PlanSheets, NeverAskAFactTwiceWhileTheSetHasOthers)
{
    struct Case {
        const char* code;
        int count;
    } cases[] = {{"m2.5.10p", 10}, {"m1-10p", 10}, {"a20p", 10}, {"m3,d3", 30}, {"a20p,s20p", 60},
                 {"m2.5.10p", 60}, {"d1-10p", 40}, {"a10e", 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Plan plan;
        std::string why;
        ASSERT_TRUE(plan_lesen(c.code, plan, why)) << why;
        std::set<long long> facts;
        for (short z = PLUS; z < RECHENART_ENDE; ++z)
            if (plan.hat(z))
                for (const Aufgabe& a : plan_aufgaben(plan, z))
                    facts.insert(aufgabe_fakt(a));
        for (unsigned sheet = 1; sheet <= 100; ++sheet) {
            std::vector<Aufgabe> tasks = blatt_aufgaben(plan, sheet, c.count);
            std::set<long long> asked;
            for (std::size_t n = 0; n < tasks.size(); ++n) {
                long long fact = aufgabe_fakt(tasks[n]);
                if (asked.size() < facts.size()) {
                    ASSERT_FALSE(asked.count(fact)) << "sheet " << sheet << ", task " << n + 1 << ": "
                                                    << aufgabe_text(tasks[n]);
                }
                if (asked.size() == facts.size())
                    asked.clear(); // every fact has come: a new round
                asked.insert(fact);
            }
            if (std::string(c.code) == "m2.5.10p" && c.count == 60) {
                std::set<long long> first;
                for (std::size_t n = 0; n < 51; ++n)
                    first.insert(aufgabe_fakt(tasks[n]));
                ASSERT_EQ(first.size(), 51u);
            }
        }
    }
}

// The facts as a class counts them: a gap task for its fact, a division
// for its multiplication, a subtraction of the Einspluseins for its
// addition; outside the tables a task is its own fact, in any form.
TEST(PlanSheets, AFactIsTheLernstandsAndOtherwiseTheTaskItself)
{
    struct Case {
        Aufgabe a, b;
        bool same;
    } cases[] = {
        {{MAL, 8, 10, ZWEITE}, {MAL, 8, 10, ERSTE}, true}, {{MAL, 5, 7}, {MAL, 5, 7, ZWEITE}, true},
        {{GETEILT, 35, 5}, {MAL, 7, 5}, true},            {{MINUS, 13, 5}, {PLUS, 8, 5}, true},
        {{MAL, 7, 5}, {MAL, 5, 7}, false},                {{PLUS, 37, 25}, {PLUS, 37, 25, ZWEITE}, true},
        {{PLUS, 37, 25}, {MINUS, 62, 25}, false},         {{MAL, 12, 3}, {MAL, 3, 12}, false},
        // Tens numbers: the zero taken away, the order kept, in a table of
        // their own beside the times table's.
        {{MAL, 60, 4}, {MAL, 6, 40}, true},               {{MAL, 6, 4}, {MAL, 60, 4}, false},
        {{GETEILT, 280, 40}, {MAL, 7, 40}, true},         {{GETEILT, 280, 7}, {MAL, 40, 7}, true},
        {{MAL, 60, 4}, {MAL, 4, 60}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(aufgabe_fakt(c.a) == aufgabe_fakt(c.b), c.same) << aufgabe_text(c.a) << " / " << aufgabe_text(c.b);
}

} // namespace
