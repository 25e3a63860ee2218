// The gaps of a task typed into key by key: what each key does to the
// digits and what the gaps show after it.
#include "gap_edit.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// One key, what gap_key returns for it, every gap as shown afterwards and the gap being typed into
// afterwards.
struct Step {
    const char* key;
    GapStep step;
    std::vector<std::string> shown; // each gap, after the key
    std::size_t at;                 // the gap typed into, after the key
};

// `name` becomes the test's name, so it may hold only letters, digits and underscores; `places` is
// each gap's width.
struct Case {
    const char* name;
    std::vector<int> places;
    std::vector<Step> steps;
};

// Digits fill a gap from the right, and an empty gap shows one "_" per place; Enter in an empty
// gap does nothing, while R, a blank or Enter move to the next gap only once the gap has a digit.
const Case cases[] = {
    {"digits_stand_right_aligned_and_no_more_than_the_places",
     {2},
     {{"1", GapStep::TAKEN, {" 1"}, 0},
      {"2", GapStep::TAKEN, {"12"}, 0},
      {"3", GapStep::REFUSED, {"12"}, 0},
      {"\n", GapStep::DONE, {"12"}, 0}}},
    {"backspace_gives_the_gap_back_its_places",
     {3},
     {{"4", GapStep::TAKEN, {"  4"}, 0},
      {"5", GapStep::TAKEN, {" 45"}, 0},
      {"\x7f", GapStep::TAKEN, {"  4"}, 0},
      {"\b", GapStep::TAKEN, {"___"}, 0},
      {"\x7f", GapStep::IGNORED, {"___"}, 0}}},
    {"no_sign_no_letter_no_cursor_key",
     {2},
     {{"-", GapStep::REFUSED, {"__"}, 0},
      {"x", GapStep::REFUSED, {"__"}, 0},
      {"\x1b[A", GapStep::REFUSED, {"__"}, 0},
      {" ", GapStep::REFUSED, {"__"}, 0},
      {"\xc3\xa4", GapStep::REFUSED, {"__"}, 0},
      {"\n", GapStep::IGNORED, {"__"}, 0},
      {"7", GapStep::TAKEN, {" 7"}, 0},
      {"\r", GapStep::DONE, {" 7"}, 0}}},
    {"ctrl_d_on_an_empty_gap_ends_the_input", {2}, {{"\x04", GapStep::END, {"__"}, 0}}},
    {"ctrl_d_after_digits_hands_them_over", {2}, {{"9", GapStep::TAKEN, {" 9"}, 0}, {"\x04", GapStep::DONE, {" 9"}, 0}}},
    {"two_gaps_R_a_blank_or_enter_move_on_backspace_goes_back",
     {2, 1},
     {{"R", GapStep::REFUSED, {"__", "_"}, 0},
      {"7", GapStep::TAKEN, {" 7", "_"}, 0},
      {"R", GapStep::TAKEN, {" 7", "_"}, 1},
      {"\x7f", GapStep::TAKEN, {" 7", "_"}, 0},
      {" ", GapStep::TAKEN, {" 7", "_"}, 1},
      {"\n", GapStep::IGNORED, {" 7", "_"}, 1},
      {"3", GapStep::TAKEN, {" 7", "3"}, 1},
      {"4", GapStep::REFUSED, {" 7", "3"}, 1},
      {"r", GapStep::REFUSED, {" 7", "3"}, 1},
      {"\n", GapStep::DONE, {" 7", "3"}, 1}}},
    {"enter_in_the_first_of_two_gaps_moves_on",
     {1, 1},
     {{"5", GapStep::TAKEN, {"5", "_"}, 0}, {"\n", GapStep::TAKEN, {"5", "_"}, 1}, {"0", GapStep::TAKEN, {"5", "0"}, 1},
      {"\n", GapStep::DONE, {"5", "0"}, 1}}},
};

class GapEdit : public testing::TestWithParam<Case> {};

TEST_P(GapEdit, EachKeyDoesWhatTheChildSees)
{
    const Case& c = GetParam();
    GapState state;
    for (const Step& s : c.steps) {
        // Prints the key with its control bytes escaped, so a failure names the key that caused
        // it.
        SCOPED_TRACE(testing::PrintToString(std::string(s.key)));
        // The state is kept from step to step, so each key acts on what the earlier keys left.
        EXPECT_EQ(gap_key(state, c.places, s.key), s.step);
        // ASSERT, since the loop below indexes `digits` by gap; there is always one entry per gap.
        ASSERT_EQ(state.digits.size(), c.places.size());
        for (std::size_t n = 0; n < c.places.size(); ++n)
            EXPECT_EQ(gap_shown(state.digits[n], c.places[n]), s.shown[n]) << "gap " << n;
        EXPECT_EQ(state.at, s.at);
    }
}

// The last argument names each instance after its case, so a failing case is named in the output.
INSTANTIATE_TEST_SUITE_P(Keys, GapEdit, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

} // namespace
