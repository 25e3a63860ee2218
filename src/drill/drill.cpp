// The drill state, and the rules that set up one task: the standard
// drill's draws, or those of a set, of the mistakes or of practice.
#include "drill.h"

#include "../console/console.h"
#include "seite.h"

#include <chrono>
#include <algorithm>
#include <cstdlib>
#include <utility>

int i, a, Res, temp;
short z, k, f, r;
char c, T;

namespace {
// Calendar time in seconds.
std::time_t kalenderzeit()
{
    return std::time(nullptr);
}
} // namespace

std::time_t (*uhr)() = kalenderzeit;

namespace {
// The steady clock's ticks.
unsigned long long ticks()
{
    return static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
}
} // namespace

unsigned long long (*feine_uhr)() = ticks;

// Seeds the generator from the clock, cut to 32 bits. Both seedings of a
// task read the clock, so tasks set within the same second draw the same.
static void saeen()
{
    std::srand(static_cast<unsigned>(uhr()));
}

namespace {
// The draws of the set given, when one was, or of the standard rules for
// filling up the mistakes.
PlanZiehung ziehung;
bool mit_plan = false;
bool gestartet = false;
// The open mistakes for the series of key 'f'.
std::vector<Aufgabe> fehlerliste;
// Practice series: where a task stands, and the series' tasks.
bool ueben = false;
std::function<PlanStand(const Aufgabe&)> uebungsstand;
std::vector<Aufgabe> uebungsliste;

// Starts the draws from `plan`, seeded once, from the clock in seconds and
// finer, so that a run started within the same second as another differs
// from it.
void ziehung_starten(const Plan& plan)
{
    plan_ziehung_starten(ziehung, plan, static_cast<unsigned>(uhr()) ^ static_cast<unsigned>(feine_uhr()));
    gestartet = true;
}

// Task k of the mistakes series: the mistakes first, then tasks of their
// operations that have not come in the series.
Aufgabe fehler_ziehen()
{
    if (k == 1) {
        for (const Aufgabe& aufgabe : fehlerliste)
            plan_gezeigt(ziehung, aufgabe);
    }
    if (static_cast<std::size_t>(k) <= fehlerliste.size())
        return fehlerliste[static_cast<std::size_t>(k) - 1];
    bool arten[RECHENART_ENDE] = {};
    for (const Aufgabe& aufgabe : fehlerliste)
        arten[aufgabe.art] = true;
    return plan_ziehen_unter(ziehung, arten);
}

// Task k of a practice series: its chosen tasks, then (where the key
// allows fewer than ten) drawn as the set draws them.
Aufgabe uebung_ziehen()
{
    if (k == 1)
        for (const Aufgabe& aufgabe : uebungsliste)
            plan_gezeigt(ziehung, aufgabe);
    if (static_cast<std::size_t>(k) <= uebungsliste.size())
        return uebungsliste[static_cast<std::size_t>(k) - 1];
    return plan_ziehen(ziehung, T);
}
} // namespace

void plan_vorgeben(const Plan& plan)
{
    ziehung_starten(plan);
    mit_plan = true;
}

void fehler_vorgeben(const std::vector<Aufgabe>& aufgaben)
{
    fehlerliste = aufgaben;
    if (!gestartet)
        ziehung_starten(Plan{});
}

const Plan* vorgegebener_plan()
{
    return mit_plan ? &ziehung.plan : nullptr;
}

void ueben_vorgeben(std::function<PlanStand(const Aufgabe&)> stand)
{
    ueben = true;
    uebungsstand = std::move(stand);
    if (!gestartet)
        ziehung_starten(Plan{});
}

bool serie_uebt()
{
    return ueben || T == TASTE_FEHLER;
}

void serie_beginnen()
{
    if (gestartet)
        plan_neue_serie(ziehung);
    if (ueben && T != 'f')
        uebungsliste = plan_uebung(ziehung, T, uebungsstand);
}

Aufgabe neue_aufgabe(int operand[2], int& limit)
{
    if (mit_plan || T == 'f' || ueben) {
        Aufgabe aufgabe = T == 'f' ? fehler_ziehen() : ueben ? uebung_ziehen() : plan_ziehen(ziehung, T);
        z = aufgabe.art;
        operand[0] = aufgabe.erste;
        operand[1] = aufgabe.zweite;
        limit = aufgabe.erste > aufgabe.zweite ? aufgabe.erste : aufgabe.zweite;
        return aufgabe;
    }
    saeen();
    z = static_cast<short>(std::rand() % (RECHENART_ENDE - PLUS) + PLUS);
    // The keys a, s, m and d fix the operation; with g the drawn one stands.
    if (short fest = rechenart_buchstabe(T))
        z = fest;
    limit = rechenart(z).standard;
    saeen();
    for (i = 0; i < 2; ++i)
        operand[i] = std::rand() % limit + 1;
    if (z == MINUS && operand[0] < operand[1]) {
        temp = operand[0];
        operand[0] = operand[1];
        operand[1] = temp;
    }
    if (z == GETEILT) {
        Res = operand[0] * operand[1];
        operand[0] = Res;
    }
    return Aufgabe{z, operand[0], operand[1], ERGEBNIS};
}

int luecke(const Aufgabe& aufgabe, int stelle)
{
    return plan_luecke(ziehung, aufgabe, stelle);
}

void erzaehlen(const char* was, const std::string& felder)
{
    con_tell(std::string("{\"was\":") + seite_json(was) + (felder.empty() ? "" : "," + felder) + "}");
}

Zeilenspalten zeilenspalten()
{
    // The digits of the widest second number, result and remainder the
    // series may show: the standard drill's two and three, or wider for a
    // set's (or a mistake's) larger numbers, to the widest a rule has;
    // a wider number from elsewhere just reaches further, as a long answer
    // does.
    int breit[4] = {0, 2, 3, 0};
    const int oben[4] = {0, 3, 4, 2};
    auto dazu = [&](int stelle, int n) { breit[stelle] = std::max(breit[stelle], std::min(n, oben[stelle])); };
    auto ziffern = [](int n) { return static_cast<int>(std::to_string(n < 0 ? 0 : n).size()); };
    if (mit_plan || T == TASTE_FEHLER || ueben) {
        for (int stelle : {ZWEITE, ERGEBNIS, REST})
            dazu(stelle, plan_breite(ziehung, stelle));
        for (const std::vector<Aufgabe>* liste : {&fehlerliste, &uebungsliste})
            for (const Aufgabe& a : *liste)
                for (int stelle : {ZWEITE, ERGEBNIS, REST})
                    if (stelle != REST || a.mit_rest)
                        dazu(stelle, ziffern(a.zahl(stelle)));
    }
    // Everything keeps left of the verdict in column 30, a blank between:
    // where the widest row would reach further, the task stands further
    // left (the first number has room to column 4).
    const int ende = SPALTE_ZWEITE + breit[ZWEITE] - 2 + 3 + breit[ERGEBNIS] + (breit[REST] ? 3 + breit[REST] : 0);
    const short links = static_cast<short>(std::max(0, ende - (SPALTE_SEHR_GUT - 1)));
    Zeilenspalten s;
    s.stelle[ERSTE] = static_cast<short>(SPALTE_ERSTE - links);
    s.stelle[ZWEITE] = static_cast<short>(SPALTE_ZWEITE + breit[ZWEITE] - 2 - links);
    s.antwort = static_cast<short>(s.stelle[ZWEITE] + 3);
    s.stelle[ERGEBNIS] = static_cast<short>(s.antwort + breit[ERGEBNIS]);
    s.stelle[REST] = static_cast<short>(s.stelle[ERGEBNIS] + 3 + breit[REST]);
    s.leeren = static_cast<short>(s.stelle[ZWEITE] + 2);
    s.leeren_breit = static_cast<short>(breit[ERGEBNIS] + 4);
    return s;
}
