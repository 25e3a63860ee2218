// The gaps of a task typed into key by key.
#include "gap_edit.h"

namespace {

bool is_digit(std::string_view key)
{
    return key.size() == 1 && key[0] >= '0' && key[0] <= '9';
}

bool is_enter(std::string_view key)
{
    return key == "\n" || key == "\r";
}

bool is_backspace(std::string_view key)
{
    return key == "\x7f" || key == "\b";
}

// Keys that move on to the next gap: a blank and R, besides Enter.
bool moves_on(std::string_view key)
{
    return key == " " || key == "R" || key == "r";
}

} // namespace

GapStep gap_key(GapState& state, const std::vector<int>& places, std::string_view key)
{
    if (state.digits.size() != places.size())
        state.digits.resize(places.size());
    if (places.empty())
        return GapStep::DONE;
    std::string& now = state.digits[state.at];
    const bool last = state.at + 1 == places.size();
    if (is_digit(key)) {
        if (static_cast<int>(now.size()) >= places[state.at])
            return GapStep::REFUSED;
        now += key;
        return GapStep::TAKEN;
    }
    if (is_backspace(key)) {
        if (!now.empty()) {
            now.pop_back();
            return GapStep::TAKEN;
        }
        if (state.at == 0)
            return GapStep::IGNORED;
        --state.at;
        return GapStep::TAKEN;
    }
    // Ctrl-D (Ctrl-Z on Windows, where no signal takes it) with nothing
    // typed ends the input, as at an empty answer line.
    if (key == "\x04" || key == "\x1a") {
        bool nothing = true;
        for (const std::string& d : state.digits)
            nothing = nothing && d.empty();
        if (nothing)
            return GapStep::END;
    }
    if (is_enter(key) || key == "\x04" || key == "\x1a" || (!last && moves_on(key))) {
        if (now.empty())
            return is_enter(key) ? GapStep::IGNORED : GapStep::REFUSED;
        if (!last) {
            ++state.at;
            return GapStep::TAKEN;
        }
        for (const std::string& d : state.digits)
            if (d.empty())
                return GapStep::IGNORED;
        return GapStep::DONE;
    }
    return GapStep::REFUSED;
}

std::string gap_shown(std::string_view digits, int places)
{
    std::size_t n = places > 0 ? static_cast<std::size_t>(places) : 0;
    if (digits.empty())
        return std::string(n, '_');
    std::string shown = digits.size() < n ? std::string(n - digits.size(), ' ') : std::string();
    return shown + std::string(digits);
}
