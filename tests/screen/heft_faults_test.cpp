// The record under the faults a school meets, on real files in a scratch
// folder: a rewrite among lines that are no rows, through a symbolic link,
// of a shared file; a FIFO, a folder and a dangling link named as the
// record; a full disk (a small tmpfs, as root); and the records of several
// devices put together with --import.
#include "drill_screen.h"
#include "heft_files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string& HEADER = HEFT_HEADER;

// A row of `name` at day `tag` of December 2026.
std::string row(const std::string& name, int tag, const std::string& uhr, const std::string& aufgabe, int ergebnis,
                int antwort)
{
    char zeit[32];
    std::snprintf(zeit, sizeof zeit, "2026-12-%02d %s", tag, uhr.c_str());
    return std::string(zeit) + ";" + name + ";" + std::string(zeit).substr(0, 11) + "08:00:00;;m;1;" + aufgabe + ";"
           + std::to_string(ergebnis) + ";" + std::to_string(antwort) + ";" + (ergebnis == antwort ? "ja" : "nein")
           + ";2\r\n";
}

Terminal::Options quiet_at(const std::string& record, const std::string& errors)
{
    Terminal::Options o;
    o.env = {"KOPFRECHNEN_HEFT=" + record};
    o.stdout_pipe = true;
    o.stderr_file = errors;
    return o;
}

// --forget removes the child's rows and nothing else: a row with one more
// field (a spreadsheet's column), a teacher's note and a row cut short in
// the middle stay where they were; the file, reached through a symbolic
// link, keeps its permissions and the link stays a link.
TEST(HeftRewrite, KeepsEveryOtherLineThePermissionsAndTheLink)
{
    Scratch scratch;
    const std::string real = scratch.at("klasse.csv"), link = scratch.at("heft.csv");
    const std::string ben1 = row("Ben", 1, "09:00:00", "3 x 7", 21, 21), ida = row("Ida", 1, "09:01:00", "2 x 5", 10, 10);
    const std::string wider = "2026-12-01 09:02:00;Ida;2026-12-01 08:00:00;;m;2;4 x 5;20;20;ja;3;Bemerkung\r\n";
    const std::string note = "Frau Roth: ab hier mit Tabletts\r\n";
    const std::string cut = "2026-12-02 10:00:00;Tom;2026-12-0\r\n";
    const std::string ben2 = row("Ben", 2, "10:01:00", "6 x 7", 42, 40), tom = row("Tom", 2, "10:02:00", "9 x 9", 81, 81);
    write_file(real, HEADER + ben1 + ida + wider + note + cut + ben2 + tom);
    chmod(real.c_str(), 0664);
    fs::create_symlink("klasse.csv", link);

    const std::string errors = scratch.at("stderr.txt");
    Terminal t(with_args({"--forget", "Ben"}), quiet_at(link, errors));
    ASSERT_TRUE(t.wait_exit());
    EXPECT_EQ(t.exit_status(), 0) << contents(errors);
    EXPECT_NE(t.bytes().find("Aus dem Heft entfernt: 2 Zeilen von Ben."), std::string::npos) << t.bytes();
    EXPECT_EQ(contents(real), HEADER + ida + wider + note + cut + tom);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "klasse.csv");
    struct stat st;
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    // Nothing of the rewrite is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.dir), fs::directory_iterator()), 3);
}

// A FIFO, a folder and a dangling link are no record: --report says why at
// once with status 1 (never waiting on the FIFO), --forget changes nothing,
// and a drill plays its series, names the reason in the next menu and
// after the farewell.
TEST(HeftRewrite, OnlyARegularFileIsARecord)
{
    Scratch scratch;
    const std::string fifo = scratch.at("fifo.csv"), folder = scratch.at("ordner"), dangling = scratch.at("weg.csv");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(folder);
    fs::create_symlink(scratch.at("gibt-es-nicht.csv"), dangling);
    struct Case {
        std::string path, reason;
    } cases[] = {
        {fifo, "das ist keine gew\u00f6hnliche Datei (eine FIFO, ein Ger\u00e4t oder ein Socket)"},
        {folder, "das ist ein Ordner, keine Datei"},
        {dangling, "der symbolische Verweis zeigt auf keine Datei"},
    };
    const std::string errors = scratch.at("stderr.txt");
    for (const Case& c : cases) {
        for (std::vector<std::string> args : {std::vector<std::string>{"--report", "-l", "Lea"},
                                              std::vector<std::string>{"--report", "--all"},
                                              std::vector<std::string>{"--forget", "Lea"}}) {
            Terminal t(with_args(args), quiet_at(c.path, errors));
            ASSERT_TRUE(t.wait_exit(5000)) << c.path << " " << args[0];
            EXPECT_EQ(t.exit_status(), 1) << c.path << " " << args[0];
            EXPECT_NE(contents(errors).find(c.reason), std::string::npos) << contents(errors);
        }
        Terminal::Options o;
        o.env = {"KOPFRECHNEN_HEFT=" + c.path};
        o.stderr_file = errors;
        Terminal t(with_args({"-l", "Lea", "--mistakes"}), o);
        ASSERT_NO_FATAL_FAILURE(wait_menu(t));
        EXPECT_EQ(t.row(9), "Keine offenen Fehler") << t.dump();
        t.send("a");
        answer_series(t, 10);
        ASSERT_TRUE(t.wait_text(14, 10, "deine Bewertung: 6")) << t.dump();
        t.send(" ");
        ASSERT_NO_FATAL_FAILURE(wait_menu(t));
        std::string named = t.row(9) + " " + t.row(10);
        EXPECT_EQ(named.rfind("Heft nicht gespeichert: ", 0), 0u) << t.dump();
        EXPECT_NE(named.find(c.reason.substr(0, 20)), std::string::npos) << t.dump();
        t.send("e");
        ASSERT_TRUE(t.wait_exit());
        EXPECT_EQ(t.exit_status(), 0);
        EXPECT_EQ(contents(errors), "kopfrechnen: Das Heft " + c.path + " konnte nicht geschrieben werden: " + c.reason
                                        + "\n");
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_directory(folder) && fs::is_empty(folder));
    EXPECT_FALSE(fs::exists(scratch.at("gibt-es-nicht.csv")));
}

// A full disk: the row that meets the end of the space is cut off again,
// never left in part; the next menu says so in German, the drill runs on;
// once there is room again, the next row starts on a line of its own.
// Needs a tmpfs of its own, so root.
TEST(HeftRewrite, AFullDiskLeavesNoPartOfARow)
{
    Scratch scratch;
    SmallDisk small(scratch.at("disk"));
    if (!small.warum.empty())
        GTEST_SKIP() << small.warum;
    const std::string& disk = small.at;
    // The record fills its first page but for a few bytes, a filler the
    // other: the next row meets the end of the disk in its middle.
    const std::string record = disk + "/heft.csv", filler = disk + "/filler";
    std::string rows = HEADER;
    while (rows.size() < 4096 - 100)
        rows += row("Ida", 1, "09:00:00", "2 x 5", 10, 10);
    write_file(record, rows);
    {
        std::ofstream fill(filler, std::ios::binary);
        std::string page(4096, 'x');
        fill << page << page;
    }
    ASSERT_LT(fs::file_size(filler), 8192u) << "the filler should have met the end of the disk";
    const std::string errors = scratch.at("stderr.txt");
    Terminal::Options o;
    o.env = {"KOPFRECHNEN_HEFT=" + record};
    o.stderr_file = errors;
    Terminal t(with_args({"-l", "Lea"}), o);
    ASSERT_NO_FATAL_FAILURE(wait_menu(t));
    t.send("a");
    answer_series(t, 10);
    ASSERT_TRUE(t.wait_text(14, 10, "deine Bewertung: 6")) << t.dump();
    t.send(" ");
    ASSERT_NO_FATAL_FAILURE(wait_menu(t));
    EXPECT_EQ(t.row(9), "Heft nicht gespeichert: kein Platz mehr auf dem Datentr\u00e4ger") << t.dump();
    std::string kept = contents(record);
    ASSERT_GE(kept.size(), rows.size());
    EXPECT_EQ(kept.substr(0, rows.size()), rows);
    EXPECT_EQ(kept.size() >= 2 ? kept.substr(kept.size() - 2) : "", "\r\n") << "a part row at the end";
    // Room again: the rows of the next series are whole, each on its line.
    fs::remove(filler);
    t.send("m");
    answer_series(t, 10);
    ASSERT_TRUE(t.wait_text(14, 10, "deine Bewertung: 6")) << t.dump();
    t.send(" ");
    ASSERT_NO_FATAL_FAILURE(wait_menu(t));
    EXPECT_EQ(t.row(9), "") << t.dump();
    t.send("e");
    ASSERT_TRUE(t.wait_exit());
    EXPECT_EQ(contents(errors), "kopfrechnen: Das Heft " + record
                                    + " konnte nicht geschrieben werden: kein Platz mehr auf dem Datentr\u00e4ger\n");
    std::string after = contents(record);
    EXPECT_EQ(after.substr(0, kept.size()), kept);
    std::istringstream lines(after.substr(kept.size()));
    int whole = 0;
    for (std::string line; std::getline(lines, line); ++whole) {
        EXPECT_NE(line.find(";Lea;"), std::string::npos) << line;
        EXPECT_EQ(line.back(), '\r') << line;
    }
    EXPECT_EQ(whole, 10);
}

// Twenty drills appending at once, each ending every row it writes on a
// line of its own: whole rows, never an empty line, where rows cross the
// file's pages (4096 bytes) as they do many times here.
TEST(HeftRewrite, TwentyDrillsAtOnceLeaveWholeRowsAndNoEmptyLine)
{
    Scratch scratch;
    const std::string record = scratch.at("heft.csv");
    // The record starts with a last row cut short, which the first append
    // ends; the others must not end it again.
    std::string start = HEADER + row("Ida", 1, "09:00:00", "2 x 5", 10, 10) + "2026-12-01 09:0";
    write_file(record, start);
    std::string three_series;
    for (int n = 0; n < 3; ++n) {
        three_series += "m";
        for (int k = 1; k <= 10; ++k)
            three_series += std::to_string(k) + "\n";
        three_series += " ";
    }
    three_series += "e";
    std::vector<std::unique_ptr<Terminal>> drills;
    for (int n = 0; n < 20; ++n) {
        Terminal::Options o;
        o.env = {"KOPFRECHNEN_HEFT=" + record};
        o.stdin_bytes = &three_series;
        o.stdout_pipe = true;
        o.stderr_file = "/dev/null";
        drills.push_back(std::make_unique<Terminal>(with_args({"-l", "Kind " + std::to_string(n)}), o));
    }
    for (auto& t : drills)
        ASSERT_TRUE(t->wait_exit(60000));
    const std::string file = contents(record);
    EXPECT_EQ(file.find("\r\n\r\n"), std::string::npos) << "an empty line";
    ASSERT_EQ(file.substr(start.size(), 2), "\r\n") << "the row cut short ended once";
    std::istringstream lines(file.substr(start.size() + 2));
    int whole = 0, cut = 0;
    for (std::string line; std::getline(lines, line);) {
        ASSERT_FALSE(line.empty() || line == "\r") << "an empty line";
        ASSERT_EQ(line.back(), '\r') << line;
        std::size_t fields = std::count(line.begin(), line.end(), ';');
        (fields == 10 ? whole : cut) += 1;
    }
    EXPECT_EQ(whole, 20 * 30);
    EXPECT_EQ(cut, 0);
}

// Three devices' records put together: each row once, the same file again
// adds nothing, the open mistakes by the rows' times (a tablet's older
// rows imported after newer ones count where they belong), and a file that
// is no record, or is not there, refused with status 1, nothing changed.
TEST(HeftImport, PutsTheRecordsOfSeveralDevicesTogether)
{
    Scratch scratch;
    const std::string record = scratch.at("heft.csv"), errors = scratch.at("stderr.txt");
    // The class computer: Lea got 6 x 7 wrong on the 3rd.
    const std::string lea_wrong = row("Lea", 3, "09:00:00", "6 x 7", 42, 48);
    write_file(record, HEADER + row("Lea", 1, "09:00:00", "2 x 5", 10, 10) + lea_wrong);
    // Tablet A: Lea's 6 x 7 right on the 2nd (older), and a row the class
    // computer has too. Tablet B: Tom, and 8 x 7 wrong on the 4th (newer).
    // Tablet C: A's rows again, and one of B's.
    const std::string a = scratch.at("a.csv"), b = scratch.at("b.csv"), c = scratch.at("c.csv");
    const std::string tom = row("Tom", 2, "11:00:00", "9 x 9", 81, 81), lea_8x7 = row("Lea", 4, "09:00:00", "8 x 7", 56, 50);
    write_file(a, HEADER + row("Lea", 2, "09:00:00", "6 x 7", 42, 42) + row("Lea", 1, "09:00:00", "2 x 5", 10, 10));
    write_file(b, HEADER + tom + lea_8x7);
    write_file(c, HEADER + row("Lea", 2, "09:00:00", "6 x 7", 42, 42) + tom);

    Terminal t(with_args({"--import", a, b, c}), quiet_at(record, errors));
    ASSERT_TRUE(t.wait_exit());
    EXPECT_EQ(t.exit_status(), 0) << contents(errors);
    for (const std::string& said : {a + ": 1 Zeile \u00fcbernommen, 1 war schon im Heft.",
                                    b + ": 2 Zeilen \u00fcbernommen, 0 waren schon im Heft.",
                                    c + ": 0 Zeilen \u00fcbernommen, 2 waren schon im Heft."})
        EXPECT_NE(t.bytes().find(said), std::string::npos) << said << "\n" << t.bytes();
    const std::string together = contents(record);
    EXPECT_EQ(std::count(together.begin(), together.end(), '\n'), 1 + 5);

    // The same file again adds nothing.
    Terminal again(with_args({"--import", b}), quiet_at(record, errors));
    ASSERT_TRUE(again.wait_exit());
    EXPECT_EQ(again.exit_status(), 0);
    EXPECT_NE(again.bytes().find(b + ": 0 Zeilen \u00fcbernommen, 2 waren schon im Heft."), std::string::npos)
        << again.bytes();
    EXPECT_EQ(contents(record), together);

    // By the times: 6 x 7 was last tried on the 3rd, wrong (the tablet's
    // right answer of the 2nd is older), 8 x 7 on the 4th: two open, the
    // latest first.
    Terminal report(with_args({"--report", "-l", "Lea"}), quiet_at(record, errors));
    ASSERT_TRUE(report.wait_exit());
    std::string text = report.bytes();
    std::size_t first = text.find("8 x 7 = 56"), second = text.find("6 x 7 = 42");
    EXPECT_TRUE(first != std::string::npos && second != std::string::npos && first < second) << text;
    Terminal all(with_args({"--report", "--all"}), quiet_at(record, errors));
    ASSERT_TRUE(all.wait_exit());
    EXPECT_NE(all.bytes().find("Tom"), std::string::npos) << all.bytes();

    // A file that is no record, or is not there: refused, nothing changed.
    const std::string foreign = scratch.at("noten.csv");
    write_file(foreign, "\xef\xbb\xbf" "Datum;Punkte\r\n2026-12-01;17\r\n");
    for (const std::string& bad : {foreign, scratch.at("fehlt.csv")}) {
        Terminal refused(with_args({"--import", a, bad}), quiet_at(record, errors));
        ASSERT_TRUE(refused.wait_exit());
        EXPECT_EQ(refused.exit_status(), 1);
        EXPECT_NE(contents(errors).find("kopfrechnen: " + bad + " wird nicht \u00fcbernommen: "), std::string::npos)
            << contents(errors);
        EXPECT_EQ(contents(record), together);
    }
}

} // namespace
