// kopfrechnen.exe, the 64-bit Windows console program, run under wine: a
// whole session from the menu through a series and its rating to the
// farewell. Wine's own console does not carry out the cursor sequence, so
// stdin is a pseudo-terminal (for _getch and the answers) and stdout a pipe,
// whose bytes the emulator renders as the program wrote them. Clear and
// colour commands leave no trace in a pipe and are not looked at.
#include "drill_screen.h"
#include "heft_files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <pwd.h>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace {

// Finds task k in the bytes the program wrote, waiting for it: without the
// clears, the task rows are written over the menu, so they are read from
// the output rather than from the screen.
Task wait_task_written(Terminal& t, int k)
{
    std::string row = std::to_string(k);
    std::regex written("\x1b\\[" + row + ";\\d+H(\\d+)( [-+x:] )\x1b\\[" + row + ";\\d+H(\\d+) = $");
    std::smatch m;
    EXPECT_TRUE(t.wait_until([&] { return std::regex_search(t.bytes(), m, written); }))
        << "task " << k << " not written\n" << t.dump();
    Task task;
    if (!m.empty()) {
        task.first = std::stoi(m[1]);
        task.op = m[2].str()[1];
        task.second = std::stoi(m[3]);
    }
    return task;
}

// How long a first screen may take. scripts/test-windows has shown the
// prefix healthy before the first test, where wine starts the program in
// under a second: a program that shows nothing in this time is at fault,
// and fails in seconds rather than minutes.
const int START_MS = 30000;

// Keeps wine quiet but for the line that names a crash (err:seh), unless
// the environment asks for more (scripts/test-windows sets the same).
void quiet_wine()
{
    setenv("WINEDEBUG", "-all,err+seh", 0);
}

// kopfrechnen.exe under wine with stdout a pipe, at its first menu.
struct PipedSession {
    Terminal t;
    PipedSession() : t(program(), options())
    {
        quiet_wine();
        EXPECT_TRUE(t.wait_text(last_menu_line.row, 25, last_menu_line.text, START_MS)) << t.dump();
        EXPECT_TRUE(t.wait_cursor(7, 49)) << t.dump();
    }
    static Terminal::Options options()
    {
        quiet_wine();
        Terminal::Options o;
        o.stdout_pipe = true;
        return o;
    }
};

const char KEY_ECHO[] = "\x1b[7;49H \b";

// Wine's trace of the console calls, in a scratch folder of its own: the
// program's stderr, with stdout a console.
struct ConsoleTrace {
    std::string dir, file;
    ConsoleTrace()
    {
        char name[] = "/tmp/kopfrechnen-trace-XXXXXX";
        dir = mkdtemp(name) ? name : "/tmp";
        file = dir + "/trace.txt";
    }
    ~ConsoleTrace()
    {
        std::remove(file.c_str());
        rmdir(dir.c_str());
    }
    Terminal::Options options() const
    {
        Terminal::Options o;
        o.env = {"WINEDEBUG=trace+console"};
        o.stderr_file = file;
        return o;
    }
};

TEST(WindowsProgram, RunsASessionUnderWine)
{
    quiet_wine();
    Terminal::Options options;
    options.stdout_pipe = true;
    Terminal t(program(), options);

    ASSERT_TRUE(t.wait_text(last_menu_line.row, 25, last_menu_line.text, START_MS)) << t.dump();
    EXPECT_EQ(t.text(1, 1, 22), "Waehle eine Rechenart:");
    for (const MenuLine& line : menu_lines)
        EXPECT_EQ(t.text(line.row, 25, 24), line.text);

    // An ignored key is echoed, then a series of additions.
    t.send("x");
    ASSERT_TRUE(t.wait_text(7, 49, "x")) << t.dump();
    t.send("a");
    for (int k = 1; k <= 10; ++k) {
        Task task = wait_task_written(t, k);
        ASSERT_EQ(task.op, '+') << t.dump();
        t.send(std::to_string(task.answer()) + "\r");
        ASSERT_TRUE(t.wait_text(k, 30, "sehr gut")) << t.dump();
    }

    ASSERT_TRUE(t.wait_text(25, 35, "Taste druecken")) << t.dump();
    // A pipe gets the C runtime's text mode: every "\n" as "\r\n".
    EXPECT_EQ(count(t.bytes(), "sehr gut\r\n"), 10u);
    EXPECT_EQ(count(t.bytes(), "\n"), count(t.bytes(), "\r\n"));
    EXPECT_EQ(t.text(14, 10, 28), "deine Bewertung: 6     bravo");
    EXPECT_EQ(t.text(16, 10, 22), "10 richtig    0 falsch");
    t.send(" ");

    // The menu again; no clear shows in the pipe, so its options are what
    // stands at row 7 now.
    ASSERT_NO_FATAL_FAILURE(wait_menu(t));
    t.send("e");
    ASSERT_TRUE(t.wait_text(20, 50, "good bye")) << t.dump();
    ASSERT_TRUE(t.wait_exit(30000)) << t.dump();
    EXPECT_TRUE(t.exited_normally());
    EXPECT_EQ(t.exit_status(), 0);
}

// With no console to read keys from, _getch fails: that is the end of input,
// and the program goes to its farewell instead of spinning at the menu.
TEST(WindowsProgram, FailedKeyReadEndsWithFarewell)
{
    quiet_wine();
    std::string nothing;
    Terminal::Options options;
    options.stdout_pipe = true;
    options.stdin_bytes = &nothing;
    // Wine takes its console from stderr when that is a terminal.
    options.stderr_file = "/dev/null";
    Terminal t(program(), options);
    ASSERT_TRUE(t.wait_exit(START_MS)) << t.dump();
    EXPECT_TRUE(t.exited_normally());
    EXPECT_EQ(t.exit_status(), 0);
    EXPECT_EQ(t.text(20, 50, 8), "good bye") << t.dump();
    EXPECT_LT(t.bytes().size(), 4000u);
}

// Wine turns a cursor key from its terminal into the console's key, which
// _getch gives as 0xE0 and the key's code: one key, echoed as a blank. A
// letter of the console's code page (ä, 0x84 in code pages 437 and 850) is
// echoed as it is. (Wine's _getch gives nothing at all for function keys.)
TEST(WindowsKeys, CursorKeysAreOneKeyAndShowABlank)
{
    PipedSession session;
    Terminal& t = session.t;
    struct Case {
        const char* bytes;
        std::string echo;
    };
    for (const Case& key : {Case{"\x1b[A", " "}, Case{"\xc3\xa4", "\x84"}, Case{"\x1b[1;5C", " "}}) {
        t.send("q");
        ASSERT_TRUE(t.wait_until([&] { return t.bytes().size() >= 3 && t.bytes().substr(t.bytes().size() - 3) == " \bq"; }))
            << t.dump();
        size_t from = t.bytes().size();
        t.send(key.bytes);
        ASSERT_TRUE(t.wait_until([&] { return count(t.bytes(), KEY_ECHO, from) == 1; })) << t.dump();
        t.settle(500);
        EXPECT_EQ(t.bytes().substr(from), std::string(KEY_ECHO) + key.echo) << "after " << key.bytes + 1;
    }
    t.send("x");
    ASSERT_TRUE(t.wait_text(7, 49, "x")) << t.dump();
}

// A cursor key closes the rating whole: the menu that follows waits for a
// key of its own.
TEST(WindowsKeys, CursorKeyClosesTheRatingAndNothingReachesTheMenu)
{
    PipedSession session;
    Terminal& t = session.t;
    t.send("m");
    for (int k = 1; k <= 10; ++k) {
        Task task = wait_task_written(t, k);
        t.send(std::to_string(task.answer() + 1) + "\r");
        ASSERT_TRUE(t.wait_text(k, 55, "falsch")) << t.dump();
    }
    ASSERT_TRUE(t.wait_text(25, 35, "Taste druecken")) << t.dump();
    const std::string title = "Waehle eine Rechenart:";
    t.send("\x1b[B");
    ASSERT_TRUE(t.wait_until([&] { return count(t.bytes(), title) == 2; })) << t.dump();
    size_t menu = t.bytes().rfind(title);
    t.settle(1000);
    EXPECT_EQ(count(t.bytes(), KEY_ECHO, menu), 0u) << "a key was echoed at the menu";
    t.send("e");
    ASSERT_TRUE(t.wait_exit(30000)) << t.dump();
    EXPECT_EQ(t.exit_status(), 0);
}

// With stdout a console, what the program wrote leaves for the console in
// one write whenever it waits or hands a command to the command
// interpreter, as wine's trace of the console calls shows for a whole
// session: 14 waits (the menu key, ten answers, the rating, the menu key e,
// the pause) and 15 commands (color 1B at start and for each task, cls
// after the menu, the rating and e, color 0F), plus the end.
TEST(WindowsConsoleWrites, OnceForEachWaitOrCommand)
{
    ConsoleTrace traced;
    const std::string& trace = traced.file;
    Terminal t(program(), traced.options());
    // The console writes traced so far, and the text they wrote (as the
    // trace shows it, escaped), in which `what` is counted.
    size_t writes = 0;
    std::string text;
    auto written = [&](const std::string& what) {
        std::ifstream in(trace);
        writes = 0;
        text.clear();
        for (std::string line; std::getline(in, line);) {
            if (line.find("trace:console:WriteConsole") == std::string::npos)
                continue;
            ++writes;
            size_t from = line.find('"'), to = line.rfind("\",");
            if (from != std::string::npos && to != std::string::npos && to > from)
                text += line.substr(from + 1, to - from - 1);
        }
        return count(text, what);
    };
    ASSERT_TRUE(t.wait_until([&] { return written("(a)") == 1; }, START_MS)) << text;
    t.send("a");
    for (size_t k = 1; k <= 10; ++k) {
        ASSERT_TRUE(t.wait_until([&] { return written(" = ") == k; })) << text;
        t.send("1\r");
    }
    ASSERT_TRUE(t.wait_until([&] { return written("Taste druecken") == 1; })) << text;
    t.send(" ");
    ASSERT_TRUE(t.wait_until([&] { return written("(a)") == 2; })) << text;
    t.send("e");
    ASSERT_TRUE(t.wait_exit(30000)) << text;
    EXPECT_EQ(t.exit_status(), 0);
    EXPECT_EQ(written("good bye"), 1u) << text;
    std::printf("console writes in a session: %zu\n", writes);
    EXPECT_LE(writes, 14u + 15u + 1u);
}

// A task set on the command line: the menu names it (in UTF-8 on a pipe)
// and the series keeps to it; a set that breaks a rule ends with status 2
// and its reason on stderr, before any screen.
TEST(WindowsTaskSets, PlaysASeriesUnderASetAndRefusesAWrongOne)
{
    quiet_wine();
    std::vector<std::string> argv = program();
    argv.insert(argv.end(), {"--tasks", "m3,a20o"});
    Terminal::Options options;
    options.stdout_pipe = true;
    Terminal t(argv, options);
    ASSERT_TRUE(t.wait_text(last_menu_line.row, 25, last_menu_line.text, START_MS)) << t.dump();
    ASSERT_TRUE(t.wait_text(9, 1, "Plan: plus bis 20 ohne \u00dcbergang, Einmaleins 3")) << t.dump();
    t.send("m");
    for (int k = 1; k <= 10; ++k) {
        Task task = wait_task_written(t, k);
        EXPECT_TRUE(task.op == 'x' && (task.first == 3 || task.second == 3)) << t.dump();
        t.send(std::to_string(task.answer()) + "\r");
        ASSERT_TRUE(t.wait_text(k, 30, "sehr gut")) << t.dump();
    }
    ASSERT_TRUE(t.wait_text(14, 10, "deine Bewertung: 6     bravo")) << t.dump();
    t.send(" ");
    ASSERT_NO_FATAL_FAILURE(wait_menu(t));
    t.send("e");
    ASSERT_TRUE(t.wait_exit(30000)) << t.dump();
    EXPECT_EQ(t.exit_status(), 0);

    char dir[] = "/tmp/kopfrechnen-stderr-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string errors = std::string(dir) + "/stderr.txt";
    argv = program();
    argv.insert(argv.end(), {"-t", "a5"});
    options.stderr_file = errors;
    Terminal refused(argv, options);
    ASSERT_TRUE(refused.wait_exit(START_MS)) << refused.dump();
    EXPECT_EQ(refused.exit_status(), 2);
    EXPECT_EQ(refused.bytes(), "");
    std::ifstream in(errors);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "kopfrechnen: Aufgaben: \u201ea5\u201c: die Zahl nach a muss von 10 bis 100 gehen oder ein voller "
                     "Hunderter bis 1000 sein, zum Beispiel a20 oder a1000\r");
    std::remove(errors.c_str());
    rmdir(dir);
}

// `path` as the Windows program names it under wine: on drive Z:.
std::string windows_path(const std::string& path)
{
    std::string p = "Z:" + path;
    for (char& ch : p)
        if (ch == '/')
            ch = '\\';
    return p;
}

// The worksheet under wine: the Windows program writes the same PDF as
// any other build for the same set, count and number (the draws are the
// same everywhere), whole, over an older one; a file that is no PDF, the
// record and a folder of the name are refused with status 1 and stay as
// they were.
TEST(WindowsWorksheet, IsWrittenWholeAndTheSameAsEverywhere)
{
    quiet_wine();
    char dir[] = "/tmp/kopfrechnen-blatt-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string pdf = std::string(dir) + "/blatt.pdf";
    {
        std::ofstream old(pdf, std::ios::binary);
        old << "%PDF-1.4\nan older sheet";
    }
    std::vector<std::string> argv = program();
    // Wine maps the Unix root to the drive Z:.
    argv.insert(argv.end(), {"-t", "a20u,s20u", "--count", "20", "--sheet", "4711", "-w", "Z:" + pdf});
    Terminal::Options options;
    options.stdout_pipe = true;
    Terminal t(argv, options);
    ASSERT_TRUE(t.wait_exit(START_MS)) << t.dump();
    EXPECT_EQ(t.exit_status(), 0) << t.bytes();
    EXPECT_NE(t.bytes().find("Blatt 4711, 20 Aufgaben"), std::string::npos) << t.bytes();
    std::ifstream in(pdf, std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str().rfind("%PDF-1.4\n", 0), 0u);
    EXPECT_EQ(written.str().substr(written.str().size() - 6), "%%EOF\n");
#ifdef KOPFRECHNEN_NATIVE
    // The native program's sheet of the same set, count and number.
    const std::string native = std::string(dir) + "/native.pdf";
    Terminal n({KOPFRECHNEN_NATIVE, "-t", "a20u,s20u", "--count", "20", "--sheet", "4711", "-w", native}, options);
    ASSERT_TRUE(n.wait_exit(START_MS));
    std::ifstream nin(native, std::ios::binary);
    std::stringstream nwritten;
    nwritten << nin.rdbuf();
    EXPECT_EQ(written.str(), nwritten.str()) << "the same sheet as the native program's";
    std::remove(native.c_str());
#endif

    std::vector<std::string> folder = program();
    folder.insert(folder.end(), {"-w", std::string("Z:") + dir});
    Terminal f(folder, options);
    ASSERT_TRUE(f.wait_exit(START_MS)) << f.dump();
    EXPECT_EQ(f.exit_status(), 1);

    // A teacher's notes of the name, and the record itself, are never
    // written over.
    const std::string notes = std::string(dir) + "/notizen.txt";
    {
        std::ofstream out(notes, std::ios::binary);
        out << "Elternabend am Dienstag";
    }
    const std::string heft = std::string(dir) + "/heft.csv";
    {
        std::ofstream out(heft, std::ios::binary);
        out << "\xef\xbb\xbfZeit;Name;Serie;Plan;Taste;Nr;Aufgabe;Ergebnis;Antwort;richtig;Sekunden\r\n";
    }
    for (const std::string& ziel : {notes, heft}) {
        std::vector<std::string> over = program();
        over.insert(over.end(), {"-w", "Z:" + ziel});
        Terminal::Options mit_heft = options;
        mit_heft.env = {"KOPFRECHNEN_HEFT=" + windows_path(heft)};
        Terminal o(over, mit_heft);
        ASSERT_TRUE(o.wait_exit(START_MS)) << o.dump();
        EXPECT_EQ(o.exit_status(), 1) << ziel;
    }
    std::ifstream notes_in(notes, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(notes_in), {}), "Elternabend am Dienstag");
    std::ifstream heft_in(heft, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(heft_in), {}).substr(3, 4), "Zeit");
    std::remove(notes.c_str());
    std::remove(heft.c_str());
    std::remove(pdf.c_str());
    EXPECT_EQ(rmdir(dir), 0) << "nothing else was left in the folder";
}

// The record under wine: in %APPDATA%\kopfrechnen\heft.csv of the wine
// prefix, written as the answers are judged, read by --report and emptied
// of a child by --forget.
TEST(WindowsHeft, TheRecordIsInAppData)
{
    quiet_wine();
    const char* prefix = std::getenv("WINEPREFIX");
    ASSERT_NE(prefix, nullptr) << "scripts/test-windows sets WINEPREFIX";
    const std::string file = std::string(prefix) + "/drive_c/users/" + getpwuid(getuid())->pw_name
                             + "/AppData/Roaming/kopfrechnen/heft.csv";
    std::remove(file.c_str());
    std::vector<std::string> argv = program();
    argv.insert(argv.end(), {"--learner", "Lea"});
    Terminal::Options options;
    options.stdout_pipe = true;
    Terminal t(argv, options);
    ASSERT_TRUE(t.wait_text(last_menu_line.row, 25, last_menu_line.text, START_MS)) << t.dump();
    t.send("a");
    for (int k = 1; k <= 10; ++k) {
        Task task = wait_task_written(t, k);
        t.send(std::to_string(task.answer() + (k == 1 ? 1 : 0)) + "\r");
        ASSERT_TRUE(t.wait_text(k, k == 1 ? 55 : 30, k == 1 ? "falsch" : "sehr gut")) << t.dump();
    }
    ASSERT_TRUE(t.wait_text(25, 35, "Taste druecken")) << t.dump();
    t.send(" ");
    ASSERT_NO_FATAL_FAILURE(wait_menu(t));
    t.send("e");
    ASSERT_TRUE(t.wait_exit(30000)) << t.dump();

    std::ifstream in(file, std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str().rfind("\xef\xbb\xbfZeit;Name;Serie;Plan;Taste;Nr;Aufgabe;Ergebnis;Antwort;richtig;Sekunden\r\n", 0), 0u)
        << file;
    EXPECT_EQ(count(written.str(), ";Lea;"), 10u);
    EXPECT_EQ(count(written.str(), ";ja;"), 9u);

    for (auto [option, text] : {std::pair{"--report", "1 Serie, 10 Aufgaben, 9 richtig (90 %)"},
                                std::pair{"--forget", "Aus dem Heft entfernt: 10 Zeilen von Lea."}}) {
        argv = program();
        argv.insert(argv.end(), {option, "--learner=Lea"});
        if (std::string(option) == "--forget")
            argv = {argv[0], argv[1], "--forget", "Lea"};
        Terminal done(argv, options);
        ASSERT_TRUE(done.wait_exit(START_MS)) << done.dump();
        EXPECT_EQ(done.exit_status(), 0) << option;
        EXPECT_NE(done.bytes().find(text), std::string::npos) << done.bytes();
    }
    std::ifstream after(file, std::ios::binary);
    std::stringstream left;
    left << after.rdbuf();
    EXPECT_EQ(count(left.str(), ";Lea;"), 0u);
}

// Plays one series of the key `taste` in the Windows program `t`, at its
// menu, answering `right` tasks right; then back to the menu.
void play_written(Terminal& t, const char* taste, int right)
{
    t.send(taste);
    for (int k = 1; k <= 10; ++k) {
        Task task = wait_task_written(t, k);
        t.send(std::to_string(task.answer() + (k <= right ? 0 : 1)) + "\r");
        ASSERT_TRUE(t.wait_text(k, k <= right ? 30 : 55, k <= right ? "sehr gut" : "falsch")) << t.dump();
    }
    ASSERT_TRUE(t.wait_text(25, 35, "Taste druecken")) << t.dump();
    t.send(" ");
    ASSERT_TRUE(t.wait_text(last_menu_line.row, 25, last_menu_line.text)) << t.dump();
}

// The append through the Windows program: two drills at once after a row
// cut short end it once and leave whole rows, never an empty line; a full
// disk leaves no part of a row and says so in German.
TEST(WindowsHeft, TwoDrillsAfterACutRowAndAFullDiskLeaveWholeRows)
{
    quiet_wine();
    Scratch scratch;
    const std::string record = scratch.heft();
    const std::string start = HEFT_HEADER + "2026-12-01 09:00:00;Ida;2026-12-01 08:00:00;;m;1;2 x 5;10;10;ja;2\r\n"
                              + "2026-12-01 09:0";
    write_file(record, start);
    Terminal::Options options;
    options.stdout_pipe = true;
    options.env = {"KOPFRECHNEN_HEFT=" + windows_path(record)};
    std::vector<std::unique_ptr<Terminal>> drills;
    for (const char* name : {"Lea", "Tom"}) {
        drills.push_back(std::make_unique<Terminal>(with_args({"--learner", name}), options));
        ASSERT_TRUE(drills.back()->wait_text(last_menu_line.row, 25, last_menu_line.text, START_MS))
            << drills.back()->dump();
    }
    // Their answers one after the other, so that their rows interleave.
    for (auto& t : drills)
        t->send("m");
    for (int k = 1; k <= 10; ++k) {
        for (auto& t : drills) {
            Task task = wait_task_written(*t, k);
            t->send(std::to_string(task.answer()) + "\r");
            ASSERT_TRUE(t->wait_text(k, 30, "sehr gut")) << t->dump();
        }
    }
    for (auto& t : drills) {
        ASSERT_TRUE(t->wait_text(25, 35, "Taste druecken")) << t->dump();
        t->send(" e");
        ASSERT_TRUE(t->wait_exit(START_MS)) << t->dump();
    }
    std::string file = contents(record);
    EXPECT_EQ(file.find("\r\n\r\n"), std::string::npos) << "an empty line";
    ASSERT_EQ(file.substr(0, start.size() + 2), start + "\r\n") << "the row cut short, ended once";
    std::istringstream lines(file.substr(start.size() + 2));
    int lea = 0, tom = 0;
    for (std::string line; std::getline(lines, line);) {
        ASSERT_EQ(std::count(line.begin(), line.end(), ';'), 10) << line;
        ASSERT_EQ(line.back(), '\r') << line;
        lea += line.find(";Lea;") != std::string::npos;
        tom += line.find(";Tom;") != std::string::npos;
    }
    EXPECT_EQ(lea, 10);
    EXPECT_EQ(tom, 10);

    // A full disk: the record fills its first page but for a few bytes, a
    // filler the rest, so that the next row meets the disk's end.
    SmallDisk small(scratch.at("disk"));
    if (!small.warum.empty())
        GTEST_SKIP() << small.warum;
    const std::string voll = small.at + "/heft.csv", filler = small.at + "/filler";
    std::string rows = HEFT_HEADER;
    while (rows.size() < 4096 - 100)
        rows += "2026-12-01 09:00:00;Ida;2026-12-01 08:00:00;;m;1;2 x 5;10;10;ja;2\r\n";
    write_file(voll, rows);
    {
        std::ofstream fill(filler, std::ios::binary);
        std::string page(4096, 'x');
        fill << page << page;
    }
    options.env = {"KOPFRECHNEN_HEFT=" + windows_path(voll)};
    Terminal t(with_args({"--learner", "Lea"}), options);
    ASSERT_TRUE(t.wait_text(last_menu_line.row, 25, last_menu_line.text, START_MS)) << t.dump();
    ASSERT_NO_FATAL_FAILURE(play_written(t, "a", 10));
    EXPECT_NE(t.bytes().find("Heft nicht gespeichert: kein Platz mehr auf dem Datentr"), std::string::npos)
        << t.dump();
    std::string kept = contents(voll);
    ASSERT_GE(kept.size(), rows.size());
    EXPECT_EQ(kept.substr(0, rows.size()), rows);
    EXPECT_EQ(kept.substr(kept.size() - 2), "\r\n") << "a part row at the end";
    t.send("e");
    ASSERT_TRUE(t.wait_exit(START_MS)) << t.dump();
}

// With stdout a console, the output handle carries out the cursor sequences
// from the start and after each command of the command interpreter, and its
// mode is as before once the program ends: normally, or by Ctrl-C.
struct Ending {
    const char* name;
    const char* argument; // for console_modes.exe
    const char* last_step;
};

class WindowsConsole : public testing::TestWithParam<Ending> {};

TEST_P(WindowsConsole, VirtualTerminalProcessingIsOnWhileTheProgramRuns)
{
    const Ending& ending = GetParam();
    quiet_wine();
    char dir[] = "/tmp/kopfrechnen-modes-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string report = std::string(dir) + "/modes.txt";
    Terminal t({KOPFRECHNEN_COMMAND, CONSOLE_MODES_EXE, report, ending.argument});
    ASSERT_TRUE(t.wait_exit(START_MS)) << t.dump();
    EXPECT_EQ(t.exit_status(), 0);

    std::map<std::string, unsigned long> mode;
    std::ifstream in(report);
    std::string step;
    int console;
    unsigned long m;
    while (in >> step >> console >> m) {
        EXPECT_EQ(console, 1) << step << ": stdout is no console";
        mode[step] = m;
    }
    std::remove(report.c_str());
    rmdir(dir);
    const unsigned long VT = 0x4, PROCESSED = 0x1; // ENABLE_VIRTUAL_TERMINAL_PROCESSING, ENABLE_PROCESSED_OUTPUT
    ASSERT_EQ(mode.size(), 5u);
    ASSERT_EQ(mode.count(ending.last_step), 1u);
    EXPECT_EQ(mode["before"] & VT, 0u) << "wine's console starts without it, so the check means something";
    for (const char* s : {"start", "color", "cls"}) {
        EXPECT_EQ(mode[s] & (VT | PROCESSED), VT | PROCESSED) << s << ": mode " << mode[s];
    }
    EXPECT_EQ(mode[ending.last_step], mode["before"]);
}

// The words of a set reach a console in its code page: wine's console has
// code page 437 or 850, where Ü is 0x9a (which wine's trace writes \x9a).
TEST(WindowsTaskSets, TheMenuNamesTheSetInTheConsolesCodePage)
{
    ConsoleTrace trace;
    std::vector<std::string> argv = program();
    argv.insert(argv.end(), {"--tasks", "a20o"});
    Terminal t(argv, trace.options());
    auto traced = [&] {
        std::ifstream in(trace.file);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    };
    ASSERT_TRUE(t.wait_until([&] { return traced().find("(e)") != std::string::npos; }, START_MS));
    t.settle(500);
    EXPECT_NE(traced().find("\\x1b[9;1HPlan: plus bis 20 ohne \\x9abergang\\x1b[7;49H"), std::string::npos)
        << traced().substr(0, 4000);
    t.send("e");
    ASSERT_TRUE(t.wait_exit(30000));
}

// The test prefix itself: a program that crashes ends at once with a
// failing status and wine's line that names the crash, and no debugger is
// started for it (whose backtrace would show, and which could hang the
// prefix for good).
TEST(WinePrefix, ACrashEndsAtOnceWithoutADebugger)
{
    quiet_wine();
    char dir[] = "/tmp/kopfrechnen-crash-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string errors = std::string(dir) + "/stderr.txt";
    Terminal::Options options;
    options.stderr_file = errors;
    Terminal t({KOPFRECHNEN_COMMAND, CRASH_AT_ONCE_EXE}, options);
    ASSERT_TRUE(t.wait_exit(10000)) << t.dump();
    EXPECT_NE(t.exit_status(), 0);
    std::ifstream in(errors);
    std::stringstream said;
    said << in.rdbuf();
    const std::string all = said.str() + t.bytes();
    EXPECT_NE(all.find("crash_at_once: reading address 0"), std::string::npos) << all;
    EXPECT_NE(all.find("Unhandled page fault"), std::string::npos) << all;
    EXPECT_NE(all.find("err:seh"), std::string::npos) << all;
    for (const char* debugger : {"Backtrace:", "Register dump:", "winedbg --auto"})
        EXPECT_EQ(all.find(debugger), std::string::npos) << debugger << " in\n" << all;
    std::remove(errors.c_str());
    rmdir(dir);
}

INSTANTIATE_TEST_SUITE_P(Endings, WindowsConsole, testing::Values(
    Ending{"normal", "end", "end"}, Ending{"ctrl_c", "ctrl-c", "ctrl-c"}),
    [](const testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

} // namespace
