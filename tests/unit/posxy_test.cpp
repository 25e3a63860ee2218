// posxy places the cursor so that the number written next ends just before
// the given column.
#include "console.h"
#include "platform.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct Placement {
    int spalte;
    int zahl;
    short zeile;
    const char* sequence;
};

class Posxy : public testing::TestWithParam<Placement> {};

TEST_P(Posxy, WritesTheCursorSequenceForTheNumbersWidth)
{
    const Placement& p = GetParam();
    testing::internal::CaptureStdout();
    posxy(p.spalte, p.zahl, p.zeile);
    con_flush();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), p.sequence);
}

INSTANTIATE_TEST_SUITE_P(Widths, Posxy, testing::Values(
    Placement{4, 7, 7, "\x1b[7;3H"},      // task numbers 1 to 9 end in column 3
    Placement{4, 10, 10, "\x1b[10;2H"},   // task 10 takes columns 2 and 3
    Placement{15, 5, 1, "\x1b[1;14H"},
    Placement{15, 50, 2, "\x1b[2;13H"},
    Placement{15, 100, 3, "\x1b[3;12H"},  // three digits
    Placement{26, 0, 4, "\x1b[4;25H"},    // 0 is one digit wide
    Placement{26, 46, 5, "\x1b[5;24H"},
    Placement{26, -3, 6, "\x1b[6;26H"},   // a negative number counts as width 0
    Placement{26, 12345, 9, "\x1b[9;21H"}));

} // namespace
