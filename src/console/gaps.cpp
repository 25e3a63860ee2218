// The gaps of a task read key by key and drawn as they are typed, on
// every platform: the keys come from the platform (platform.h), what they
// do is gap_edit.cpp's.
#include "console.h"
#include "gap_edit.h"
#include "platform.h"

namespace {

// Draws each gap as it stands and puts the cursor where the next digit
// goes: after the digits of the gap typed into, or at its start while it
// is empty.
void draw(const std::vector<ConGap>& gaps, const GapState& state, const std::vector<int>& places)
{
    for (std::size_t n = 0; n < gaps.size(); ++n) {
        con_goto(gaps[n].row, gaps[n].end - gaps[n].places);
        con_put(gap_shown(state.digits[n], places[n]));
    }
    const ConGap& now = gaps[state.at];
    con_goto(now.row, state.digits[state.at].empty() ? now.end - now.places : now.end);
}

} // namespace

bool con_gaps(const std::vector<ConGap>& gaps, std::vector<std::string>& digits)
{
    std::vector<int> places;
    for (const ConGap& g : gaps)
        places.push_back(g.places);
    GapState state;
    state.digits.resize(gaps.size());
    con_platform_keys_begin();
    GapStep step = GapStep::IGNORED;
    std::string key;
    while (step != GapStep::DONE && step != GapStep::END) {
        if (!con_platform_key(key)) {
            step = GapStep::END;
            break;
        }
        step = gap_key(state, places, key);
        if (step == GapStep::TAKEN)
            draw(gaps, state, places);
        else if (step == GapStep::REFUSED)
            con_put("\a");
    }
    con_platform_keys_end();
    digits = state.digits;
    return step == GapStep::DONE;
}
