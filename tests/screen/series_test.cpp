// The series of ten tasks: the rows as the child sees them, the verdicts, and
// what happens to answers that are not plain numbers.
#include "drill_screen.h"

#include <gtest/gtest.h>

namespace {

const Colour BLUE{4};

struct Series {
    char key;
    char op;
    int first_max;   // bound of the first number shown
    int second_max;  // bound of the second number shown
};

class SeriesByKey : public testing::TestWithParam<Series> {};

// Every row of a series keeps its columns: the task number ends in column 3,
// the first number in 14, the operator in 15 to 17, the second number in 19,
// " = " in 20 to 22, the answer written again ends in 25, "sehr gut" from 30.
TEST_P(SeriesByKey, TenRightAnswersInFixedColumns)
{
    const Series& s = GetParam();
    Terminal t(program());
    wait_menu(t);
    t.send(std::string(1, s.key));

    for (int k = 1; k <= 10; ++k) {
        Task task = wait_task(t, k);
        SCOPED_TRACE("task " + std::to_string(k) + "\n" + t.dump());
        // A freshly cleared screen: only the rows set so far are written.
        EXPECT_EQ(t.row(k + 1), "");
        EXPECT_EQ(t.bg(k + 5, 70), BLUE);

        EXPECT_EQ(task.op, s.op);
        EXPECT_GE(task.first, 1);
        EXPECT_LE(task.first, s.first_max);
        EXPECT_GE(task.second, 1);
        EXPECT_LE(task.second, s.second_max);
        if (s.op == '-') {
            EXPECT_GE(task.first, task.second);
        }
        if (s.op == ':') {
            EXPECT_EQ(task.first % task.second, 0);
            EXPECT_LE(task.answer(), 10);
        }
        EXPECT_EQ(t.text(k, 1, 3), k < 10 ? "  " + std::to_string(k) : " 10");
        EXPECT_NE(t.text(k, 14, 1), " ");
        EXPECT_EQ(t.text(k, 15, 3), std::string(" ") + s.op + " ");
        EXPECT_NE(t.text(k, 19, 1), " ");
        EXPECT_EQ(t.text(k, 20, 3), " = ");

        std::string answer = std::to_string(task.answer());
        t.send(answer + "\r");
        ASSERT_TRUE(t.wait_text(k, 30, "sehr gut"));
        EXPECT_EQ(t.text(k, 22, 4), std::string(4 - answer.size(), ' ') + answer);
        EXPECT_EQ(t.text(k, 26, 4), "    ");
        EXPECT_EQ(t.bg(k, 30), BLUE);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, SeriesByKey, testing::Values(
    Series{'a', '+', 50, 50}, Series{'s', '-', 50, 50},
    Series{'m', 'x', 10, 10}, Series{'d', ':', 100, 10}),
    [](const testing::TestParamInfo<Series>& info) { return std::string(1, info.param.key); });

// How typed answers are written again and judged. Each case types `typed`
// at task k and then, if the task still waits, the right answer.
TEST(Answers, AreWrittenAgainRightAlignedAndJudged)
{
    Terminal t(program());
    wait_menu(t);
    t.send("a");

    // Task 1: a negative answer starts in column 26 and is wrong.
    wait_task(t, 1);
    t.send("-3\r");
    ASSERT_TRUE(t.wait_text(1, 55, "falsch")) << t.dump();
    EXPECT_EQ(t.text(1, 22, 7), "    -3 ");

    // Task 2: 0 stands in column 25.
    wait_task(t, 2);
    t.send("0\r");
    ASSERT_TRUE(t.wait_text(2, 55, "falsch")) << t.dump();
    EXPECT_EQ(t.text(2, 22, 7), "   0   ");

    // Task 3: five digits cover the equals sign; the cheer columns stay empty.
    Task task = wait_task(t, 3);
    t.send("12345\r");
    ASSERT_TRUE(t.wait_text(3, 55, "falsch")) << t.dump();
    EXPECT_EQ(t.text(3, 19, 10), std::to_string(task.second % 10) + " 12345   ");

    // Task 4: an answer typed with leading zeros is longer than the blanked
    // columns 22 to 28; what stands beyond them stays.
    task = wait_task(t, 4);
    std::string answer = std::to_string(task.answer());
    std::string typed = std::string(10 - answer.size(), '0') + answer;
    t.send(typed + "\r");
    ASSERT_TRUE(t.wait_text(4, 30, "sehr gut")) << t.dump();
    EXPECT_EQ(t.text(4, 22, 8), std::string(4 - answer.size(), ' ') + answer + "   " + typed.substr(6, 1));

    // Tasks 5 and 6: two numbers on one line answer two tasks at once.
    Task five = wait_task(t, 5);
    t.send(std::to_string(five.answer()) + " 777\r");
    ASSERT_TRUE(t.wait_text(5, 30, "sehr gut")) << t.dump();
    ASSERT_TRUE(t.wait_text(6, 55, "falsch")) << t.dump();
    EXPECT_EQ(t.text(6, 22, 4), " 777");

    // Task 7: Enter on an empty line keeps the task waiting one row lower.
    task = wait_task(t, 7);
    t.send("\r");
    ASSERT_TRUE(t.wait_cursor(8, 1)) << t.dump();
    t.send(std::to_string(task.answer()) + "\r");
    ASSERT_TRUE(t.wait_text(7, 30, "sehr gut")) << t.dump();
}

// Input that is not a whole number of 32 bits is erased from the row and the
// same task waits again at column 23; then a right answer still counts.
TEST(Answers, NotANumberIsAskedAgain)
{
    Terminal t(program());
    wait_menu(t);
    t.send("m");

    Task task = wait_task(t, 1);
    const std::string erase = "\x1b[1;23H\x1b[K";
    size_t erased = 0;
    for (const char* bad : {"abc", "-", "99999999999", "x7", "--5"}) {
        t.send(std::string(bad) + "\r");
        ++erased;
        ASSERT_TRUE(t.wait_until([&] { return count(t.bytes(), erase) == erased && t.cursor_row() == 1
                                              && t.cursor_col() == 23; }))
            << "after '" << bad << "'\n" << t.dump();
        EXPECT_EQ(t.text(1, 23, 12), std::string(12, ' ')) << t.dump();
        EXPECT_EQ(t.text(1, 55, 6), "      ");
        EXPECT_EQ(t.text(1, 30, 8), "        ");
    }
    t.send(std::to_string(task.answer()) + "\r");
    ASSERT_TRUE(t.wait_text(1, 30, "sehr gut")) << t.dump();

    // "12abc": 12 answers task 2, the rest is a bad answer for task 3, which
    // then waits like any task.
    wait_task(t, 2);
    t.send("12abc\r");
    ASSERT_TRUE(t.wait_until([&] { return t.text(2, 24, 2) == "12"; })) << t.dump();
    Task three = wait_task(t, 3);
    EXPECT_EQ(t.text(3, 23, 10), std::string(10, ' '));
    t.send(std::to_string(three.answer()) + "\r");
    ASSERT_TRUE(t.wait_text(3, 30, "sehr gut")) << t.dump();
    wait_task(t, 4);
}

// A mixed series, then an addition series: nothing of the first carries over.
TEST(Series, MixedThenAdditionStartsAfresh)
{
    Terminal t(program());
    wait_menu(t);
    t.send("g");
    for (int k = 1; k <= 10; ++k) {
        Task task = wait_task(t, k);
        EXPECT_NE(std::string("+-x:").find(task.op), std::string::npos) << t.dump();
        t.send(std::to_string(task.answer()) + "\r");
    }
    ASSERT_TRUE(t.wait_text(16, 10, "10 richtig    0 falsch")) << t.dump();
    t.send(" ");
    wait_menu(t);
    EXPECT_EQ(t.text(1, 1, 22), "Waehle eine Rechenart:");
    t.send("a");

    answer_series(t, 3);
    for (int k = 1; k <= 10; ++k) {
        Task task;
        ASSERT_TRUE(read_task(t, k, task));
        EXPECT_EQ(task.op, '+');
    }
    ASSERT_TRUE(t.wait_text(16, 10, "3 richtig    7 falsch")) << t.dump();
}

} // namespace
