// Whole keys from terminal bytes, the key echo, and the colour sequences of
// the terminal platforms.
#include "console.h"
#include "keys.h"
#include "vt.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Cut {
    const char* name;
    std::string bytes;
    bool utf8;
    size_t length; // of the first whole key; 0: it may go on
    const char* echo; // of the first key, when whole
};

class Keys : public testing::TestWithParam<Cut> {};

TEST_P(Keys, AreCutWholeAndEchoed)
{
    const Cut& c = GetParam();
    ASSERT_EQ(key_length(c.bytes, c.utf8), c.length);
    if (c.length > 0) {
        EXPECT_EQ(key_echo(c.bytes.substr(0, c.length), c.utf8), c.echo);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Keys, testing::Values(
    Cut{"letter", "a", true, 1, "a"},
    Cut{"letter_then_more", "ab", true, 1, "a"},
    Cut{"umlaut", "\xc3\xa4", true, 2, "\xc3\xa4"},
    Cut{"sharp_s_then_letter", "\xc3\x9f" "a", true, 2, "\xc3\x9f"},
    Cut{"euro_sign", "\xe2\x82\xac", true, 3, "\xe2\x82\xac"},
    Cut{"emoji", "\xf0\x9f\x98\x80", true, 4, "\xf0\x9f\x98\x80"},
    Cut{"umlaut_cut_short", "\xc3", true, 0, ""},
    Cut{"three_bytes_cut_short", "\xe2\x82", true, 0, ""},
    Cut{"lead_byte_then_letter", "\xc3" "a", true, 1, " "},
    Cut{"c1_csi", "\xc2\x9b", true, 2, " "},
    Cut{"c1_first", "\xc2\x80", true, 2, " "},
    Cut{"no_break_space_after_c1", "\xc2\xa0", true, 2, "\xc2\xa0"},
    Cut{"overlong_slash", "\xe0\x80\xaf", true, 3, " "},
    Cut{"surrogate", "\xed\xa0\x80", true, 3, " "},
    Cut{"beyond_unicode", "\xf4\x90\x80\x80", true, 4, " "},
    Cut{"last_code_point", "\xf4\x8f\xbf\xbf", true, 4, "\xf4\x8f\xbf\xbf"},
    Cut{"stray_continuation_byte", "\xa4", true, 1, " "},
    Cut{"latin1_umlaut", "\xe4", false, 1, "\xe4"},
    Cut{"utf8_bytes_in_latin1", "\xc3\xa4", false, 1, "\xc3"},
    Cut{"arrow_up", "\x1b[A", true, 3, " "},
    Cut{"arrow_then_letter", "\x1b[Ba", true, 3, " "},
    Cut{"ss3_f1", "\x1bOP", true, 3, " "},
    Cut{"f5", "\x1b[15~", true, 5, " "},
    Cut{"ctrl_right", "\x1b[1;5C", true, 6, " "},
    Cut{"arrow_in_latin1", "\x1b[A", false, 3, " "},
    Cut{"lone_esc", "\x1b", true, 0, ""},
    Cut{"csi_cut_short", "\x1b[1;5", true, 0, ""},
    Cut{"ss3_cut_short", "\x1bO", true, 0, ""},
    Cut{"csi_broken_by_esc", "\x1b[1\x1b[A", true, 3, " "},
    Cut{"esc_esc", "\x1b\x1b[A", true, 1, " "},
    Cut{"alt_letter", "\x1bx", true, 2, " "},
    Cut{"enter_cr", "\r", true, 1, "\r"},
    Cut{"enter_lf", "\n", true, 1, "\n"},
    Cut{"tab", "\t", true, 1, "\t"},
    Cut{"backspace", "\b", true, 1, "\b"},
    Cut{"delete", "\x7f", true, 1, "\x7f"},
    Cut{"ctrl_n", "\x0e", true, 1, " "},
    Cut{"ctrl_g", "\x07", true, 1, " "},
    Cut{"nul", std::string(1, '\0'), true, 1, " "},
    Cut{"empty", "", true, 0, ""}),
    [](const testing::TestParamInfo<Cut>& info) { return std::string(info.param.name); });

// The code the drill gets: the byte itself for a one-byte key, CON_WIDE for
// any longer key, with the echo beside it.
TEST(KeyResult, GivesTheByteOrCONWideAndTheEcho)
{
    std::string echo;
    EXPECT_EQ(key_result("a", true, &echo), 'a');
    EXPECT_EQ(echo, "a");
    EXPECT_EQ(key_result("\xe4", false, &echo), 0xe4);
    EXPECT_EQ(echo, "\xe4");
    EXPECT_EQ(key_result("\xc3\xa4", true, &echo), CON_WIDE);
    EXPECT_EQ(echo, "\xc3\xa4");
    EXPECT_EQ(key_result("\x1b[A", true, &echo), CON_WIDE);
    EXPECT_EQ(echo, " ");
    EXPECT_EQ(key_result("e", true, nullptr), 'e');
}

// A key cut short by time (nothing further came) shows no character.
TEST(KeyEcho, KeysCutShortShowABlank)
{
    for (const char* key : {"\x1b", "\x1b[", "\x1b[1;5", "\xc3", "\xe2\x82"})
        EXPECT_EQ(key_echo(key, true), " ") << key + 1;
}

// A pair from the Windows console (0 or 0xE0, then the key's code) shows no
// character.
TEST(KeyEcho, WindowsKeyPairsShowABlank)
{
    for (const std::string& pair : {std::string("\xe0H"), std::string("\0;", 2), std::string("\xe0\x84")})
        EXPECT_EQ(key_echo(pair, false), " ");
}

// A scripted input for key_read: bytes, KEY_NO_BYTE where the time runs
// out, then the end of input. It records how long each call may wait.
std::vector<int> script;
std::vector<int> waits;
int scripted_byte(int wait_ms)
{
    waits.push_back(wait_ms);
    if (script.empty())
        return KEY_END;
    int next = script.front();
    script.erase(script.begin());
    return next;
}

struct Reading {
    const char* name;
    std::vector<int> input;
    std::vector<std::string> keys; // read one after the other, then the end
};

class KeyRead : public testing::TestWithParam<Reading> {};

TEST_P(KeyRead, TakesWholeKeysAndLeavesTheRest)
{
    script = GetParam().input;
    waits.clear();
    std::string pending, key;
    for (const std::string& want : GetParam().keys) {
        ASSERT_TRUE(key_read(pending, key, true, scripted_byte)) << "before " << want;
        EXPECT_EQ(key, want);
    }
    EXPECT_FALSE(key_read(pending, key, true, scripted_byte)) << "input has ended";
    EXPECT_EQ(pending, "");
    // Only the first byte of a key is waited for without limit.
    EXPECT_EQ(waits.front(), -1);
}

INSTANTIATE_TEST_SUITE_P(Table, KeyRead, testing::Values(
    Reading{"letters", {'a', 'b'}, {"a", "b"}},
    Reading{"arrow_then_letter", {0x1b, '[', 'A', 'x'}, {"\x1b[A", "x"}},
    Reading{"lone_esc_then_letter", {0x1b, KEY_NO_BYTE, 'x'}, {"\x1b", "x"}},
    Reading{"umlaut", {0xc3, 0xa4}, {"\xc3\xa4"}},
    Reading{"cut_lead_byte_keeps_the_next_key", {0xc3, 'a'}, {"\xc3", "a"}},
    Reading{"sequence_cut_by_the_end", {0x1b, '[', '1'}, {"\x1b[1"}},
    Reading{"nothing", {}, {}}),
    [](const testing::TestParamInfo<Reading>& info) { return std::string(info.param.name); });

TEST(KeyRead, WaitsAShortTimeForTheRestOfAKey)
{
    script = {0x1b, KEY_NO_BYTE};
    waits.clear();
    std::string pending, key;
    ASSERT_TRUE(key_read(pending, key, true, scripted_byte));
    EXPECT_EQ(waits, (std::vector<int>{-1, KEY_REST_MS}));
}

TEST(Colours, FollowTheWindowsColourDigits)
{
    EXPECT_EQ(vt_colours("1B"), "\x1b[44;96m"); // blue behind light aqua
    EXPECT_EQ(vt_colours("0F"), "\x1b[40;97m"); // black behind bright white
    EXPECT_EQ(vt_colours("4e"), "\x1b[41;93m"); // red behind light yellow
    EXPECT_EQ(vt_colours("97"), "\x1b[104;37m");
}

} // namespace
