// What the record's rows come to per child and task: the open mistakes by
// their facts' last tries, and the rows counted by their times, not their
// place in the file.
#include "heft_fixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(HeftMistakes, AreTheTasksWrongAndNotRightSinceTheLatestFirst)
{
    std::vector<HeftZeile> rows = heft_lesen(fixture());
    std::vector<Aufgabe> open = heft_offene_fehler(rows, "Lea", 10);
    // 7 x 5 was wrong, then right; 35 : 5 wrong twice; 13 x 4 wrong last.
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0], (Aufgabe{MAL, 13, 4}));
    EXPECT_EQ(open[1], (Aufgabe{GETEILT, 35, 5}));
    EXPECT_EQ(heft_offene_fehler(rows, "Lea", 1).size(), 1u);
    EXPECT_TRUE(heft_offene_fehler(rows, "Tom", 10).empty());
    EXPECT_TRUE(heft_offene_fehler(rows, "Ida", 10).empty());
}

// A mistake is open while its fact's last try, in any form, was wrong:
// 8 x _ = 80 wrong and then _ x 10 = 80 right is none; two wrong forms of
// one fact are one, asked in the form of its last wrong try. The report's
// summary, the overview's figure and the mistakes series agree.
TEST(HeftMistakes, AreOpenByTheirFactsLastTry)
{
    const std::string kopf = HEFT_KOPF;
    auto row = [](const char* zeit, const char* aufgabe, int ergebnis, int antwort) {
        return std::string("2026-12-0") + zeit + ";Pia;2026-12-01 08:00:00;m2.5.10p;m;1;" + aufgabe + ";"
               + std::to_string(ergebnis) + ";" + std::to_string(antwort) + ";" + (ergebnis == antwort ? "ja" : "nein")
               + ";4\r\n";
    };
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<std::string> open; // the open mistakes, the latest first
    } cases[] = {
        {"a right form closes the fact", {row("1 09:00:00", "8 x _ = 80", 10, 9), row("1 09:00:10", "_ x 10 = 80", 8, 8)}, {}},
        {"two wrong forms are one mistake",
         {row("1 09:00:00", "8 x _ = 80", 10, 9), row("1 09:00:10", "_ x 10 = 80", 8, 7)},
         {"_ x 10 = 80"}},
        {"a division for its multiplication",
         {row("1 09:00:00", "35 : 5", 7, 6), row("2 09:00:00", "7 x 5", 35, 35), row("2 09:01:00", "3 x 4", 12, 13)},
         {"3 x 4"}},
        {"the latest by time, wherever the row stands",
         {row("3 09:00:00", "2 x 5", 10, 11), row("1 09:00:00", "5 x 5", 25, 24), row("2 09:00:00", "5 x _ = 25", 5, 5)},
         {"2 x 5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = kopf;
        for (const std::string& r : c.rows)
            file += r;
        std::vector<HeftZeile> rows = heft_lesen(file);
        ASSERT_EQ(rows.size(), c.rows.size());
        std::vector<std::string> open;
        for (const Aufgabe& a : heft_offene_fehler(rows, "Pia", 10))
            open.push_back(aufgabe_text(a));
        EXPECT_EQ(open, c.open);
        const std::string n = std::to_string(c.open.size());
        std::string bericht = heft_bericht(rows, "Pia", "heft.csv", false);
        EXPECT_NE(bericht.find("richtig (" ), std::string::npos);
        EXPECT_NE(bericht.find(", " + n + " Fehler offen\n"), std::string::npos) << bericht;
        std::string uebersicht = heft_uebersicht(rows, "heft.csv");
        std::string pia = uebersicht.substr(uebersicht.find("Pia"));
        pia = pia.substr(0, pia.find('\n'));
        std::istringstream felder(pia.substr(20));
        std::string serien, anteil, prozent, zuletzt, fehler;
        felder >> serien >> anteil >> prozent >> zuletzt >> fehler;
        EXPECT_EQ(fehler, n) << uebersicht;
    }
}

TEST(HeftStand, CountsTheRowsByTheirTimesNotTheirPlace)
{
    // 6 x 7: right on the 2nd, wrong on the 3rd, but the row of the 2nd
    // comes later in the file (taken in from a tablet). 8 x 7: wrong on
    // the 4th, the latest mistake.
    const std::string file = KOPF + row("2026-12-03 09:00:00", "Lea", "6 x 7", 42, 48)
                             + row("2026-12-04 09:00:00", "Lea", "8 x 7", 56, 50)
                             + row("2026-12-02 09:00:00", "Lea", "6 x 7", 42, 42)
                             + row("2026-12-01 09:00:00", "Lea", "3 x 7", 21, 20)
                             + row("2026-12-02 10:00:00", "Lea", "3 x 7", 21, 21);
    HeftStand stand{"Lea"};
    HeftZeile z;
    HeftLeser leser([&](std::string_view zeile, std::string_view, bool ganz) {
        if (ganz && heft_zeile_lesen(zeile, z))
            stand.dazu(z);
    });
    leser.piece(file);
    leser.end();
    std::vector<Aufgabe> offen = heft_offene_fehler(stand.kinder.at("Lea"), 10);
    ASSERT_EQ(offen.size(), 2u);
    EXPECT_EQ(offen[0], (Aufgabe{MAL, 8, 7}));
    EXPECT_EQ(offen[1], (Aufgabe{MAL, 6, 7}));
    EXPECT_EQ(stand.kinder.at("Lea").erster, 20261201090000);
    EXPECT_EQ(stand.kinder.at("Lea").letzter, 20261204090000);

    // Seconds since 2000 keep the order of the times.
    const char* zeiten[] = {"1999-12-31 23:59:59", "2000-01-01 00:00:01", "2024-02-29 12:00:00", "2024-03-01 00:00:00",
                            "2026-12-31 23:59:59", "2027-01-01 00:00:00", "2100-03-01 00:00:00"};
    for (std::size_t n = 1; n < std::size(zeiten); ++n)
        EXPECT_LT(heft_sekunde(heft_zeitpunkt(zeiten[n - 1])), heft_sekunde(heft_zeitpunkt(zeiten[n]))) << zeiten[n];
    EXPECT_EQ(heft_sekunde(heft_zeitpunkt("2000-01-02 00:00:00")), 86400u);
}

} // namespace
