// The record's rules that every platform's file shares, against small
// files in memory: a file read in pieces, wherever it is cut; an append
// after a row cut short and to a file that is not the program's, and one
// that fails on the way (a read, a full disk, a sync); a record
// made anew without a child's rows among lines that are no rows; other
// devices' rows taken in once; the rows counted by their times.
#include "heft.h"

#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace {

const std::string KOPF = HEFT_KOPF;
// Why a file with the header "Datum;Punkte" is no record: its first column.
const char* const FREMD =
    "die Datei ist nicht das Heft von kopfrechnen (ihre 1. Spalte hei\u00dft \u201eDatum\u201c, im Heft \u201eZeit\u201c)";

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

TEST(HeftAnhang, StartsARowOnALineOfItsOwnAndNeverWritesToAForeignFile)
{
    const std::string r = row("2026-12-01 09:00:00", "Lea", "3 x 7", 21, 21);
    struct Case {
        std::string anfang;
        char letztes;
        bool gut;
        std::string daten; // or, where it is refused, why
    } cases[] = {
        {KOPF, '\n', true, r},
        {KOPF + "2026-12-01 09:0", '0', true, "\r\n" + r},
        {KOPF + "2026-12-01 09:00:00;Lea\r", '\r', true, "\r\n" + r},
        {KOPF.substr(3), '\n', true, r}, // no byte-order mark
        {"\xef\xbb\xbf" "Datum;Punkte\r\n", '\n', false, "die Datei ist nicht das Heft von kopfrechnen (ihre 1. Spalte hei\u00dft \u201eDatum\u201c, im Heft \u201eZeit\u201c)"},
        {"", '\n', false, "die Datei ist leer, kein Heft von kopfrechnen"},
    };
    for (const Case& c : cases) {
        std::string daten, warum;
        EXPECT_EQ(heft_anhang(c.anfang, c.letztes, r, daten, warum), c.gut) << c.anfang;
        if (c.gut)
            EXPECT_EQ(daten, c.daten);
        else
            EXPECT_EQ(warum, c.daten);
    }
}

// A record's file in memory, with the faults a disk can have: a read that
// fails, a write that stops after `platz` bytes (a full disk), a sync or
// a cut that fails.
struct Speicher : HeftDatei {
    std::string inhalt;
    std::size_t platz = std::string::npos;
    bool lesen_geht = true, sichern_geht = true, kuerzen_geht = true;
    std::string warum;
    bool read_at(std::uint64_t at, char* to, std::size_t n, std::size_t& got) override
    {
        got = lesen_geht && at < inhalt.size() ? inhalt.copy(to, n, static_cast<std::size_t>(at)) : 0;
        return fails_unless(lesen_geht, "Ein-/Ausgabefehler");
    }
    bool size(std::uint64_t& bytes) override
    {
        bytes = inhalt.size();
        return true;
    }
    bool write(std::string_view daten) override
    {
        std::size_t passt = platz == std::string::npos ? daten.size() : std::min(daten.size(), platz);
        inhalt += daten.substr(0, passt);
        return fails_unless(passt == daten.size(), "kein Platz mehr auf dem Datentr\u00e4ger");
    }
    bool sync() override { return fails_unless(sichern_geht, "Ein-/Ausgabefehler beim Sichern"); }
    bool cut(std::uint64_t bytes) override
    {
        if (kuerzen_geht)
            inhalt.resize(static_cast<std::size_t>(bytes));
        return fails_unless(kuerzen_geht, "nicht k\u00fcrzbar");
    }
    std::string reason() override { return warum; }
    bool fails_unless(bool ok, const char* why)
    {
        if (!ok)
            warum = why;
        return ok;
    }
};

// The append sequence that every platform's file goes through: the row
// whole at the end or the file as it was, with the reason.
TEST(HeftAnhaengen, AppendsTheRowWholeOrLeavesTheFileAsItWas)
{
    const std::string r = row("2026-12-01 09:00:00", "Lea", "3 x 7", 21, 21);
    const std::string fremd = "\xef\xbb\xbf" "Datum;Punkte\r\n";
    struct Case {
        const char* was;
        std::string inhalt;
        std::size_t platz;
        bool lesen, sichern, kuerzen;
        std::string danach, warum; // the file afterwards; "" where the row went in
    } cases[] = {
        {"a whole record", KOPF + r, std::string::npos, true, true, true, KOPF + r + r, ""},
        {"a new record, its header alone", KOPF, std::string::npos, true, true, true, KOPF + r, ""},
        {"a last row cut short", KOPF + "2026-12-01 09:0", std::string::npos, true, true, true,
         KOPF + "2026-12-01 09:0\r\n" + r, ""},
        {"another program's file", fremd, std::string::npos, true, true, true, fremd, FREMD},
        {"an empty file", "", std::string::npos, true, true, true, "", "die Datei ist leer, kein Heft von kopfrechnen"},
        {"a read that fails", KOPF + r, std::string::npos, false, true, true, KOPF + r, "Ein-/Ausgabefehler"},
        {"a full disk, the row half written", KOPF + r, 20, true, true, true, KOPF + r,
         "kein Platz mehr auf dem Datentr\u00e4ger"},
        {"a full disk, nothing written", KOPF + r, 0, true, true, true, KOPF + r,
         "kein Platz mehr auf dem Datentr\u00e4ger"},
        {"a sync that fails", KOPF + r, std::string::npos, true, false, true, KOPF + r,
         "Ein-/Ausgabefehler beim Sichern"},
        {"a full disk and no cut: the write's reason", KOPF + r, 20, true, true, false, KOPF + r + r.substr(0, 20),
         "kein Platz mehr auf dem Datentr\u00e4ger"},
    };
    for (const Case& c : cases) {
        Speicher datei;
        datei.inhalt = c.inhalt;
        datei.platz = c.platz;
        datei.lesen_geht = c.lesen;
        datei.sichern_geht = c.sichern;
        datei.kuerzen_geht = c.kuerzen;
        std::string warum;
        EXPECT_EQ(heft_anhaengen(datei, r, warum), c.warum.empty()) << c.was;
        EXPECT_EQ(warum, c.warum) << c.was;
        EXPECT_EQ(datei.inhalt, c.danach) << c.was;
    }
}

// Runs `neu` over `file` in pieces of `stueck` bytes, as every platform's
// rewrite does (heft_umschreiben); what it makes, or "REFUSED: reason".
std::string umgeschrieben(HeftNeu& neu, const std::string& file, std::size_t stueck)
{
    std::string out, warum;
    bool gut = heft_umschreiben(
        neu,
        [&](const std::function<void(std::string_view)>& in) {
            for (std::size_t at = 0; at < file.size(); at += stueck)
                in(std::string_view(file).substr(at, stueck));
            return true;
        },
        [&](std::string& daten) {
            out += daten;
            daten.clear();
        },
        warum);
    return gut ? out : "REFUSED: " + warum;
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
        {"\xef\xbb\xbf" "Datum;Punkte\r\n" + ben1, "REFUSED: " + std::string(FREMD), 0},
    };
    for (const Case& c : cases) {
        for (std::size_t stueck : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 16}) {
            HeftOhne ohne("Ben");
            EXPECT_EQ(umgeschrieben(ohne, c.file, stueck), c.want) << c.file << " in pieces of " << stueck;
            EXPECT_EQ(ohne.entfernt(), c.removed);
        }
    }
}

// The files to take in, as a platform reads them: in pieces of 5 bytes;
// a name with no file is missing.
HeftDazu::Read aus(const std::vector<std::string>& dateien)
{
    return [&dateien](std::size_t n, const std::function<void(std::string_view)>& stueck, std::string& warum) {
        if (n >= dateien.size()) {
            warum = "fehlt";
            return false;
        }
        for (std::size_t at = 0; at < dateien[n].size(); at += 5)
            stueck(std::string_view(dateien[n]).substr(at, 5));
        return true;
    };
}

TEST(HeftDazu, TakesInEachRowOnceAndRefusesAFileThatIsNoRecord)
{
    const std::string a = row("2026-12-01 09:00:00", "Lea", "3 x 7", 21, 21);
    const std::string b = row("2026-12-02 09:00:00", "Lea", "6 x 7", 42, 40);
    const std::string c = row("2026-12-03 09:00:00", "Tom", "2 x 5", 10, 10);
    std::vector<std::string> dateien = {KOPF + a + b + "eine Notiz\r\n", KOPF + b + c + c, KOPF};
    HeftDazu dazu(aus(dateien));
    std::string warum;
    ASSERT_TRUE(dazu.add_file(warum)) << warum;
    ASSERT_TRUE(dazu.add_file(warum)) << warum;
    ASSERT_TRUE(dazu.add_file(warum)) << warum;
    EXPECT_EQ(umgeschrieben(dazu, KOPF + a + "2026-12-04 09:0", 5), KOPF + a + b + c);
    ASSERT_EQ(dazu.ergebnisse().size(), 3u);
    EXPECT_EQ(dazu.ergebnisse()[0].neu, 1);
    EXPECT_EQ(dazu.ergebnisse()[0].schon_da, 1);
    EXPECT_EQ(dazu.ergebnisse()[0].unlesbar, 1);
    EXPECT_EQ(dazu.ergebnisse()[1].neu, 1);
    EXPECT_EQ(dazu.ergebnisse()[1].schon_da, 2);
    EXPECT_EQ(dazu.ergebnisse()[2].neu + dazu.ergebnisse()[2].schon_da, 0);

    // Into no record yet: it is made.
    std::vector<std::string> eine = {KOPF + a};
    HeftDazu neu(aus(eine));
    ASSERT_TRUE(neu.add_file(warum));
    EXPECT_TRUE(neu.creates());
    EXPECT_EQ(umgeschrieben(neu, "", 1), KOPF + a);

    for (const auto& [file, reason] : {std::pair{std::string("\xef\xbb\xbf" "Datum;Punkte\r\n"), FREMD},
                                      std::pair{std::string(""), "die Datei ist leer, kein Heft von kopfrechnen"}}) {
        std::vector<std::string> falsche = {file};
        HeftDazu refused(aus(falsche));
        EXPECT_FALSE(refused.add_file(warum));
        EXPECT_EQ(warum, reason);
    }
    std::vector<std::string> keine;
    HeftDazu missing(aus(keine));
    EXPECT_FALSE(missing.add_file(warum));
    EXPECT_EQ(warum, "fehlt");
}

// The rows are read again for the rewrite. A file that changes after it
// was checked, before the rewrite reads it, is taken as it is then, but
// for one that has other lines (rows cut, added, unreadable, or gone); one
// that changes while the rewrite reads it fails it. Nothing is written
// where it fails.
TEST(HeftDazu, AFileThatChangesMeanwhileFailsTheRewrite)
{
    const std::string a = row("2026-12-01 09:00:00", "Lea", "3 x 7", 21, 21);
    const std::string b = row("2026-12-02 09:00:00", "Lea", "6 x 7", 42, 40);
    const std::string b2 = row("2026-12-02 09:00:00", "Lea", "6 x 7", 42, 42);
    struct Case {
        std::string danach;
        bool vorher_gut; // changed before the rewrite: taken as it is then
    } cases[] = {
        {KOPF + a + b2, true},
        {KOPF + a, false},
        {KOPF + a + b + b, false},
        {KOPF + a + b + "eine Notiz\r\n", false},
        {"", false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> dateien = {KOPF + a + b};
        HeftDazu vorher(aus(dateien));
        std::string warum;
        ASSERT_TRUE(vorher.add_file(warum));
        dateien[0] = c.danach;
        EXPECT_EQ(umgeschrieben(vorher, KOPF, 3), c.vorher_gut ? KOPF + a + b2 : "REFUSED: " + std::string(
            c.danach.empty() ? "die Datei ist leer, kein Heft von kopfrechnen"
                             : "eine der Dateien hat sich beim \u00dcbernehmen ge\u00e4ndert")) << c.danach;

        dateien[0] = KOPF + a + b;
        HeftDazu waehrend(aus(dateien));
        ASSERT_TRUE(waehrend.add_file(warum));
        ASSERT_TRUE(waehrend.begin(warum));
        dateien[0] = c.danach;
        std::string out;
        waehrend.piece(KOPF, out);
        EXPECT_FALSE(waehrend.end(out, warum)) << c.danach;
        EXPECT_FALSE(warum.empty());
    }
}

// Many rows: each new one once, in the files' order, those in the record
// or twice among the files counted as there already; the new file handed
// on in pieces through `flush`, never whole.
TEST(HeftDazu, ManyRowsInTheirOrderHandedOnInPieces)
{
    std::string record = KOPF, first = KOPF, second = KOPF, want_first, want_second;
    for (int n = 0; n < 30000; ++n) {
        char zeit[32];
        std::snprintf(zeit, sizeof zeit, "2026-12-%02d %02d:%02d:%02d", 1 + n / 3600 % 28, n / 60 % 60, n % 60, n % 13);
        std::string r = row(zeit, n % 3 ? "Lea" : "Tom", "3 x 7", 21, 21 - n % 2);
        if (n % 4 == 0)
            record += r;
        (n % 2 ? second : first) += r;
        if (n % 5 == 0)
            second += r; // twice among the files, or in the same one
        if (n % 4 != 0)
            (n % 2 ? want_second : want_first) += r;
    }
    std::vector<std::string> dateien = {first, second};
    HeftDazu dazu(aus(dateien));
    std::string warum;
    ASSERT_TRUE(dazu.add_file(warum));
    ASSERT_TRUE(dazu.add_file(warum));
    std::string out, written;
    std::size_t groesste = 0;
    dazu.flush = [&](std::string& neu) {
        groesste = std::max(groesste, neu.size());
        written += neu;
        neu.clear();
    };
    ASSERT_TRUE(dazu.begin(warum)) << warum;
    dazu.piece(record, out);
    written += out;
    out.clear();
    ASSERT_TRUE(dazu.end(out, warum)) << warum;
    written += out;
    EXPECT_TRUE(written == record + want_first + want_second); // (too long to show)
    EXPECT_LT(groesste, std::size_t{1} << 17);
    int neu = dazu.ergebnisse()[0].neu + dazu.ergebnisse()[1].neu;
    int schon = dazu.ergebnisse()[0].schon_da + dazu.ergebnisse()[1].schon_da;
    EXPECT_EQ(neu, 30000 - 7500);
    EXPECT_EQ(schon, 7500 + 6000);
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
