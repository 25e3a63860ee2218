// The record's rules that every platform's file shares, against small
// files in memory: a file read in pieces, wherever it is cut; an append
// after a row cut short and to a file that is not the program's; a record
// made anew without a child's rows among lines that are no rows; other
// devices' rows taken in once; the rows counted by their times.
#include "heft.h"

#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace {

const std::string KOPF = HEFT_KOPF;

std::string row(const std::string& zeit, const std::string& name, const std::string& aufgabe, int ergebnis, int antwort)
{
    return zeit + ";" + name + ";" + zeit.substr(0, 11) + "08:00:00;;m;1;" + aufgabe + ";" + std::to_string(ergebnis) + ";"
           + std::to_string(antwort) + ";" + (ergebnis == antwort ? "ja" : "nein") + ";2\r\n";
}

// Every line HeftLeser hands on, as (line, with its end, ended).
using Zeilen = std::vector<std::tuple<std::string, std::string, bool>>;

Zeilen gelesen(const std::vector<std::string_view>& stuecke)
{
    Zeilen z;
    HeftLeser leser([&](std::string_view zeile, std::string_view mit_ende, bool ganz) {
        z.emplace_back(std::string(zeile), std::string(mit_ende), ganz);
    });
    for (std::string_view s : stuecke)
        leser.stueck(s);
    leser.ende();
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
        {KOPF.substr(3) + row("2026-12-01 09:00:00", "Lea", "3 x 7", 21, 21), false, false}, // no byte-order mark
    };
    for (const Case& c : cases) {
        Zeilen z;
        HeftLeser leser([&](std::string_view zeile, std::string_view, bool) { z.emplace_back(std::string(zeile), "", true); });
        leser.stueck(c.file);
        leser.ende();
        EXPECT_EQ(leser.leer(), c.leer) << c.file;
        EXPECT_EQ(leser.eigene(), c.eigene) << c.file;
        if (!c.eigene) {
            EXPECT_TRUE(z.empty()) << c.file;
        }
    }
}

TEST(HeftAnhang, StartsARowOnALineOfItsOwnAndNeverWritesToAForeignFile)
{
    const std::string r = row("2026-12-01 09:00:00", "Lea", "3 x 7", 21, 21);
    struct Case {
        std::string anfang;
        char letztes;
        bool gut;
        std::string daten;
    } cases[] = {
        {KOPF, '\n', true, r},
        {KOPF + "2026-12-01 09:0", '0', true, "\r\n" + r},
        {KOPF + "2026-12-01 09:00:00;Lea\r", '\r', true, "\r\n" + r},
        {"\xef\xbb\xbf" "Datum;Punkte\r\n", '\n', false, ""},
        {"", '\n', false, ""},
    };
    for (const Case& c : cases) {
        std::string daten, warum;
        EXPECT_EQ(heft_anhang(c.anfang, c.letztes, r, daten, warum), c.gut) << c.anfang;
        if (c.gut)
            EXPECT_EQ(daten, c.daten);
        else
            EXPECT_EQ(warum, "die Datei ist nicht das Heft von kopfrechnen (sie hat eine andere Kopfzeile)");
    }
}

// Runs `neu` over `file` in pieces of `stueck` bytes; what it makes, or
// "REFUSED: reason".
std::string umgeschrieben(HeftNeu& neu, const std::string& file, std::size_t stueck)
{
    std::string out, warum;
    for (std::size_t at = 0; at < file.size(); at += stueck)
        neu.stueck(std::string_view(file).substr(at, stueck), out);
    return neu.ende(out, warum) ? out : "REFUSED: " + warum;
}

TEST(HeftOhne, RemovesTheChildsRowsAndKeepsEveryOtherLineInItsPlace)
{
    const std::string ben1 = row("2026-12-01 09:00:00", "Ben", "3 x 7", 21, 21);
    const std::string ida = row("2026-12-01 09:01:00", "Ida", "2 x 5", 10, 10);
    const std::string wider = "2026-12-01 09:02:00;Ben;2026-12-01 08:00:00;;m;2;4 x 5;20;20;ja;3;Notiz\r\n";
    const std::string note = "Frau Roth: ab hier mit Tabletts\r\n";
    const std::string cut = "2026-12-02 10:00:00;Ben;2026-12-0\r\n";
    const std::string ben2 = row("2026-12-02 10:01:00", "Ben", "6 x 7", 42, 40);
    struct Case {
        std::string file, want;
        int removed;
    } cases[] = {
        {KOPF + ben1 + ida + wider + note + cut + ben2, KOPF + ida + wider + note + cut, 2},
        {KOPF + ida + ben1 + "2026-12-02 10:0", KOPF + ida, 1}, // an answer cut short at the end
        {KOPF + ida, KOPF + ida, 0},
        {KOPF, KOPF, 0},
        {"", KOPF, 0},
        {"\xef\xbb\xbf" "Datum;Punkte\r\n" + ben1, "REFUSED: die Datei ist nicht das Heft von kopfrechnen (sie hat eine andere Kopfzeile)", 0},
    };
    for (const Case& c : cases) {
        for (std::size_t stueck : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 16}) {
            HeftOhne ohne("Ben");
            EXPECT_EQ(umgeschrieben(ohne, c.file, stueck), c.want) << c.file << " in pieces of " << stueck;
            EXPECT_EQ(ohne.entfernt(), c.removed);
        }
    }
}

TEST(HeftDazu, TakesInEachRowOnceAndRefusesAFileThatIsNoRecord)
{
    const std::string a = row("2026-12-01 09:00:00", "Lea", "3 x 7", 21, 21);
    const std::string b = row("2026-12-02 09:00:00", "Lea", "6 x 7", 42, 40);
    const std::string c = row("2026-12-03 09:00:00", "Tom", "2 x 5", 10, 10);
    HeftDazu dazu;
    std::string warum;
    ASSERT_TRUE(dazu.datei(KOPF + a + b + "eine Notiz\r\n", warum)) << warum;
    ASSERT_TRUE(dazu.datei(KOPF + b + c + c, warum)) << warum;
    ASSERT_TRUE(dazu.datei(KOPF, warum)) << warum;
    EXPECT_EQ(umgeschrieben(dazu, KOPF + a + "2026-12-04 09:0", 5), KOPF + a + b + c);
    ASSERT_EQ(dazu.ergebnisse().size(), 3u);
    EXPECT_EQ(dazu.ergebnisse()[0].neu, 1);
    EXPECT_EQ(dazu.ergebnisse()[0].schon_da, 1);
    EXPECT_EQ(dazu.ergebnisse()[0].unlesbar, 1);
    EXPECT_EQ(dazu.ergebnisse()[1].neu, 1);
    EXPECT_EQ(dazu.ergebnisse()[1].schon_da, 2);
    EXPECT_EQ(dazu.ergebnisse()[2].neu + dazu.ergebnisse()[2].schon_da, 0);

    // Into no record yet: it is made.
    HeftDazu neu;
    ASSERT_TRUE(neu.datei(KOPF + a, warum));
    EXPECT_TRUE(neu.anlegen());
    EXPECT_EQ(umgeschrieben(neu, "", 1), KOPF + a);

    for (const auto& [file, reason] : {std::pair{std::string("\xef\xbb\xbf" "Datum;Punkte\r\n"), "die Datei ist nicht das Heft von kopfrechnen (sie hat eine andere Kopfzeile)"},
                                      std::pair{std::string(""), "die Datei ist leer, kein Heft von kopfrechnen"}}) {
        HeftDazu refused;
        EXPECT_FALSE(refused.datei(file, warum));
        EXPECT_EQ(warum, reason);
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
    leser.stueck(file);
    leser.ende();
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
