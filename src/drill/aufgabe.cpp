// The drill state, and the rules that set up and judge one task.
#include "drill.h"

#include <chrono>
#include <cstdlib>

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

// Seeds the generator from the clock, cut to 32 bits. Both seedings of a
// task read the clock, so tasks set within the same second draw the same.
static void saeen()
{
    std::srand(static_cast<unsigned>(uhr()));
}

namespace {
// The draws of the set given, when one was.
PlanZiehung ziehung;
bool mit_plan = false;
} // namespace

void plan_vorgeben(const Plan& plan)
{
    // Seeded once, from the clock in seconds and finer, so that a series
    // started within the same second as another differs from it.
    auto fein = std::chrono::steady_clock::now().time_since_epoch().count();
    plan_ziehung_starten(ziehung, plan, static_cast<unsigned>(uhr()) ^ static_cast<unsigned>(fein));
    mit_plan = true;
}

const Plan* vorgegebener_plan()
{
    return mit_plan ? &ziehung.plan : nullptr;
}

void serie_beginnen()
{
    if (mit_plan)
        plan_neue_serie(ziehung);
}

void neue_aufgabe(int operand[2], int& limit)
{
    if (mit_plan) {
        PlanAufgabe aufgabe = plan_ziehen(ziehung, T);
        z = aufgabe.z;
        operand[0] = aufgabe.erste;
        operand[1] = aufgabe.zweite;
        limit = aufgabe.erste > aufgabe.zweite ? aufgabe.erste : aufgabe.zweite;
        return;
    }
    saeen();
    z = static_cast<short>(std::rand() % 4 + 1);
    switch (T) {
    case 'a': z = 1; break;
    case 's': z = 2; break;
    case 'm': z = 3; break;
    case 'd': z = 4; break;
    default: break; // g: the drawn operation stands
    }
    limit = (z == 1 || z == 2) ? 50 : 10;
    saeen();
    for (i = 0; i < 2; ++i)
        operand[i] = std::rand() % limit + 1;
    if (z == 2 && operand[0] < operand[1]) {
        temp = operand[0];
        operand[0] = operand[1];
        operand[1] = temp;
    }
    if (z == 4) {
        Res = operand[0] * operand[1];
        operand[0] = Res;
    }
}

const char* rechenzeichen()
{
    switch (z) {
    case 1: return " + ";
    case 2: return " - ";
    case 3: return " x ";
    default: return " : ";
    }
}

int erwartet(const int operand[2])
{
    switch (z) {
    case 1: return operand[0] + operand[1];
    case 2: return operand[0] - operand[1];
    case 3: return operand[0] * operand[1];
    default: return operand[0] / operand[1];
    }
}
