// A record read in pieces: the same lines wherever the file is cut, and
// nothing of a file that is not the program's own.
#include "heft_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Every line HeftLeser hands on, as (line, with its end, ended).
using Zeilen = std::vector<std::tuple<std::string, std::string, bool>>;

Zeilen gelesen(const std::vector<std::string_view>& stuecke)
{
    Zeilen z;
    HeftLeser leser([&](std::string_view zeile, std::string_view mit_ende, bool ganz) {
        z.emplace_back(std::string(zeile), std::string(mit_ende), ganz);
    });
    for (std::string_view s : stuecke)
        leser.piece(s);
    leser.end();
    return z;
}

TEST(HeftLeser, GivesTheSameLinesWhereverTheFileIsCut)
{
    const std::string file = KOPF + row("2026-12-01 09:00:00", "Lea", "3 x 7", 21, 21) + "eine Notiz\n\r\n"
                             + row("2026-12-01 09:00:05", "Tom", "2 x 5", 10, 11) + "2026-12-01 09:0";
    const Zeilen whole = gelesen({file});
    ASSERT_EQ(whole.size(), 5u);
    EXPECT_EQ(std::get<0>(whole[1]), "eine Notiz");
    EXPECT_EQ(std::get<1>(whole[1]), "eine Notiz\n");
    EXPECT_EQ(std::get<0>(whole[2]), "");
    EXPECT_EQ(whole[4], std::make_tuple(std::string("2026-12-01 09:0"), std::string("2026-12-01 09:0"), false));
    for (std::size_t at = 0; at <= file.size(); ++at) {
        std::string_view f = file;
        EXPECT_EQ(gelesen({f.substr(0, at), f.substr(at)}), whole) << "cut at " << at;
    }
    std::vector<std::string_view> bytes;
    for (std::size_t at = 0; at < file.size(); ++at)
        bytes.push_back(std::string_view(file).substr(at, 1));
    EXPECT_EQ(gelesen(bytes), whole);
}

TEST(HeftLeser, HandsOnNothingOfAFileThatIsNotTheProgramsOwn)
{
    struct Case {
        std::string file;
        bool leer, eigene;
    } cases[] = {
        {"", true, false},
        {KOPF, false, true},
        {KOPF.substr(0, KOPF.size() - 2), false, false}, // the header cut short
        {"\xef\xbb\xbf" "Datum;Punkte\r\n2026-12-01;17\r\n", false, false},
        // Without its byte-order mark, as a spreadsheet may save it again:
        // the program's own all the same.
        {KOPF.substr(3) + row("2026-12-01 09:00:00", "Lea", "3 x 7", 21, 21), false, true},
    };
    for (const Case& c : cases) {
        Zeilen z;
        HeftLeser leser([&](std::string_view zeile, std::string_view, bool) { z.emplace_back(std::string(zeile), "", true); });
        leser.piece(c.file);
        leser.end();
        EXPECT_EQ(leser.empty(), c.leer) << c.file;
        EXPECT_EQ(leser.own(), c.eigene) << c.file;
        if (!c.eigene) {
            EXPECT_TRUE(z.empty()) << c.file;
        }
    }
}

} // namespace
