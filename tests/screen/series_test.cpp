// How typed answers are written again and judged, where what is typed or
// looked for is made from the task's own numbers (its answer with leading
// zeros, its second number's last digit left standing), which a screen
// script does not work out. The series' rows, the verdicts and answers
// that are not numbers are screen scripts (tests/scripts/series*.txt,
// answers-not-a-number.txt).
#include "drill_screen.h"

#include <gtest/gtest.h>

namespace {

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

} // namespace
