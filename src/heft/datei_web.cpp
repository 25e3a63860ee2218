// The record on the web: the same file, kept in the browser's storage for
// the site (web/main.js: heftRead() and heftWrite(text) of Module.page),
// which the page asks to keep for good. Nothing leaves the device.
//
// The store holds the whole file as text; a row is appended by writing
// the whole anew, which the browser does at once or not at all (a full
// store refuses it).
#include "datei.h"
#include "heft.h"

#include <emscripten.h>
#include <string>

namespace {

EM_JS(int, page_heft_laenge, (), {
    const text = Module.page.heftRead();
    return text === null ? -1 : lengthBytesUTF8(text);
});

EM_JS(void, page_heft_kopieren, (char* buf, int cap), {
    const text = Module.page.heftRead();
    stringToUTF8(text === null ? String() : text, buf, cap);
});

// The text decoded with its byte-order mark, which UTF8ToString would
// drop.
EM_JS(int, page_heft_schreiben, (const char* text, size_t len), {
    const decoder = new TextDecoder('utf-8', { ignoreBOM: true });
    return Module.page.heftWrite(decoder.decode(HEAPU8.subarray(text, text + len))) ? 1 : 0;
});

const char VOLL[] = "der Speicher des Browsers nimmt nichts mehr an";

// The whole record, "" where there is none.
std::string lesen()
{
    int n = page_heft_laenge();
    if (n <= 0)
        return "";
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    page_heft_kopieren(text.data(), n + 1);
    text.resize(static_cast<std::size_t>(n));
    return text;
}

} // namespace

std::string heft_datei_ort()
{
    return "heft.csv im Speicher dieses Browsers";
}

std::string heft_datei_login()
{
    return "";
}

bool heft_datei_lesen(const std::string&, const std::function<void(std::string_view)>& stueck, bool& da, std::string&)
{
    std::string inhalt = lesen();
    da = !inhalt.empty();
    stueck(inhalt);
    return true;
}

bool heft_datei_anhaengen(std::string_view zeile, std::string& fehler)
{
    std::string inhalt = lesen();
    if (inhalt.empty()) {
        inhalt = HEFT_KOPF;
    } else if (!heft_eigene_datei(inhalt)) {
        fehler = heft_grund(HeftGrund::FREMD);
        return false;
    } else if (inhalt.back() != '\n') {
        inhalt += "\r\n"; // the last row was cut short: this one on a line of its own
    }
    inhalt += zeile;
    if (!page_heft_schreiben(inhalt.data(), inhalt.size())) {
        fehler = VOLL;
        return false;
    }
    return true;
}

bool heft_datei_ersetzen(HeftNeu& neu, std::string& fehler)
{
    std::string inhalt = lesen();
    if (inhalt.empty() && !neu.anlegen())
        return true;
    std::string neuer;
    neu.stueck(inhalt, neuer);
    if (!neu.ende(neuer, fehler))
        return false;
    if (!page_heft_schreiben(neuer.data(), neuer.size())) {
        fehler = VOLL;
        return false;
    }
    return true;
}
