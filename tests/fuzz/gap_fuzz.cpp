// Fuzz target: the gaps of a task typed into key by key, over arbitrary
// typed bytes cut into whole keys. The first byte gives the gaps' places
// (one or two gaps of 1 to 4 places). Whatever the keys: a gap holds
// digits only, never more than its places; the gap typed into is one of
// them; a gap shows as many characters as it has places, its '_' where it
// is empty, else its digits at its end; the answer is whole only when
// every gap has a digit.
#include "gap_edit.h"
#include "keys.h"
#include "typed.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

void fail(const char* rule, const std::string& text)
{
    fail_with_bytes("gap", rule, text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::vector<int> places = {1 + (data[0] & 3)};
    if (data[0] & 4)
        places.push_back(1 + (data[0] >> 3 & 3));
    type_bytes(data + 1, size - 1);
    GapState state;
    std::string pending, key;
    while (key_read(pending, key, true, next_typed)) {
        GapStep step = gap_key(state, places, key);
        if (state.digits.size() != places.size() || state.at >= places.size())
            fail("the gaps lost their count or place", key);
        for (std::size_t n = 0; n < places.size(); ++n) {
            const std::string& d = state.digits[n];
            if (d.size() > static_cast<std::size_t>(places[n]))
                fail("more digits than places", d);
            for (char c : d)
                if (c < '0' || c > '9')
                    fail("a gap holds what is no digit", d);
            std::string shown = gap_shown(d, places[n]);
            if (shown.size() != static_cast<std::size_t>(places[n]))
                fail("a gap shown wider or narrower than its places", shown);
            if (d.empty() ? shown != std::string(shown.size(), '_') : shown.substr(shown.size() - d.size()) != d)
                fail("a gap does not show its digits at its end", shown);
        }
        if (step == GapStep::DONE) {
            for (const std::string& d : state.digits)
                if (d.empty())
                    fail("an answer whole with a gap empty", key);
            state = GapState{};
        }
        if (step == GapStep::END)
            break;
    }
    return 0;
}
