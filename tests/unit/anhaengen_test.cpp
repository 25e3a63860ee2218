// The append that every platform's file goes through, against files in
// memory: a row after a row cut short starts a line of its own, a foreign
// file is never written to, and a read, a write (a full disk), a sync or
// a cut that fails leaves the file as it was, with the reason.
#include "heft_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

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

} // namespace
