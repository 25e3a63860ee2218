// The rules that set up a task: operations by menu key, operand bounds, the
// subtraction's order, the division's dividend, the expected answers and the
// seeding from the clock.
#include "drill.h"

#include <gtest/gtest.h>
#include <set>

namespace {

std::time_t clock_now = 0;
std::time_t test_clock() { return clock_now; }

// Sets up one task for menu key `key` at second `second` of the test clock.
struct Drawn {
    short z;
    int limit;
    int operand[2];
    Aufgabe aufgabe;
};
Drawn draw(char key, std::time_t second)
{
    uhr = test_clock;
    clock_now = second;
    T = key;
    Drawn d{};
    d.aufgabe = neue_aufgabe(d.operand, d.limit);
    d.z = z;
    return d;
}

const int SECONDS = 2000;

struct Operation {
    char key;
    short z;
    int limit;
    const char* text;
};

class ByKey : public testing::TestWithParam<Operation> {};

TEST_P(ByKey, FixesTheOperationAndDrawsWithinItsBounds)
{
    const Operation& op = GetParam();
    std::set<int> firsts, seconds;
    for (std::time_t s = 0; s < SECONDS; ++s) {
        Drawn d = draw(op.key, s);
        ASSERT_EQ(d.z, op.z);
        ASSERT_EQ(d.limit, op.limit);
        EXPECT_STREQ(rechenart(z).text, op.text);
        firsts.insert(d.operand[0]);
        seconds.insert(d.operand[1]);
        ASSERT_GE(d.operand[1], 1);
        ASSERT_LE(d.operand[1], op.limit);
        if (op.z == 2) {
            ASSERT_GE(d.operand[0], d.operand[1]) << "the larger number comes first";
        }
        if (op.z == 4) {
            ASSERT_EQ(d.operand[0] % d.operand[1], 0) << "every division comes out even";
            ASSERT_GE(d.aufgabe.erwartet(), 1);
            ASSERT_LE(d.aufgabe.erwartet(), 10);
        } else {
            ASSERT_GE(d.operand[0], 1);
            ASSERT_LE(d.operand[0], op.limit);
        }
    }
    // Over many seconds the draws reach both ends of the range.
    EXPECT_EQ(*seconds.begin(), 1);
    EXPECT_EQ(*seconds.rbegin(), op.limit);
    if (op.z != 4) {
        EXPECT_EQ(*firsts.begin(), 1);
        EXPECT_EQ(*firsts.rbegin(), op.limit);
    } else {
        EXPECT_EQ(*firsts.rbegin(), 100);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, ByKey, testing::Values(
    Operation{'a', 1, 50, " + "}, Operation{'s', 2, 50, " - "},
    Operation{'m', 3, 10, " x "}, Operation{'d', 4, 10, " : "}));

struct Expected {
    short z;
    int first, second, answer;
};

class ExpectedAnswer : public testing::TestWithParam<Expected> {};

TEST_P(ExpectedAnswer, FollowsTheOperation)
{
    const Expected& e = GetParam();
    EXPECT_EQ((Aufgabe{e.z, e.first, e.second}).erwartet(), e.answer);
}

INSTANTIATE_TEST_SUITE_P(Table, ExpectedAnswer, testing::Values(
    Expected{1, 12, 34, 46}, Expected{1, 50, 50, 100},
    Expected{2, 5, 5, 0}, Expected{2, 49, 1, 48},
    Expected{3, 1, 1, 1}, Expected{3, 10, 10, 100},
    Expected{4, 100, 10, 10}, Expected{4, 7, 7, 1}, Expected{4, 63, 9, 7}));

TEST(Mixed, DrawsEveryOperation)
{
    std::set<short> codes;
    for (std::time_t s = 0; s < SECONDS; ++s)
        codes.insert(draw('g', s).z);
    EXPECT_EQ(codes, (std::set<short>{1, 2, 3, 4}));
}

TEST(Seeding, TasksSetInTheSameSecondDrawTheSame)
{
    for (char key : {'a', 's', 'm', 'd', 'g'}) {
        for (std::time_t s : {std::time_t{0}, std::time_t{1765000000}, std::time_t{4294967297}}) {
            Drawn one = draw(key, s);
            Drawn two = draw(key, s);
            EXPECT_EQ(one.z, two.z);
            EXPECT_EQ(one.operand[0], two.operand[0]);
            EXPECT_EQ(one.operand[1], two.operand[1]);
        }
    }
    // The seed is the time cut to 32 bits.
    Drawn low = draw('g', 1);
    Drawn high = draw('g', std::time_t{4294967297});
    EXPECT_EQ(low.z, high.z);
    EXPECT_EQ(low.operand[0], high.operand[0]);
}

TEST(Seeding, MixedFirstOperandHasTheParityOfTheOperationCode)
{
    // One generator value gives both the operation code and the first
    // operand, so an addition's first operand and a multiplication's first
    // factor are odd, a subtraction's first draw and a division's quotient
    // even. Such tasks never sum to 100 nor multiply to more than 90.
    for (std::time_t s = 0; s < SECONDS; ++s) {
        Drawn d = draw('g', s);
        int first_draw = d.operand[0];
        if (d.z == 2)
            first_draw = draw('a', s).operand[0]; // the same draw, before the swap
        if (d.z == 4)
            first_draw = d.operand[0] / d.operand[1];
        ASSERT_EQ(first_draw % 2, d.z % 2) << "second " << s << ", operation " << d.z;
        if (d.z == 1) {
            ASSERT_LT(d.aufgabe.erwartet(), 100);
        }
        if (d.z == 3) {
            ASSERT_LE(d.aufgabe.erwartet(), 90);
        }
    }
}

} // namespace
