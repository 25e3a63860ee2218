// Fuzz target: a task set's code. Every code either is refused with a
// message that names what is wrong and has no control character, or is
// read into a set whose code in one form reads back to the same set, whose
// words fit the menu's rows, and whose draws keep within the task rows'
// columns for every menu key.
#include "plan.h"
#include "text.h"
#include "typed.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::string code(reinterpret_cast<const char*>(data), size);
    Plan plan;
    std::string warum;
    if (!plan_lesen(code, plan, warum)) {
        if (warum.empty())
            fail_with_bytes("plan", "a code refused without a message", code);
        for (unsigned char ch : warum)
            if (ch < 0x20 || ch == 0x7f)
                fail_with_bytes("plan", "a control character in the message", code);
        return 0;
    }
    Plan again;
    std::string wieder;
    if (!plan_lesen(plan_code(plan), again, wieder) || plan_code(again) != plan_code(plan))
        fail_with_bytes("plan", "the set's code does not read back to the set", code);
    std::vector<std::string> lines = text_lines(plan_teile(plan), 60);
    // From row 9 on, below the menu, with room for a note under them.
    if (lines.empty() || lines.size() > 12)
        fail_with_bytes("plan", "the set's words take no row or more than twelve", code);
    for (const std::string& line : lines)
        if (text_ascii(std::string_view(line)).size() > 60)
            fail_with_bytes("plan", "a row of the set's words is wider than 60 columns", code);

    bool gross = false;
    for (const PlanRegel& r : plan.regeln)
        gross = gross || r.bis > 100 || r.sorte;
    PlanZiehung ziehung;
    plan_ziehung_starten(ziehung, plan, static_cast<unsigned>(size));
    for (char taste : {'a', 's', 'm', 'd', 'g'}) {
        plan_neue_serie(ziehung);
        for (int k = 0; k < 10; ++k) {
            Aufgabe t = plan_ziehen(ziehung, taste);
            int answer = t.art == PLUS ? t.erste + t.zweite : t.art == MINUS ? t.erste - t.zweite
                       : t.art == MAL ? t.erste * t.zweite : t.erste / t.zweite;
            // Within 100 (products and dividends 200) for year 2's rules,
            // within 1000 for year 3's.
            const int oben = gross ? 1000 : 200;
            bool fits = t.art >= PLUS && t.art <= GETEILT && t.erste >= 1 && t.erste <= oben && t.zweite >= 1
                        && t.zweite <= (gross ? 999 : 99) && answer >= 0 && answer <= oben;
            if (!fits || (t.art == GETEILT && (t.erste % t.zweite != 0) != t.mit_rest))
                fail_with_bytes("plan", "a task beyond the task rows' columns", code);
            if (t.mit_rest && (t.zahl(REST) < 1 || t.zahl(REST) >= t.zweite || t.ergebnis() > 10))
                fail_with_bytes("plan", "a remainder not smaller than its divisor", code);
            if (taste != 'g' && static_cast<std::size_t>(t.art) != std::string(" asmd").find(taste))
                fail_with_bytes("plan", "a task of another operation than its key", code);
        }
    }
    return 0;
}
