// Fuzz target: the record's reader, on any bytes after the program's own
// header. Every row read is written again as the same line; removing a
// child's rows leaves the program's file with the others; the report and
// the overview keep to 60 columns and carry no control character but line
// ends; the open mistakes are each one task, at most ten; and a name that
// is taken never holds a character that could break a row or a path.
#include "heft.h"
#include "typed.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

namespace {

// Checks that every line of `text` but the last ("Datei: ...") fits 60
// columns and that it has no control character but line ends.
void check_text(const std::string& text, const std::string& input, const char* what)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // The path, and the tables' lines of counts, may be longer.
        if (line.rfind("Datei: ", 0) == 0 || line.rfind("Einmaleins: ", 0) == 0 || line.rfind("Einspluseins: ", 0) == 0)
            continue;
        std::size_t cols = 0;
        for (unsigned char ch : line) {
            if (ch < 0x20 || ch == 0x7f)
                fail_with_bytes("heft", what, input);
            cols += (ch & 0xc0) != 0x80;
        }
        if (cols > 60)
            fail_with_bytes("heft", what, input);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::string input(reinterpret_cast<const char*>(data), size);
    std::string file = std::string(HEFT_KOPF) + input;
    std::vector<HeftZeile> rows = heft_lesen(file);
    for (const HeftZeile& z : rows) {
        std::vector<HeftZeile> again = heft_lesen(std::string(HEFT_KOPF) + heft_zeile(z));
        if (again.size() != 1 || heft_zeile(again[0]) != heft_zeile(z))
            fail_with_bytes("heft", "a row read does not write back as the same line", input);
        std::string name = z.name, why;
        if (!heft_name_pruefen(name, why) || name != z.name)
            fail_with_bytes("heft", "a row read with a name that is refused", input);
    }
    if (!rows.empty()) {
        const std::string name = rows.front().name;
        int removed = 0;
        std::string without = heft_ohne(file, name, removed);
        if (!heft_eigene_datei(without) || removed < 1
            || heft_lesen(without).size() != rows.size() - static_cast<std::size_t>(removed))
            fail_with_bytes("heft", "removing a child's rows loses or keeps the wrong ones", input);
        check_text(heft_bericht(rows, name, "heft.csv", false), input, "a line of the report");
        std::vector<Aufgabe> open = heft_offene_fehler(rows, name, 10);
        std::set<std::tuple<short, int, int, int>> tasks;
        for (const Aufgabe& a : open)
            tasks.emplace(a.art, a.erste, a.zweite, a.gefragt);
        if (open.size() > 10 || tasks.size() != open.size())
            fail_with_bytes("heft", "the open mistakes are more than ten or one twice", input);
    }
    check_text(heft_uebersicht(rows, "heft.csv"), input, "a line of the overview");

    // Read in two pieces, cut where the first byte says: the same rows as
    // read whole, and the same rewrites.
    std::size_t cut = size ? data[0] % (file.size() + 1) : 0;
    std::vector<std::string> pieces_rows;
    HeftLeser leser([&](std::string_view zeile, std::string_view, bool ganz) {
        HeftZeile z;
        if (ganz && heft_zeile_lesen(zeile, z))
            pieces_rows.push_back(heft_zeile(z));
    });
    leser.piece(std::string_view(file).substr(0, cut));
    leser.piece(std::string_view(file).substr(cut));
    leser.end();
    if (!leser.own() || pieces_rows.size() != rows.size())
        fail_with_bytes("heft", "the file read in pieces gives other rows than read whole", input);
    for (std::size_t n = 0; n < rows.size(); ++n)
        if (pieces_rows[n] != heft_zeile(rows[n]))
            fail_with_bytes("heft", "the file read in pieces gives other rows than read whole", input);
    if (!rows.empty()) {
        int removed = 0;
        std::string whole = heft_ohne(file, rows.front().name, removed), pieces, why_not;
        HeftOhne ohne(rows.front().name);
        ohne.piece(std::string_view(file).substr(0, cut), pieces);
        ohne.piece(std::string_view(file).substr(cut), pieces);
        if (!ohne.end(pieces, why_not) || pieces != whole || ohne.entfernt() != removed)
            fail_with_bytes("heft", "removing a child's rows in pieces differs from removing them whole", input);
    }
    // The record taken into itself adds nothing and changes nothing but a
    // last line cut short.
    HeftDazu dazu([&](std::size_t, const std::function<void(std::string_view)>& stueck, std::string&) {
        stueck(std::string_view(file).substr(0, cut));
        stueck(std::string_view(file).substr(cut));
        return true;
    });
    std::string why_not;
    if (dazu.add_file(why_not)) {
        std::string again;
        if (!dazu.begin(why_not))
            fail_with_bytes("heft", "a record to take in cannot be read again", input);
        dazu.piece(file, again);
        if (!dazu.end(again, why_not) || dazu.ergebnisse().at(0).neu != 0 || heft_lesen(again).size() != rows.size())
            fail_with_bytes("heft", "a record taken into itself adds rows", input);
    }

    std::string name = input.substr(0, 64), why;
    if (heft_name_pruefen(name, why))
        for (unsigned char ch : name)
            if (ch < 0x20 || ch == 0x7f || ch == ';' || ch == '"' || ch == '/' || ch == '\\')
                fail_with_bytes("heft", "a name taken with a character that breaks a row or a path", input);
    return 0;
}
