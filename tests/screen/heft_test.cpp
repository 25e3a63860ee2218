// The record on real files in a scratch folder: the rows of a session as a
// child played it, a mistakes series made from them, a last row cut short,
// a file that is not the program's, a folder that cannot be written, two
// drills at once, a drill killed in a series, the report and a child's
// rows removed.
#include "drill_screen.h"
#include "heft_files.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <pwd.h>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string& BOM_AND_HEADER = HEFT_HEADER;

// The lines of the record after its header, each without its "\r\n", and
// each checked to end with it.
std::vector<std::string> rows(const std::string& file)
{
    EXPECT_EQ(file.rfind(BOM_AND_HEADER, 0), 0u) << "the byte-order mark and the header first";
    std::vector<std::string> lines;
    std::size_t at = std::string(BOM_AND_HEADER).size();
    while (at < file.size()) {
        std::size_t end = file.find("\r\n", at);
        EXPECT_NE(end, std::string::npos) << "a row without its line end: " << file.substr(at);
        if (end == std::string::npos)
            break;
        lines.push_back(file.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

std::vector<std::string> fields(const std::string& row)
{
    std::vector<std::string> f;
    std::stringstream s(row);
    for (std::string field; std::getline(s, field, ';');)
        f.push_back(field);
    if (!row.empty() && row.back() == ';')
        f.push_back("");
    return f;
}

Terminal::Options heft_at(const std::string& path)
{
    Terminal::Options options;
    options.env = {"KOPFRECHNEN_HEFT=" + path};
    return options;
}

const std::regex TIME("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d");

// A series played as a child plays it, answers right and wrong, each row
// written as it is judged, read back field by field; then a mistakes
// series made of the wrong ones, the latest first.
TEST(HeftSession, EveryJudgedAnswerIsARowAndTheMistakesComeBack)
{
    Scratch scratch;
    Terminal t(with_args({"--learner", "Zo\u00eb", "--tasks", "a20o,m2.5.10"}), heft_at(scratch.heft()));
    wait_menu(t);
    t.send("m");
    const bool right[] = {true, false, true, true, false, true, false, true, true, true};
    std::vector<Task> tasks;
    std::vector<int> answers;
    for (int k = 1; k <= 10; ++k) {
        Task task = wait_task(t, k);
        int answer = right[k - 1] ? task.answer() : task.answer() + 1;
        if (k == 5)
            answer = -3; // a negative answer is recorded as read
        t.send(std::to_string(answer) + "\r");
        ASSERT_TRUE(t.wait_text(k, right[k - 1] ? 30 : 55, right[k - 1] ? "sehr gut" : "falsch")) << t.dump();
        // Written when judged: the row is there before the next task.
        ASSERT_EQ(rows(contents(scratch.heft())).size(), static_cast<std::size_t>(k));
        tasks.push_back(task);
        answers.push_back(answer);
    }
    std::vector<std::string> written = rows(contents(scratch.heft()));
    std::string series;
    for (int k = 1; k <= 10; ++k) {
        std::vector<std::string> f = fields(written[k - 1]);
        ASSERT_EQ(f.size(), 11u) << written[k - 1];
        const Task& task = tasks[k - 1];
        EXPECT_TRUE(std::regex_match(f[0], TIME)) << f[0];
        EXPECT_EQ(f[1], "Zo\u00eb");
        EXPECT_TRUE(std::regex_match(f[2], TIME)) << f[2];
        EXPECT_LE(f[2], f[0]) << "the series starts before its answers";
        if (k == 1)
            series = f[2];
        EXPECT_EQ(f[2], series) << "one series, one name";
        EXPECT_EQ(f[3], "a20o,m2.5.10");
        EXPECT_EQ(f[4], "m");
        EXPECT_EQ(f[5], std::to_string(k));
        EXPECT_EQ(f[6], std::to_string(task.first) + " x " + std::to_string(task.second));
        EXPECT_EQ(f[7], std::to_string(task.answer()));
        EXPECT_EQ(f[8], std::to_string(answers[k - 1]));
        EXPECT_EQ(f[9], right[k - 1] ? "ja" : "nein");
        EXPECT_GE(std::stoi(f[10]), 0);
        EXPECT_LE(std::stoi(f[10]), 10);
    }
    t.send(" ");
    wait_menu(t);
    t.send("e");
    ASSERT_TRUE(t.wait_exit());
    EXPECT_EQ(t.exit_status(), 0);

    // The mistakes: tasks 7, 5 and 2, the latest first, then tasks of
    // their operation to ten; a mistake answered right is no longer open.
    Terminal again(with_args({"-l", "Zo\u00eb", "--mistakes"}), heft_at(scratch.heft()));
    for (int k = 1; k <= 10; ++k) {
        Task task = wait_task(again, k);
        if (k <= 3) {
            const Task& before = tasks[k == 1 ? 6 : k == 2 ? 4 : 1];
            EXPECT_EQ(task.first, before.first) << again.dump();
            EXPECT_EQ(task.second, before.second);
        }
        EXPECT_EQ(task.op, 'x');
        again.send(std::to_string(task.answer() + (k == 2 ? 1 : 0)) + "\r");
        ASSERT_TRUE(again.wait_text(k, k == 2 ? 55 : 30, k == 2 ? "falsch" : "sehr gut")) << again.dump();
        if (k == 2) {
            // The right answer shown, and typed once: no row of its own.
            ASSERT_TRUE(again.wait_text(k, 30, "richtig: " + std::to_string(task.answer()))) << again.dump();
            again.send(std::to_string(task.answer()) + "\r");
        }
    }
    written = rows(contents(scratch.heft()));
    ASSERT_EQ(written.size(), 20u);
    EXPECT_EQ(fields(written[10])[4], "f");
    EXPECT_EQ(fields(written[10])[3], "") << "no set this time";
    ASSERT_TRUE(again.wait_text(25, 35, "Taste druecken"));
    again.send(" ");
    wait_menu(again);
    again.send("e");
    ASSERT_TRUE(again.wait_exit());

    // Now only task 5's mistake is open.
    Terminal third(with_args({"-l", "Zo\u00eb", "--mistakes", "--no-record"}), heft_at(scratch.heft()));
    Task task = wait_task(third, 1);
    EXPECT_EQ(task.first, tasks[4].first);
    EXPECT_EQ(task.second, tasks[4].second);
    third.send("\x04");
    ASSERT_TRUE(third.wait_exit());
    EXPECT_EQ(rows(contents(scratch.heft())).size(), 20u) << "--no-record writes nothing";

    // Another child has no open mistakes: the first menu says so.
    Terminal other(with_args({"-l", "Ida", "--mistakes"}), heft_at(scratch.heft()));
    wait_menu(other);
    EXPECT_EQ(other.row(9), "Keine offenen Fehler");
    other.send("e");
    ASSERT_TRUE(other.wait_exit());
}

// In a practice series a wrong answer shows the right one where "sehr
// gut" would stand; the child types it once (a wrong copy is erased and
// asked again) and only then comes the next task. The copy is no try: one
// row for the task, the rating counts it wrong. A plain set's series shows
// nothing of it.
TEST(HeftPractice, AWrongAnswerShowsTheRightOneTypedOnceAndNoRowOfItsOwn)
{
    Scratch scratch;
    Terminal t(with_args({"-l", "Lea", "--practice", "-t", "m3"}), heft_at(scratch.heft()));
    wait_menu(t);
    t.send("m");
    for (int k = 1; k <= 10; ++k) {
        Task task = wait_task(t, k);
        const std::string right = std::to_string(task.answer());
        if (k != 4) {
            t.send(right + "\r");
            ASSERT_TRUE(t.wait_text(k, 30, "sehr gut")) << t.dump();
            continue;
        }
        t.send(std::to_string(task.answer() + 1) + "\r");
        ASSERT_TRUE(t.wait_text(k, 55, "falsch")) << t.dump();
        ASSERT_TRUE(t.wait_text(k, 30, "richtig: " + right)) << t.dump();
        // The wrong answer taken away, the cursor where it is typed.
        ASSERT_TRUE(t.wait_cursor(k, 23)) << t.dump();
        EXPECT_EQ(t.text(k, 22, 7), "       ");
        // A wrong copy: erased and asked again (the erase written a
        // second time).
        const std::string erase = "\x1b[" + std::to_string(k) + ";22H       ";
        const std::size_t erased = count(t.bytes(), erase);
        t.send(std::to_string(task.answer() + 2) + "\r");
        ASSERT_TRUE(t.wait_until([&] {
            return count(t.bytes(), erase) == erased + 1 && t.cursor_row() == k && t.cursor_col() == 23
                   && t.text(k, 22, 7) == "       ";
        })) << t.dump();
        // The right copy: shown again right-aligned, and the next task.
        t.send(right + "\r");
        ASSERT_TRUE(t.wait_until([&] {
            return t.cursor_row() == k + 1 && t.cursor_col() == 23
                   && t.text(k, 26 - static_cast<int>(right.size()), static_cast<int>(right.size())) == right;
        })) << t.dump();
        EXPECT_EQ(t.text(k, 55, 6), "falsch");
    }
    ASSERT_TRUE(t.wait_text(16, 10, "9 richtig    1 falsch")) << t.dump();
    t.send(" ");
    wait_menu(t);
    t.send("e");
    ASSERT_TRUE(t.wait_exit());
    std::vector<std::string> written = rows(contents(scratch.heft()));
    ASSERT_EQ(written.size(), 10u) << "one row a task, the copy none";
    EXPECT_EQ(fields(written[3])[9], "nein");

    // A plain set's series: a wrong answer is only wrong.
    Terminal plain(with_args({"-l", "Lea", "-t", "m3", "--no-record"}), heft_at(scratch.heft()));
    wait_menu(plain);
    plain.send("m");
    Task task = wait_task(plain, 1);
    plain.send(std::to_string(task.answer() + 1) + "\r");
    ASSERT_TRUE(plain.wait_text(1, 55, "falsch")) << plain.dump();
    wait_task(plain, 2);
    EXPECT_EQ(plain.text(1, 30, 8), "        ");
    plain.send("\x04");
    ASSERT_TRUE(plain.wait_exit());
}

// Where the record is: KOPFRECHNEN_HEFT, else under XDG_DATA_HOME, else
// under ~/.local/share; the child is the login name without --learner.
TEST(HeftSession, TheFileIsWhereTheUserKeepsDataAndTheChildIsTheLoginName)
{
    Scratch scratch;
    const std::string login = getpwuid(getuid())->pw_name;
    struct Place {
        std::vector<std::string> env;
        fs::path file;
    } places[] = {
        {{"XDG_DATA_HOME=" + scratch.dir.string()}, scratch.dir / "kopfrechnen" / "heft.csv"},
        {{"XDG_DATA_HOME=", "HOME=" + scratch.dir.string()}, scratch.dir / ".local" / "share" / "kopfrechnen" / "heft.csv"},
    };
    for (const Place& place : places) {
        std::string input = "a1\n\x04";
        Terminal::Options options;
        options.env = place.env;
        options.stdin_bytes = &input;
        Terminal t(program(), options);
        ASSERT_TRUE(t.wait_exit());
        std::vector<std::string> written = rows(contents(place.file.string()));
        ASSERT_EQ(written.size(), 1u) << place.file;
        EXPECT_EQ(fields(written[0])[1], login);
        EXPECT_EQ(fs::status(place.file.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all)
            << "the folder is the user's own";
    }
}

// A last row cut short (power lost mid-write) stays as it is and does not
// spoil the rows before it; the next row starts on a line of its own.
TEST(HeftFile, ALastRowCutShortIsSkippedAndTheNextStartsALineOfItsOwn)
{
    Scratch scratch;
    const std::string kept = "2026-12-01 09:00:05;Lea;2026-12-01 09:00:00;;m;1;2 x 5;10;10;ja;5\r\n";
    const std::string cut = "2026-12-01 09:00:09;Lea;2026-12-01 09:00:00;;m;2;7 x";
    write_file(scratch.heft(), BOM_AND_HEADER + kept + cut);
    std::string input = "m1\n\x04";
    Terminal::Options options = heft_at(scratch.heft());
    options.stdin_bytes = &input;
    Terminal t(with_args({"-l", "Lea"}), options);
    ASSERT_TRUE(t.wait_exit());
    std::string file = contents(scratch.heft());
    ASSERT_EQ(file.rfind(BOM_AND_HEADER + kept + cut + "\r\n", 0), 0u) << file;
    std::vector<std::string> written = rows(file);
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(fields(written[2])[8], "1");

    // The report reads the two whole rows.
    Terminal::Options quiet = heft_at(scratch.heft());
    quiet.stdout_pipe = true;
    Terminal report(with_args({"--report", "-l", "Lea"}), quiet);
    ASSERT_TRUE(report.wait_exit());
    EXPECT_EQ(report.exit_status(), 0);
    EXPECT_NE(report.bytes().find("2 Serien, 2 Aufgaben, "), std::string::npos) << report.bytes();
}

// A file that is not the program's own (another header) or a folder that
// cannot be written: the drill runs on as always, and says so once, after
// the farewell, with the path and the reason; the file is untouched.
TEST(HeftFile, AFileItCannotWriteLeavesTheDrillAsItIsAndIsToldOnce)
{
    Scratch scratch;
    const std::string foreign = "\xef\xbb\xbf" "Datum;Punkte\r\n2026-12-01;17\r\n";
    const fs::path locked = scratch.dir / "locked";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms(0555));
    struct Case {
        std::string path;
        std::string reason;
        bool not_as_root; // so that the folder's permissions hold
    } cases[] = {
        {scratch.heft(),
         "die Datei ist nicht das Heft von kopfrechnen (ihre 1. Spalte hei\u00dft \u201eDatum\u201c, im Heft \u201eZeit\u201c)",
         false},
        {(locked / "heft.csv").string(), "keine Berechtigung", true},
        {(locked / "neu" / "heft.csv").string(), "keine Berechtigung", true},
    };
    write_file(scratch.heft(), foreign);
    for (const Case& c : cases) {
        const std::string errors = (scratch.dir / "stderr.txt").string();
        Terminal::Options options = heft_at(c.path);
        options.stderr_file = errors;
        options.not_as_root = c.not_as_root;
        Terminal t(with_args({"-l", "Lea"}), options);
        wait_menu(t);
        t.send("a");
        answer_series(t, 10);
        ASSERT_TRUE(t.wait_text(14, 10, "deine Bewertung: 6")) << t.dump();
        t.send(" ");
        wait_menu(t);
        t.send("e");
        ASSERT_TRUE(t.wait_exit());
        EXPECT_EQ(t.exit_status(), 0);
        EXPECT_EQ(contents(errors), "kopfrechnen: Das Heft " + c.path + " konnte nicht geschrieben werden: " + c.reason + "\n");
        EXPECT_FALSE(fs::exists(locked / "heft.csv"));
    }
    EXPECT_EQ(contents(scratch.heft()), foreign);
}

// Two drills at once on one file, from its very start: whole rows, the
// header once, nothing lost.
TEST(HeftFile, TwoDrillsAtOnceInterleaveWholeRows)
{
    Scratch scratch;
    std::string five_series;
    for (int n = 0; n < 5; ++n) {
        five_series += "a";
        for (int k = 1; k <= 10; ++k)
            five_series += std::to_string(k) + "\n";
        five_series += " ";
    }
    five_series += "e";
    Terminal::Options options = heft_at(scratch.heft());
    options.stdin_bytes = &five_series;
    options.stdout_pipe = true;
    Terminal lea(with_args({"-l", "Lea"}), options);
    Terminal tom(with_args({"-l", "Tom"}), options);
    ASSERT_TRUE(lea.wait_exit(20000));
    ASSERT_TRUE(tom.wait_exit(20000));
    std::string file = contents(scratch.heft());
    EXPECT_EQ(count(file, "Zeit;Name"), 1u);
    std::vector<std::string> written = rows(file);
    ASSERT_EQ(written.size(), 100u);
    int of_lea = 0;
    for (const std::string& row : written) {
        std::vector<std::string> f = fields(row);
        ASSERT_EQ(f.size(), 11u) << row;
        ASSERT_TRUE(f[1] == "Lea" || f[1] == "Tom") << row;
        of_lea += f[1] == "Lea";
    }
    EXPECT_EQ(of_lea, 50);
}

// A drill ended in a series, by Ctrl-C or killed outright: every answer
// judged so far is in the file, on the disk.
TEST(HeftFile, ADrillEndedInASeriesKeepsEveryAnswerSoFar)
{
    for (int sig : {SIGINT, SIGKILL}) {
        Scratch scratch;
        Terminal t(with_args({"-l", "Lea"}), heft_at(scratch.heft()));
        wait_menu(t);
        t.send("s");
        for (int k = 1; k <= 3; ++k) {
            Task task = wait_task(t, k);
            t.send(std::to_string(task.answer()) + "\r");
        }
        wait_task(t, 4);
        if (sig == SIGINT)
            t.send("\x03");
        else
            kill(t.pid(), SIGKILL);
        ASSERT_TRUE(t.wait_exit());
        EXPECT_EQ(t.term_signal(), sig);
        std::vector<std::string> written = rows(contents(scratch.heft()));
        ASSERT_EQ(written.size(), 3u);
        EXPECT_EQ(fields(written[2])[5], "3");
    }
}

// --report on a terminal and on a pipe, --report --all, and --forget,
// which leaves the other children's rows as they were and no file beside.
TEST(HeftReportAndForget, PrintTheRecordAndRemoveAChild)
{
    Scratch scratch;
    std::string lea = "2026-12-01 09:00:05;Lea;2026-12-01 09:00:00;;m;1;7 x 8;56;54;nein;5\r\n";
    std::string tom = "2026-12-01 09:00:20;Tom;2026-12-01 09:00:15;;a;1;12 + 5;17;17;ja;6\r\n";
    write_file(scratch.heft(), BOM_AND_HEADER + lea + tom + lea);

    Terminal::Options tall = heft_at(scratch.heft());
    tall.rows = 50;
    Terminal on_terminal(with_args({"--report", "--learner=Lea"}), tall);
    ASSERT_TRUE(on_terminal.wait_exit());
    EXPECT_EQ(on_terminal.exit_status(), 0);
    EXPECT_EQ(on_terminal.row(1), "Heft von Lea");
    EXPECT_EQ(on_terminal.row(2), "1 Serie, 2 Aufgaben, 0 richtig (0 %), 1 Fehler offen");
    EXPECT_NE(on_terminal.bytes().find("\x1b[31m"), std::string::npos) << "colours on a terminal";
    EXPECT_EQ(on_terminal.bytes().find("\x1b[H"), std::string::npos) << "never a full screen";

    Terminal::Options piped = heft_at(scratch.heft());
    piped.stdout_pipe = true;
    Terminal all(with_args({"--report", "--all"}), piped);
    ASSERT_TRUE(all.wait_exit());
    EXPECT_EQ(all.bytes().find('\x1b'), std::string::npos) << "no colours on a pipe";
    EXPECT_NE(all.bytes().find("Lea                       1     0 %  01.12.2026       1"), std::string::npos) << all.bytes();
    EXPECT_NE(all.bytes().find("Tom                       1   100 %  01.12.2026       0"), std::string::npos);

    Terminal forget(with_args({"--forget", "Lea"}), piped);
    ASSERT_TRUE(forget.wait_exit());
    EXPECT_EQ(forget.exit_status(), 0);
    EXPECT_EQ(forget.bytes(), "Aus dem Heft entfernt: 2 Zeilen von Lea.\n");
    EXPECT_EQ(contents(scratch.heft()), BOM_AND_HEADER + tom);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(scratch.dir))
        ++files;
    EXPECT_EQ(files, 1u) << "no new file left beside the record";

    // A file that is not the program's own is neither reported nor changed.
    const std::string foreign = "Datum;Punkte\r\n";
    write_file(scratch.heft(), foreign);
    for (const char* option : {"--report", "--forget=Tom"}) {
        Terminal::Options options = heft_at(scratch.heft());
        options.stderr_file = (scratch.dir / "stderr.txt").string();
        Terminal t(with_args({option}), options);
        ASSERT_TRUE(t.wait_exit());
        EXPECT_EQ(t.exit_status(), 1) << option;
        EXPECT_NE(contents(options.stderr_file).find("ist nicht das Heft von kopfrechnen"), std::string::npos);
    }
    EXPECT_EQ(contents(scratch.heft()), foreign);
}

// A record saved again by a spreadsheet, without its byte-order mark, is
// the program's own for every reader: the drill appends to it, the report
// and the overview read it, --import takes it in, --forget rewrites it
// (with the mark again). A file whose header really differs says which
// column differs.
TEST(HeftFile, ARecordWithoutItsByteOrderMarkIsTheProgramsOwn)
{
    Scratch scratch;
    const std::string header = BOM_AND_HEADER.substr(3);
    const std::string lea = "2026-12-01 09:00:05;Lea;2026-12-01 09:00:00;;m;1;7 x 8;56;54;nein;5\r\n";
    const std::string tom = "2026-12-01 09:00:20;Tom;2026-12-01 09:00:15;;a;1;12 + 5;17;17;ja;6\r\n";
    write_file(scratch.heft(), header + lea);
    Terminal::Options piped = heft_at(scratch.heft());
    piped.stdout_pipe = true;
    piped.stderr_file = (scratch.dir / "stderr.txt").string();
    auto run = [&](std::vector<std::string> args) {
        Terminal t(with_args(std::move(args)), piped);
        EXPECT_TRUE(t.wait_exit());
        EXPECT_EQ(t.exit_status(), 0) << contents(piped.stderr_file);
        return t.bytes();
    };
    EXPECT_NE(run({"--report", "-l", "Lea"}).find("1 Serie, 1 Aufgabe, 0 richtig (0 %), 1 Fehler offen"), std::string::npos);
    EXPECT_NE(run({"--report", "--all"}).find("Lea "), std::string::npos);

    // The drill appends its rows to it.
    Terminal drill(with_args({"-l", "Ida"}), heft_at(scratch.heft()));
    wait_menu(drill);
    drill.send("a");
    Task task = wait_task(drill, 1);
    drill.send(std::to_string(task.answer()) + "\r");
    ASSERT_TRUE(drill.wait_text(1, 30, "sehr gut")) << drill.dump();
    drill.send("\x04");
    ASSERT_TRUE(drill.wait_exit());
    EXPECT_EQ(contents(scratch.heft()).rfind(header + lea, 0), 0u);
    EXPECT_NE(contents(scratch.heft()).find(";Ida;"), std::string::npos);

    // Taken in from another file without its mark, and rewritten.
    write_file(scratch.at("tablet.csv"), header + tom);
    EXPECT_EQ(run({"--import", scratch.at("tablet.csv")}),
              scratch.at("tablet.csv") + ": 1 Zeile \u00fcbernommen, 0 waren schon im Heft.\nHeft: " + scratch.heft() + "\n");
    EXPECT_EQ(contents(scratch.heft()).rfind(BOM_AND_HEADER + lea, 0), 0u) << "the mark is back";
    EXPECT_NE(contents(scratch.heft()).find(tom), std::string::npos);
    EXPECT_EQ(run({"--forget", "Tom"}), "Aus dem Heft entfernt: 1 Zeile von Tom.\n");
    EXPECT_EQ(contents(scratch.heft()).find(";Tom;"), std::string::npos);

    // A header that really differs names its column.
    struct Fremd {
        std::string header;
        const char* warum;
    } fremde[] = {
        {"Zeit;Name;Serie;Plan;Taste;Nr;Task;Ergebnis;Antwort;richtig;Sekunden\r\n",
         "(ihre 7. Spalte hei\u00dft \u201eTask\u201c, im Heft \u201eAufgabe\u201c)"},
        {"Zeit;Name;Serie;Plan;Taste;Nr;Aufgabe;Ergebnis;Antwort;richtig\r\n",
         "(ihr fehlt die 11. Spalte \u201eSekunden\u201c)"},
        {"Zeit;Name;Serie;Plan;Taste;Nr;Aufgabe;Ergebnis;Antwort;richtig;Sekunden;Note\r\n",
         "(sie hat eine 12. Spalte \u201eNote\u201c, das Heft hat 11)"},
    };
    for (const Fremd& f : fremde) {
        write_file(scratch.at("fremd.csv"), f.header + tom);
        Terminal t(with_args({"--import", scratch.at("fremd.csv")}), piped);
        ASSERT_TRUE(t.wait_exit());
        EXPECT_EQ(t.exit_status(), 1);
        EXPECT_EQ(contents(piped.stderr_file), "kopfrechnen: " + scratch.at("fremd.csv")
                                                   + " wird nicht \u00fcbernommen: die Datei ist nicht das Heft von kopfrechnen "
                                                   + f.warum + "; das Heft bleibt, wie es war\n");
    }
}

// A name that breaks the rules is refused before any screen.
TEST(HeftNames, AWrongNameIsRefusedWithStatus2)
{
    Scratch scratch;
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--learner", "Lea;Tom"}, "kopfrechnen: Name \u201eLea;Tom\u201c: Ein Name besteht aus Buchstaben, Ziffern, Leerzeichen, - und .; andere Zeichen gehen nicht"},
        {{"-l", "../Lea"}, "kopfrechnen: Name \u201e../Lea\u201c: Ein Name beginnt mit einem Buchstaben oder einer Ziffer"},
        {{"--forget", ""}, "kopfrechnen: Name \u201e\u201c: Der Name ist leer; er hat 1 bis 40 Zeichen"},
        {{"--all"}, "kopfrechnen: --all gibt es nur mit --report oder mit --worksheet und --mistakes oder --practice"},
        {{"--report", "--forget", "Lea"}, "kopfrechnen: --forget geht nicht zusammen mit --report"},
    };
    for (const Case& c : cases) {
        const std::string errors = (scratch.dir / "stderr.txt").string();
        Terminal::Options options = heft_at(scratch.heft());
        options.stderr_file = errors;
        Terminal t(with_args(c.args), options);
        ASSERT_TRUE(t.wait_exit());
        EXPECT_EQ(t.exit_status(), 2);
        EXPECT_EQ(t.bytes(), "");
        EXPECT_EQ(contents(errors), std::string(c.message) + "\nHilfe: kopfrechnen --help\n");
    }
    EXPECT_FALSE(fs::exists(scratch.heft()));
}

} // namespace
