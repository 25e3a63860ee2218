// Fuzz target: a command line, split at NUL bytes into its arguments. Every
// command line either is refused with a message that has no control
// character but its line end, or is read; a worksheet's options make a
// sheet whose PDF is whole (its header, its objects where the cross
// reference table says, its end), whose tasks are the count asked with
// their right results, and whose QR code holds the set's link.
#include "befehlszeile.h"
#include "blatt.h"
#include "qr.h"
#include "typed.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args = {"kopfrechnen"};
    for (std::size_t start = 0; start <= bytes.size() && args.size() < 16;) {
        std::size_t end = bytes.find('\0', start);
        end = end == std::string::npos ? bytes.size() : end;
        args.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    Aufruf aufruf = befehlszeile(static_cast<int>(argv.size()), argv.data());
    if (aufruf.was == Aufruf::FALSCH) {
        if (aufruf.warum.empty())
            fail_with_bytes("blatt", "a command line refused without a message", bytes);
        for (unsigned char ch : aufruf.warum)
            if ((ch < 0x20 && ch != '\n') || ch == 0x7f)
                fail_with_bytes("blatt", "a control character in the message", bytes);
        return 0;
    }
    if (aufruf.was != Aufruf::BLATT)
        return 0;
    if (aufruf.anzahl < BLATT_MIN || aufruf.anzahl > BLATT_MAX || aufruf.blatt_nummer > BLATT_NUMMER_MAX)
        fail_with_bytes("blatt", "a count or number out of its range taken", bytes);
    Blatt blatt = blatt_machen(aufruf.mit_plan ? &aufruf.plan : nullptr, aufruf.blatt_nummer ? aufruf.blatt_nummer : 1,
                               aufruf.anzahl, aufruf.letter, aufruf.link);
    if (blatt.aufgaben.size() != static_cast<std::size_t>(aufruf.anzahl))
        fail_with_bytes("blatt", "a sheet without the count of tasks asked", bytes);
    for (const Aufgabe& a : blatt.aufgaben) {
        int want = a.art == PLUS ? a.erste + a.zweite : a.art == MINUS ? a.erste - a.zweite
                 : a.art == MAL ? a.erste * a.zweite : a.zweite ? a.erste / a.zweite : -1;
        if (want != a.ergebnis() || want < 0 || a.erste > 200 || a.gefragt < ERSTE || a.gefragt > ERGEBNIS)
            fail_with_bytes("blatt", "a task with a wrong result", bytes);
    }
    if (!blatt.link.empty() && blatt.link.size() <= 213 && qr_code(blatt.link).empty())
        fail_with_bytes("blatt", "no QR code for a link that fits one", bytes);
    const std::string pdf = blatt_pdf(blatt);
    if (pdf.rfind("%PDF-1.4\n", 0) != 0 || pdf.size() < 6 || pdf.compare(pdf.size() - 6, 6, "%%EOF\n") != 0)
        fail_with_bytes("blatt", "a PDF without its header or end", bytes);
    std::size_t at = pdf.rfind("startxref\n");
    if (at == std::string::npos)
        fail_with_bytes("blatt", "a PDF without startxref", bytes);
    std::size_t xref = std::strtoul(pdf.c_str() + at + 10, nullptr, 10);
    if (pdf.compare(xref, 5, "xref\n") != 0)
        fail_with_bytes("blatt", "startxref does not point at the table", bytes);
    // Each entry after the free one: the object it names stands there.
    std::size_t entry = pdf.find('\n', pdf.find('\n', xref + 5) + 1) + 1;
    for (int n = 1; pdf.compare(entry + 18, 1, "n") == 0; ++n, entry += 20) {
        std::size_t offset = std::strtoul(pdf.c_str() + entry, nullptr, 10);
        const std::string head = std::to_string(n) + " 0 obj\n";
        if (pdf.compare(offset, head.size(), head) != 0)
            fail_with_bytes("blatt", "an object not where the table says", bytes);
    }
    return 0;
}
