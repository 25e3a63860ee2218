// The worksheet (--worksheet), read as a teacher's tools read it: the PDF
// checked by qpdf, its pages by poppler's pdfinfo and pdftotext, its QR
// code by zbarimg from a pdftoppm picture. The tasks against the set's
// rules, the sheet made again from its number, German letters, and a file
// that cannot be written (a folder, no rights, a full disk).
#include "drill_screen.h"
#include "heft_files.h"
#include "qr.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Lauf {
    std::string out, err;
    int status;
};

// The program with `args`, its record in the scratch folder (where none
// may come), as the user nobody where `nobody`.
Lauf run(const Scratch& scratch, std::vector<std::string> args, bool nobody = false)
{
    Terminal::Options o;
    o.env = {"KOPFRECHNEN_HEFT=" + scratch.heft()};
    o.stdout_pipe = true;
    o.stderr_file = (scratch.dir / "stderr.txt").string();
    o.not_as_root = nobody;
    Terminal t(with_args(std::move(args)), o);
    EXPECT_TRUE(t.wait_exit());
    return {t.bytes(), contents(o.stderr_file), t.exit_status()};
}

// What a shell command prints (on standard error too, but where
// `errors` is false), and its status.
std::pair<std::string, int> tool(const std::string& command, bool errors = true)
{
    std::string out;
    FILE* p = popen((command + (errors ? " 2>&1" : " 2>/dev/null")).c_str(), "r");
    if (!p)
        return {"", -1};
    std::array<char, 4096> buf;
    for (std::size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;)
        out.append(buf.data(), n);
    return {out, pclose(p)};
}

bool have(const char* program)
{
    return tool(std::string("command -v ") + program).second == 0;
}

// A task as pdftotext gives it: its number, the numbers and sign, and the
// answer where one stands.
struct Gelesen {
    int nr, erste, zweite, antwort;
    char zeichen;
};

// The tasks on a page's text, by their numbers.
std::map<int, Gelesen> tasks_of(const std::string& text)
{
    std::map<int, Gelesen> found;
    // On paper the times sign is the German school's "\u00b7".
    static const std::regex task(R"((\d+)\.\s+(\d+)\s*([-+:]|\xc2\xb7)\s*(\d+)\s*=(\s*(\d+)(?![\d.]))?)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), task); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        found[std::stoi(m[1])] = {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[4]),
                                  m[6].matched ? std::stoi(m[6]) : -1, m[3].str().size() > 1 ? 'x' : m[3].str()[0]};
    }
    return found;
}

// Page `n`'s text, in its layout.
std::string page_text(const std::string& pdf, int n)
{
    return tool("pdftotext -layout -f " + std::to_string(n) + " -l " + std::to_string(n) + " '" + pdf + "' -").first;
}

int result(const Gelesen& t)
{
    switch (t.zeichen) {
    case '+': return t.erste + t.zweite;
    case '-': return t.erste - t.zweite;
    case 'x': return t.erste * t.zweite;
    default: return t.erste / t.zweite;
    }
}

// Whether a task goes over the ten as a class learns it: the ones of an
// addition make more than ten; a subtraction goes over it when its
// addition does.
bool crosses(const Gelesen& t)
{
    int a = t.zeichen == '+' ? t.erste : t.erste - t.zweite;
    return a % 10 + t.zweite % 10 > 10;
}

#define NEEDS_PDF_TOOLS()                                                                                              \
    if (!have("qpdf") || !have("pdfinfo") || !have("pdftotext"))                                                        \
    GTEST_SKIP() << "needs qpdf and poppler-utils (scripts/test installs them)"

// The sets of a teacher's, each task checked by the set's rules as they are
// written in the README.
struct Fall {
    std::vector<std::string> args;
    int count;
    const char* size;
    std::set<char> ops;
    bool (*keeps)(const Gelesen&);
};

TEST(Worksheet, TwoPagesTheTasksAndThenTheirAnswersByTheSetsRules)
{
    NEEDS_PDF_TOOLS();
    const Fall faelle[] = {
        {{"-t", "a20u,s20u"}, 30, "595.28 x 841.89 pts (A4)", {'+', '-'},
         [](const Gelesen& t) {
             return t.erste >= 1 && t.zweite >= 1 && crosses(t)
                    && (t.zeichen == '+' ? t.erste + t.zweite <= 20 : t.erste <= 20 && t.erste >= t.zweite);
         }},
        {{"--tasks=m2.5.10,d2.5.10", "--paper", "letter", "--count", "10"}, 10, "612 x 792 pts (letter)", {'x', ':'},
         [](const Gelesen& t) {
             auto row = [](int n) { return n == 2 || n == 5 || n == 10; };
             if (t.zeichen == 'x')
                 return (row(t.erste) && t.zweite >= 1 && t.zweite <= 10) || (row(t.zweite) && t.erste >= 1 && t.erste <= 10);
             return row(t.zweite) && t.erste % t.zweite == 0 && t.erste / t.zweite >= 1 && t.erste / t.zweite <= 10;
         }},
        {{"--count=60"}, 60, "595.28 x 841.89 pts (A4)", {'+', '-', 'x', ':'},
         [](const Gelesen& t) {
             if (t.zeichen == '+' || t.zeichen == '-')
                 return t.erste <= 50 && t.zweite >= 1 && t.zweite <= 50 && (t.zeichen == '+' || t.erste >= t.zweite);
             if (t.zeichen == 'x')
                 return t.erste >= 1 && t.erste <= 10 && t.zweite >= 1 && t.zweite <= 10;
             return t.zweite >= 1 && t.zweite <= 10 && t.erste % t.zweite == 0 && t.erste / t.zweite <= 10;
         }},
    };
    for (const Fall& fall : faelle) {
        Scratch scratch;
        const std::string pdf = scratch.at("blatt.pdf");
        std::vector<std::string> args = fall.args;
        args.insert(args.end(), {"--worksheet", pdf, "--sheet", "4711"});
        Lauf lauf = run(scratch, args);
        const std::string what = fall.args[0];
        ASSERT_EQ(lauf.status, 0) << what << lauf.err;
        EXPECT_EQ(lauf.out, "Arbeitsblatt " + pdf + ": Blatt 4711, " + std::to_string(fall.count)
                                + " Aufgaben, die L\u00f6sungen auf Seite 2\n");
        EXPECT_FALSE(fs::exists(scratch.heft())) << "a worksheet writes nothing to the record";
        EXPECT_EQ(tool("qpdf --check '" + pdf + "'").second, 0) << what;
        const std::string info = tool("pdfinfo '" + pdf + "'").first;
        EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
        EXPECT_NE(info.find(std::string("Page size:       ") + fall.size), std::string::npos) << info;

        const std::string eins = page_text(pdf, 1), zwei = page_text(pdf, 2);
        for (const char* head : {"Kopfrechnen", "Name: ____", "Datum: ____", "Blatt 4711"})
            EXPECT_NE(eins.find(head), std::string::npos) << head << "\n" << eins;
        EXPECT_NE(zwei.find("L\u00f6sungen"), std::string::npos) << zwei;
        std::map<int, Gelesen> aufgaben = tasks_of(eins), loesungen = tasks_of(zwei);
        ASSERT_EQ(aufgaben.size(), static_cast<std::size_t>(fall.count)) << eins;
        ASSERT_EQ(loesungen.size(), aufgaben.size()) << zwei;
        std::set<std::string> seen;
        std::map<char, int> per_op;
        for (const auto& [nr, t] : aufgaben) {
            const std::string text = std::to_string(t.erste) + t.zeichen + std::to_string(t.zweite);
            EXPECT_EQ(t.antwort, -1) << "no answer on the tasks' page: " << nr << ". " << text;
            EXPECT_TRUE(fall.keeps(t)) << what << ": " << nr << ". " << text;
            EXPECT_TRUE(seen.insert(text).second) << what << ": " << text << " twice";
            ++per_op[t.zeichen];
            const Gelesen& l = loesungen[nr];
            EXPECT_EQ(std::to_string(l.erste) + l.zeichen + std::to_string(l.zweite), text) << "the same task in its place";
            EXPECT_EQ(l.antwort, result(t)) << nr << ". " << text;
        }
        // Mixed as the key g mixes: every operation of the set, none far
        // behind the others.
        for (char op : fall.ops)
            EXPECT_GE(per_op[op], fall.count / static_cast<int>(fall.ops.size()) / 3) << what << " " << op;
        EXPECT_EQ(per_op.size(), fall.ops.size()) << what;
    }
}

TEST(Worksheet, TheSetInWordsItsCodeAndGermanLettersComeOutAsTheyAre)
{
    NEEDS_PDF_TOOLS();
    Scratch scratch;
    const std::string pdf = scratch.at("blatt.pdf");
    ASSERT_EQ(run(scratch, {"-t", "a20o,m2.5.10", "-w", pdf}).status, 0);
    const std::string eins = page_text(pdf, 1);
    EXPECT_NE(eins.find("Plan: plus bis 20 ohne \u00dcbergang, Einmaleins 2, 5, 10"), std::string::npos) << eins;
    EXPECT_NE(eins.find("Code: a20o,m2.5.10"), std::string::npos) << eins;
    EXPECT_NE(page_text(pdf, 2).find("L\u00f6sungen"), std::string::npos);
    ASSERT_EQ(run(scratch, {"-w", pdf}).status, 0);
    EXPECT_NE(page_text(pdf, 1).find("Plan: das normale Kopfrechnen"), std::string::npos);
    EXPECT_EQ(page_text(pdf, 1).find("Code:"), std::string::npos) << "the standard drill has no code";
}

// A form of the curriculum on paper: Ergänzen bis 10, the gap where the
// child writes, the missing number in the key.
TEST(Worksheet, AGapTaskHasItsRoomInTheGapAndItsNumberInTheKey)
{
    NEEDS_PDF_TOOLS();
    Scratch scratch;
    const std::string pdf = scratch.at("blatt.pdf");
    ASSERT_EQ(run(scratch, {"-t", "a10e", "--count", "10", "-w", pdf, "--sheet", "3"}).status, 0);
    static const std::regex task(R"((\d+)\.\s+(\d+)\s*\+\s*(\d+)?\s*=\s*10\b)");
    const std::string eins = page_text(pdf, 1), zwei = page_text(pdf, 2);
    int asked = 0, keyed = 0;
    for (auto it = std::sregex_iterator(eins.begin(), eins.end(), task); it != std::sregex_iterator(); ++it, ++asked)
        EXPECT_FALSE((*it)[3].matched) << "the gap is left to the child: " << (*it)[0];
    for (auto it = std::sregex_iterator(zwei.begin(), zwei.end(), task); it != std::sregex_iterator(); ++it, ++keyed) {
        ASSERT_TRUE((*it)[3].matched) << (*it)[0];
        EXPECT_EQ(std::stoi((*it)[2]) + std::stoi((*it)[3]), 10) << (*it)[0];
    }
    EXPECT_EQ(asked, 10) << eins;
    EXPECT_EQ(keyed, 10) << zwei;
    EXPECT_NE(eins.find("Plan: Erg\u00e4nzen bis 10"), std::string::npos) << eins;
}

TEST(Worksheet, ItsNumberMakesTheSameSheetAgainByteForByte)
{
    NEEDS_PDF_TOOLS();
    Scratch scratch;
    const std::string a = scratch.at("a.pdf"), b = scratch.at("b.pdf"), c = scratch.at("c.pdf");
    ASSERT_EQ(run(scratch, {"-t", "a100,s100", "--count", "40", "-w", a, "--sheet", "4711"}).status, 0);
    ASSERT_EQ(run(scratch, {"-t", "a100,s100", "--count", "40", "-w", b, "--sheet", "4711"}).status, 0);
    EXPECT_EQ(contents(a), contents(b));
    ASSERT_EQ(run(scratch, {"-t", "a100,s100", "--count", "40", "-w", c, "--sheet", "4712"}).status, 0);
    EXPECT_NE(page_text(a, 1).substr(page_text(a, 1).find("1.")), page_text(c, 1).substr(page_text(c, 1).find("1.")));

    // A sheet made without a number says which it got; that number makes
    // it again, its answer key too.
    Lauf neu = run(scratch, {"-t", "m3", "-w", a});
    std::smatch m;
    ASSERT_TRUE(std::regex_search(neu.out, m, std::regex("Blatt (\\d+),"))) << neu.out;
    ASSERT_EQ(run(scratch, {"-t", "m3", "-w", b, "--sheet", m[1].str()}).status, 0);
    EXPECT_EQ(contents(a), contents(b));
}

TEST(Worksheet, TheLinksQrCodeOpensTheSet)
{
    NEEDS_PDF_TOOLS();
    if (!have("pdftoppm") || !have("zbarimg"))
        GTEST_SKIP() << "needs pdftoppm and zbarimg (scripts/test installs them)";
    Scratch scratch;
    const std::string pdf = scratch.at("blatt.pdf");
    for (const auto& [args, want] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"-t", "a20u,s20u", "--link", "https://school.example/kopfrechnen/"},
              "https://school.example/kopfrechnen/#aufgaben=a20u,s20u"},
             // The standard mix: a link that opens the standard drill.
             {{"--link=http://127.0.0.1:8000/#aufgaben=m3"}, "http://127.0.0.1:8000/#aufgaben=standard"},
         }) {
        std::vector<std::string> all = args;
        all.insert(all.end(), {"-w", pdf});
        ASSERT_EQ(run(scratch, all).status, 0);
        for (int page : {1, 2}) {
            const std::string png = scratch.at("qr");
            tool("pdftoppm -r 150 -png -singlefile -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf
                 + "' '" + png + "'");
            EXPECT_EQ(tool("zbarimg -q --raw '" + png + ".png'", false).first, want + "\n") << page;
        }
    }
}

// The QR code's encoder in every version it makes (1 to 10, the blocks
// of each), read back by zbarimg from a picture of its squares.
TEST(QrCode, EveryVersionScansBackToItsText)
{
    if (!have("zbarimg"))
        GTEST_SKIP() << "needs zbarimg (scripts/test installs it)";
    Scratch scratch;
    // The longest text of each version at level M, and one of 1 byte.
    for (std::size_t n : {1, 14, 26, 42, 62, 84, 106, 122, 152, 180, 213}) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i)
            text += "https://school.example/#aufgaben=a20u,m2.5.10-"[i % 46];
        std::vector<std::vector<bool>> q = qr_code(text);
        ASSERT_FALSE(q.empty()) << n;
        EXPECT_EQ(q.size() % 4, 1u);
        const int scale = 4, quiet = 4, side = (static_cast<int>(q.size()) + 2 * quiet) * scale;
        std::string pbm = "P1\n" + std::to_string(side) + " " + std::to_string(side) + "\n";
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                int r = y / scale - quiet, c = x / scale - quiet;
                bool dark = r >= 0 && c >= 0 && r < static_cast<int>(q.size()) && c < static_cast<int>(q.size())
                            && q[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
                pbm += dark ? "1 " : "0 ";
            }
            pbm += "\n";
        }
        write_file(scratch.at("qr.pbm"), pbm);
        EXPECT_EQ(tool("zbarimg -q --raw '" + scratch.at("qr.pbm") + "'", false).first, text + "\n") << n;
    }
    EXPECT_TRUE(qr_code(std::string(214, 'x')).empty()) << "beyond version 10";
}

// Where the sheet cannot be written, the reason in German, status 1, and
// nothing under the name nor beside it; an older sheet of the name stays.
TEST(Worksheet, AFileThatCannotBeWrittenLeavesNoneInPart)
{
    Scratch scratch;
    fs::create_directory(scratch.at("ordner"));
    Lauf ordner = run(scratch, {"-w", scratch.at("ordner")});
    EXPECT_EQ(ordner.status, 1);
    EXPECT_EQ(ordner.err, "kopfrechnen: Arbeitsblatt \u201e" + scratch.at("ordner") + "\u201c: das ist ein Ordner, keine Datei\n");
    Lauf fehlt = run(scratch, {"-w", scratch.at("nirgends/blatt.pdf")});
    EXPECT_EQ(fehlt.status, 1);
    EXPECT_NE(fehlt.err.find(": die Datei oder ein Ordner davor fehlt"), std::string::npos) << fehlt.err;

    // A folder the user may not write to.
    fs::create_directory(scratch.at("zu"));
    write_file(scratch.at("zu/blatt.pdf"), "%PDF-1.4 the old sheet");
    fs::permissions(scratch.at("zu"), fs::perms(0555));
    Lauf zu = run(scratch, {"-w", scratch.at("zu/blatt.pdf")}, true);
    EXPECT_EQ(zu.status, 1);
    EXPECT_NE(zu.err.find(": keine Berechtigung"), std::string::npos) << zu.err;
    EXPECT_EQ(contents(scratch.at("zu/blatt.pdf")), "%PDF-1.4 the old sheet");
    fs::permissions(scratch.at("zu"), fs::perms(0755));
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.at("zu")), fs::directory_iterator()), 1);

    // A wrong code or count is refused before anything is written.
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{"-t", "a5"}, {"--count", "61"}, {"--count", "9"}, {"--sheet", "0"}, {"--paper", "a3"}}) {
        std::vector<std::string> args = wrong;
        args.insert(args.end(), {"-w", scratch.at("falsch.pdf")});
        EXPECT_EQ(run(scratch, args).status, 2) << wrong[0] << " " << wrong[1];
        EXPECT_FALSE(fs::exists(scratch.at("falsch.pdf")));
    }

    // A full disk (a tmpfs of the test's own, as root): the sheet does not
    // fit, the old one stays, no part of the new one is left.
    SmallDisk small(scratch.at("disk"));
    if (!small.warum.empty())
        GTEST_SKIP() << small.warum;
    const std::string& disk = small.at;
    write_file(disk + "/blatt.pdf", "%PDF-1.4 the old sheet");
    Lauf voll = run(scratch, {"-t", "a100", "--count", "60", "-w", disk + "/blatt.pdf"});
    EXPECT_EQ(voll.status, 1);
    EXPECT_NE(voll.err.find(": kein Platz mehr auf dem Datentr\u00e4ger"), std::string::npos) << voll.err;
    EXPECT_EQ(contents(disk + "/blatt.pdf"), "%PDF-1.4 the old sheet");
    EXPECT_EQ(std::distance(fs::directory_iterator(disk), fs::directory_iterator()), 1);

}

// A worksheet replaces only a worksheet: a new file, or a PDF. The
// record, whatever path reaches it and whether it is there yet or not,
// and any other file are refused with status 1 and stay as they were.
TEST(Worksheet, ReplacesOnlyAPdfAndNeverTheRecord)
{
    NEEDS_PDF_TOOLS();
    Scratch scratch;
    const std::string heft = scratch.heft();
    write_file(heft, std::string(HEFT_HEADER) + "2026-12-01 09:00:00;Lea;2026-12-01 08:59:00;;a;1;2 + 3;5;5;ja;2\r\n");
    const std::string record = contents(heft);
    write_file(scratch.at("notizen.txt"), "Elternabend am Dienstag\n");
    write_file(scratch.at("leer.pdf"), "");
    fs::create_symlink(heft, scratch.at("verweis.pdf"));
    struct Fall {
        std::string ziel;
        int status;
        const char* warum; // the end of the message, or "" for none
    } faelle[] = {
        {heft, 1, "das ist das Heft der Kinder; dorthin wird nie etwas anderes geschrieben"},
        {scratch.at("verweis.pdf"), 1, "das ist das Heft der Kinder; dorthin wird nie etwas anderes geschrieben"},
        {scratch.at("notizen.txt"), 1, "die Datei gibt es schon, und sie ist kein PDF; nur ein PDF wird ersetzt"},
        {scratch.at("leer.pdf"), 1, "die Datei gibt es schon, und sie ist kein PDF; nur ein PDF wird ersetzt"},
        {scratch.at("neu.pdf"), 0, ""},
        {scratch.at("neu.pdf"), 0, ""}, // the sheet of a moment ago, a PDF: replaced
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.ziel);
        const bool war = fs::exists(f.ziel);
        const std::string vorher = war ? contents(f.ziel) : "";
        Lauf l = run(scratch, {"-w", f.ziel});
        EXPECT_EQ(l.status, f.status) << l.err;
        if (f.status != 0) {
            EXPECT_EQ(l.err, "kopfrechnen: Arbeitsblatt \u201e" + f.ziel + "\u201c: " + f.warum + "\n");
            EXPECT_EQ(contents(f.ziel), vorher);
        } else {
            EXPECT_EQ(contents(f.ziel).rfind("%PDF-", 0), 0u);
        }
    }
    EXPECT_EQ(contents(heft), record);
    EXPECT_TRUE(fs::is_symlink(scratch.at("verweis.pdf")));

    // The record's default place, not made yet: never a sheet there either.
    Scratch leer;
    const std::string ort = leer.at("daten/kopfrechnen/heft.csv");
    fs::create_directories(leer.at("daten/kopfrechnen"));
    Terminal::Options o;
    o.env = {"XDG_DATA_HOME=" + leer.at("daten"), "KOPFRECHNEN_HEFT="};
    o.stdout_pipe = true;
    o.stderr_file = leer.at("stderr.txt");
    Terminal t(with_args({"-w", ort}), o);
    ASSERT_TRUE(t.wait_exit());
    EXPECT_EQ(t.exit_status(), 1);
    EXPECT_FALSE(fs::exists(ort));
}

// The child's name in the sheet's head; what does not shape a sheet is
// refused beside it.
TEST(Worksheet, ForAChildHasHerNameAndRefusesWhatShapesNoSheet)
{
    NEEDS_PDF_TOOLS();
    Scratch scratch;
    const std::string pdf = scratch.at("lea.pdf");
    ASSERT_EQ(run(scratch, {"-w", pdf, "--learner", "Lea M\u00fcller"}).status, 0);
    const std::string eins = page_text(pdf, 1);
    EXPECT_NE(eins.find("Name: Lea M\u00fcller"), std::string::npos) << eins;
    EXPECT_EQ(eins.find("Name: ___"), std::string::npos) << eins;
    const std::pair<std::vector<std::string>, const char*> nicht[] = {
        {{"--seconds=5"}, "--seconds gibt es beim Arbeitsblatt nur mit --practice"},
        {{"--no-record"}, "--no-record geht nicht zusammen mit --worksheet"},
        {{"--mistakes", "--practice"}, "--mistakes und --practice gehen auf einem Arbeitsblatt nicht zusammen"},
        {{"--mistakes", "--sheet", "3"}, "--sheet geht nicht zusammen mit --mistakes: so ein Blatt h\u00e4ngt vom Heft ab"},
        {{"--all"}, "--all gibt es nur mit --report oder mit --worksheet und --mistakes oder --practice"},
    };
    for (const auto& [args, warum] : nicht) {
        std::vector<std::string> alle = {"-w", scratch.at("nein.pdf")};
        alle.insert(alle.end(), args.begin(), args.end());
        Lauf l = run(scratch, alle);
        EXPECT_EQ(l.status, 2) << args[0];
        EXPECT_NE(l.err.find(warum), std::string::npos) << l.err;
        EXPECT_FALSE(fs::exists(scratch.at("nein.pdf")));
    }
}

// Year 3 on paper: a division with remainder's gaps "R" between them, the
// times table with tens, Ergänzen zum Hunderter; every answer of the key
// right, read with pdftotext.
TEST(Worksheet, YearThreesTasksAndTheirKey)
{
    NEEDS_PDF_TOOLS();
    Scratch scratch;
    const std::string pdf = scratch.at("jahr3.pdf");
    ASSERT_EQ(run(scratch, {"-t", "d2-9r,m3-9z,a1000h", "--count", "30", "--sheet", "12", "-w", pdf}).status, 0);
    const std::string eins = page_text(pdf, 1), zwei = page_text(pdf, 2);
    EXPECT_NE(eins.find("Plan: Erg\u00e4nzen zum Hunderter, bis 1000, mal mit Zehnerzahlen,"), std::string::npos) << eins;
    static const std::regex task(R"((\d+)\.\s+(\d+)\s*([+:]|\xc2\xb7)\s*(\d+)\s*=\s*(\d+)(\s+R\s+(\d+))?)");
    std::map<int, bool> gefunden;
    int rest = 0;
    for (auto it = std::sregex_iterator(zwei.begin(), zwei.end(), task); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        const int nr = std::stoi(m[1]), a = std::stoi(m[2]), b = std::stoi(m[4]), c = std::stoi(m[5]);
        const std::string op = m[3];
        SCOPED_TRACE(m.str());
        if (op == "+") {
            // Ergänzen zum Hunderter: a tens number that is no hundred, to
            // the next hundred.
            EXPECT_EQ(a + b, c);
            EXPECT_EQ(c % 100, 0);
            EXPECT_EQ(a % 10, 0);
            EXPECT_NE(a % 100, 0);
        } else if (op == ":") {
            ASSERT_TRUE(m[7].matched) << "a division with remainder shows it";
            const int r = std::stoi(m[7]);
            EXPECT_EQ(b * c + r, a);
            EXPECT_GE(r, 1);
            EXPECT_LT(r, b);
            ++rest;
        } else {
            EXPECT_EQ(a * b, c);
            EXPECT_TRUE(a % 10 == 0 || b % 10 == 0);
        }
        gefunden[nr] = true;
    }
    EXPECT_EQ(gefunden.size(), 30u) << zwei;
    EXPECT_GT(rest, 0);
    // On the tasks' page each remainder has its two gaps with R between.
    EXPECT_NE(eins.find(" R "), std::string::npos) << eins;
}

// A sheet of a child's own mistakes: exactly her open mistakes first, in
// the order --mistakes asks them (the latest first), then tasks of their
// operations to the count; a class set: one sheet a child with open
// mistakes, in a dictionary's order, the keys after all sheets, a child
// without them named.
TEST(Worksheet, ForEachChildHerOwnMistakesAndAClassSet)
{
    NEEDS_PDF_TOOLS();
    Scratch scratch;
    auto row = [](const char* zeit, const char* name, const char* aufgabe, int ergebnis, int antwort) {
        return std::string("2026-12-0") + zeit + ";" + name + ";2026-12-01 08:00:00;;m;1;" + aufgabe + ";"
               + std::to_string(ergebnis) + ";" + std::to_string(antwort) + ";" + (ergebnis == antwort ? "ja" : "nein")
               + ";3\r\n";
    };
    write_file(scratch.heft(), HEFT_HEADER + row("2 09:00:00", "Lea", "7 x 8", 56, 54) + row("1 09:00:00", "Lea", "6 x 9", 54, 45)
                                   + row("3 09:00:00", "Lea", "3 x 4", 12, 13) + row("3 09:10:00", "Lea", "2 x 2", 4, 4)
                                   + row("2 09:00:00", "\u00c4nne", "9 x 9", 81, 80) + row("2 09:00:00", "Tom", "5 x 5", 25, 25));
    const std::string pdf = scratch.at("lea.pdf");
    Lauf lea = run(scratch, {"-w", pdf, "-l", "Lea", "--mistakes", "--count", "10"});
    ASSERT_EQ(lea.status, 0) << lea.err;
    EXPECT_EQ(lea.out, "Arbeitsblatt " + pdf + ": Lea: offene Fehler, 10 Aufgaben, die L\u00f6sungen auf Seite 2\n");
    const std::string eins = page_text(pdf, 1);
    EXPECT_NE(eins.find("Name: Lea"), std::string::npos) << eins;
    EXPECT_NE(eins.find("Lea: offene Fehler, "), std::string::npos) << eins;
    std::map<int, Gelesen> aufgaben = tasks_of(eins);
    ASSERT_EQ(aufgaben.size(), 10u) << eins;
    const int erwartet[][2] = {{3, 4}, {7, 8}, {6, 9}}; // the latest first
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(aufgaben[n + 1].erste, erwartet[n][0]) << eins;
        EXPECT_EQ(aufgaben[n + 1].zweite, erwartet[n][1]) << eins;
    }
    for (const auto& [nr, t] : aufgaben)
        EXPECT_EQ(t.zeichen, 'x') << "tasks of the mistakes' operation";

    // A class set: Änne's and Lea's sheets, Tom named without.
    const std::string klasse = scratch.at("klasse.pdf");
    Lauf alle = run(scratch, {"-w", klasse, "--all", "--mistakes", "--count", "10"});
    ASSERT_EQ(alle.status, 0) << alle.err;
    EXPECT_EQ(alle.out, "Arbeitsblatt " + klasse + ": 2 Bl\u00e4tter (\u00c4nne, Lea), die L\u00f6sungen nach allen Bl\u00e4ttern\n"
                                                   "Keine offenen Fehler, kein Blatt: Tom\n");
    EXPECT_NE(tool("pdfinfo '" + klasse + "'").first.find("Pages:           4"), std::string::npos);
    const char* seiten[] = {"\u00c4nne: offene Fehler", "Lea: offene Fehler", "L\u00f6sungen", "L\u00f6sungen"};
    for (int s = 0; s < 4; ++s)
        EXPECT_NE(page_text(klasse, s + 1).find(seiten[s]), std::string::npos) << s + 1;
    EXPECT_NE(page_text(klasse, 3).find("\u00c4nne: offene Fehler"), std::string::npos);
    EXPECT_NE(page_text(klasse, 4).find("Lea: offene Fehler"), std::string::npos);
    std::map<int, Gelesen> schluessel = tasks_of(page_text(klasse, 3));
    EXPECT_EQ(schluessel[1].erste, 9);
    EXPECT_EQ(schluessel[1].antwort, 81);

    // A child with none open has no sheet, and no file is written.
    Lauf tom = run(scratch, {"-w", scratch.at("tom.pdf"), "-l", "Tom", "--mistakes"});
    EXPECT_EQ(tom.status, 1);
    EXPECT_NE(tom.err.find("Tom hat keine offenen Fehler; es gibt kein Blatt"), std::string::npos) << tom.err;
    EXPECT_FALSE(std::filesystem::exists(scratch.at("tom.pdf")));

    // What is due for Lea: her sheet as a practice series would draw it.
    Lauf dran = run(scratch, {"-w", scratch.at("dran.pdf"), "-l", "Lea", "--practice", "--count", "20"});
    ASSERT_EQ(dran.status, 0) << dran.err;
    EXPECT_NE(page_text(scratch.at("dran.pdf"), 1).find("Lea: was dran ist, "), std::string::npos);
    EXPECT_EQ(tasks_of(page_text(scratch.at("dran.pdf"), 1)).size(), 20u);
}

// The words of `text`, a token at each blank, the bars' blocks left out,
// the Lernstand's ○ as the PDF's font has it (❍); lines that begin
// "kopfrechnen, " (a page's foot) are left out.
std::vector<std::string> woerter(const std::string& text)
{
    std::vector<std::string> w;
    std::istringstream zeilen(text);
    for (std::string zeile; std::getline(zeilen, zeile);) {
        if (zeile.rfind("kopfrechnen, ", 0) == 0)
            continue;
        std::istringstream teile(zeile);
        for (std::string t; teile >> t;) {
            // A bar's blocks, U+2588 to U+258F: \xe2\x96\x88 to \x8f.
            if (t.size() >= 3 && t.compare(0, 2, "\xe2\x96") == 0 && static_cast<unsigned char>(t[2]) >= 0x88
                && static_cast<unsigned char>(t[2]) <= 0x8f)
                continue;
            for (std::size_t at; (at = t.find("\u25cb")) != std::string::npos;)
                t.replace(at, 3, "\u274d");
            if (t == "\f")
                continue;
            w.push_back(t);
        }
    }
    return w;
}

// The reports on paper: the same names, cells and figures as the text,
// read back by pdftotext; A4 or Letter; a PDF that qpdf finds whole; and
// the worksheet's rules for the file.
TEST(Report, OnPaperHasTheTextsNamesCellsAndFigures)
{
    NEEDS_PDF_TOOLS();
    Scratch scratch;
    std::string rows;
    for (int tag = 1; tag <= 3; ++tag)
        for (int b = 1; b <= 10; ++b)
            for (const char* name : {"Ada", "\u00c4nne", "Ben"}) {
                const int a = name[0] == 'A' ? 2 : 7;
                const bool richtig = !(name[0] == 'B' && b == 3 && tag == 3);
                rows += "2026-12-0" + std::to_string(tag) + " 09:0" + std::to_string(b % 10) + ":00;" + name
                        + ";2026-12-0" + std::to_string(tag) + " 08:00:00;;m;1;" + std::to_string(a) + " x "
                        + std::to_string(b) + ";" + std::to_string(a * b) + ";" + std::to_string(richtig ? a * b : a * b + 1)
                        + ";" + (richtig ? "ja" : "nein") + ";2\r\n";
            }
    write_file(scratch.heft(), HEFT_HEADER + rows);
    for (const auto& [args, titel] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--report", "--all"}, "Kinder im Heft"}, {{"--report", "-l", "Ben"}, "Heft von Ben"}}) {
        SCOPED_TRACE(titel);
        Lauf text = run(scratch, args);
        ASSERT_EQ(text.status, 0) << text.err;
        const std::string pdf = scratch.at("bericht.pdf");
        std::vector<std::string> mit = args;
        mit.insert(mit.end(), {"--pdf", pdf, "--paper", "letter"});
        Lauf papier = run(scratch, mit);
        ASSERT_EQ(papier.status, 0) << papier.err;
        EXPECT_EQ(papier.out, "Bericht " + pdf + ": " + titel + "\n");
        EXPECT_NE(tool("qpdf --check '" + pdf + "'").first.find("No syntax or stream encoding errors"), std::string::npos);
        EXPECT_NE(tool("pdfinfo '" + pdf + "'").first.find("612 x 792 pts (letter)"), std::string::npos);
        const std::string gelesen = tool("pdftotext -layout '" + pdf + "' -").first;
        EXPECT_EQ(woerter(gelesen), woerter(text.out)) << gelesen << "\n---\n" << text.out;
        EXPECT_NE(gelesen.find("kopfrechnen, " + titel + ", "), std::string::npos);
    }
    // Only a new file or a PDF is written.
    write_file(scratch.at("notiz.txt"), "Elternabend\n");
    Lauf nein = run(scratch, {"--report", "--all", "--pdf", scratch.at("notiz.txt")});
    EXPECT_EQ(nein.status, 1);
    EXPECT_EQ(contents(scratch.at("notiz.txt")), "Elternabend\n");
    EXPECT_EQ(run(scratch, {"--report", "--pdf", scratch.at("b.pdf"), "--width", "40"}).status, 2);
}

} // namespace
