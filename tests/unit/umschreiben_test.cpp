// The record made anew, piece by piece, as every platform's rewrite does:
// without a child's rows among lines that are no rows (--forget), and with
// other devices' rows taken in once (--import), a file changed meanwhile
// failing it.
#include "heft_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(HeftForget, RemovesEveryRowOfTheChildAndKeepsTheOthers)
{
    int removed = 0;
    std::string without = heft_ohne(fixture(), "Lea", removed);
    EXPECT_EQ(removed, 10);
    EXPECT_EQ(without, std::string(HEFT_KOPF) + "2026-12-01 09:00:20;Tom;2026-12-01 09:00:15;;a;1;12 + 5;17;17;ja;6\r\n");
    std::string same = heft_ohne(without, "Ida", removed);
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(same, without);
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

} // namespace
