// The gaps of a task typed into key by key: what a key does to the digits
// in them, and what a gap shows. A pure rule, shared by every platform
// (gaps.cpp reads the keys and draws the gaps through it).
//
// A gap takes digits only, as many as it has places; Backspace takes the
// last one back, and in an empty gap after the first goes back to the
// gap before. Enter ends the answer in the last gap; in a gap before it,
// Enter, a blank or R moves on to the next (the remainder of a division).
// A gap with nothing in it shows its '_' in every place; once typing has
// begun, its digits stand right-aligned, the empty places blank, as the
// answer will stand.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The digits typed so far into each gap, and the gap typed into now.
struct GapState {
    std::vector<std::string> digits;
    std::size_t at = 0;
};

// What a key did.
enum class GapStep {
    TAKEN,   // the gaps changed: draw them again
    REFUSED, // a key the gap does not take (a beep)
    IGNORED, // nothing to do (Enter in a gap still empty, Backspace with nothing to take back)
    DONE,    // the answer is whole
    END,     // the end of input (Ctrl-D with nothing typed)
};

// What `key` (one whole key, as key_read gives it) does to `state`, its
// gaps having `places` places each.
GapStep gap_key(GapState& state, const std::vector<int>& places, std::string_view key);

// What a gap of `places` places shows for `digits`.
std::string gap_shown(std::string_view digits, int places);
