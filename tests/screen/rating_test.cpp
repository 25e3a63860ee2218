// The rating screen below the ten task rows.
#include "drill_screen.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

struct Rating {
    int right;
    const char* row14;
    const char* row16;
    int bells;
};

class RatingByRightAnswers : public testing::TestWithParam<Rating> {};

TEST_P(RatingByRightAnswers, ShowsScoreCountsAndPrompt)
{
    const Rating& rating = GetParam();
    Terminal t(program());
    wait_menu(t);
    t.send("s");
    answer_series(t, rating.right);

    ASSERT_TRUE(t.wait_text(25, 35, "Taste druecken")) << t.dump();
    ASSERT_TRUE(t.wait_cursor(25, 49)) << t.dump();
    EXPECT_EQ(t.row(14), std::string(9, ' ') + rating.row14);
    EXPECT_EQ(t.row(16), std::string(9, ' ') + rating.row16);
    EXPECT_EQ(t.row(25), std::string(34, ' ') + "Taste druecken");
    EXPECT_EQ(std::count(t.bytes().begin(), t.bytes().end(), '\a'), rating.bells);
    EXPECT_EQ(t.bells(), rating.bells);

    // The ten task rows stay above the rating; the rows between stay empty.
    for (int k = 1; k <= 10; ++k) {
        Task task;
        EXPECT_TRUE(read_task(t, k, task)) << t.dump();
        EXPECT_EQ(t.text(k, k <= rating.right ? 30 : 55, 8), k <= rating.right ? "sehr gut" : "falsch  ");
    }
    for (int r : {11, 12, 13, 15, 17, 24})
        EXPECT_EQ(t.row(r), "") << "row " << r << "\n" << t.dump();
}

INSTANTIATE_TEST_SUITE_P(Table, RatingByRightAnswers, testing::Values(
    Rating{0, "deine Bewertung: 1", "0 richtig    10 falsch", 0},
    Rating{7, "deine Bewertung: 4.5", "7 richtig    3 falsch", 0},
    Rating{8, "deine Bewertung: 5     bravo", "8 richtig    2 falsch", 3},
    Rating{10, "deine Bewertung: 6     bravo", "10 richtig    0 falsch", 3}),
    [](const testing::TestParamInfo<Rating>& info) { return std::to_string(info.param.right) + "_right"; });

// A menu letter at the rating only closes it: the menu comes back on a
// cleared screen and waits, with the counters at 0 for the next series.
TEST(Rating, MenuLetterOnlyClosesTheRating)
{
    Terminal t(program());
    wait_menu(t);
    t.send("d");
    answer_series(t, 9);
    ASSERT_TRUE(t.wait_text(16, 10, "9 richtig    1 falsch")) << t.dump();
    ASSERT_TRUE(t.wait_cursor(25, 49)) << t.dump();

    t.send("a");
    wait_menu(t);
    EXPECT_EQ(t.text(1, 1, 22), "Waehle eine Rechenart:");
    for (int r : {8, 9, 10, 14, 16, 25})
        EXPECT_EQ(t.row(r), "") << "row " << r << "\n" << t.dump();
    EXPECT_EQ(t.text(7, 49, 1), " ") << "the key was not echoed as a menu choice";
    t.settle(300);
    EXPECT_EQ(t.cursor_row(), 7);
    EXPECT_EQ(t.cursor_col(), 49);

    t.send("m");
    answer_series(t, 0);
    ASSERT_TRUE(t.wait_text(16, 10, "0 richtig    10 falsch")) << t.dump();
}

} // namespace
