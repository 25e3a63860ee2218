// The record on the web: the same file, kept in the browser's storage for
// the site (web/heft-store.js, reached through Module.page), which the page
// asks to keep for good. Nothing leaves the device.
//
// The store keeps each row on its own, so that a row is added without
// reading or writing the others, whole or not at all, and puts rows into
// blocks afterwards. The file is read in pieces, the header first, as
// heft.h reads any file: the page puts each piece straight into a buffer
// of the program's, never the whole. A rewrite goes through heft_ersetzen()
// as on every platform: the new record's pieces go to the page as they are
// made, which writes them beside the old record and puts them in its place
// at the end in one step, holding the store's lock from the first read to
// that step, so that no other tab's row comes between. Files to take in
// (--import) are the ones the page was handed, by name, read in pieces.
//
// The page's calls (Module.page, made by programPage() in web/session.js,
// where each is listed with what it does): recordPiece, recordAppend,
// recordLock, recordWrite and recordReplace for the record, chosenFilePiece
// for a file to take in, saveFile for a file the program made.
#include "datei.h"
#include "heft.h"

#include <algorithm>
#include <cstring>
#include <emscripten.h>
#include <string>

namespace {

// The bytes a piece of the store or of a file holds at most.
constexpr int STUECK = 1 << 20;

// A call that awaits the page gives it a view of the program's memory only
// after its first await: as the program begins to wait, Asyncify takes
// room for its stack from the heap, which may grow the memory, and a view
// made before would then see none of it.

// The next piece of the store's rows from their start, into `buf` (at
// most `cap` bytes): how many, -1 after the last, or -2 where the store
// cannot be read (why in page_grund_kopieren()).
EM_ASYNC_JS(int, page_heft_teil, (int von_vorn, char* buf, int cap), {
    await 0;
    const n = await Module.page.recordPiece(von_vorn !== 0, HEAPU8.subarray(buf, buf + cap));
    if (typeof n === 'string') {
        Module.pageReason = n;
        return -2;
    }
    return typeof n === 'number' ? n : -1;
});

// The next piece of the file `name` the page was handed, from its start,
// into `buf`: how many bytes, -1 after its last, -2 where it cannot be read
// (why in page_grund_kopieren()), -3 where the page has no such file.
EM_ASYNC_JS(int, page_datei_teil, (const char* name, int von_vorn, char* buf, int cap), {
    const datei = UTF8ToString(name);
    await 0;
    const n = Module.page.chosenFilePiece
        ? await Module.page.chosenFilePiece(datei, von_vorn !== 0, HEAPU8.subarray(buf, buf + cap)) : -3;
    if (typeof n === 'string') {
        Module.pageReason = n;
        return -2;
    }
    return n;
});

// Hands the page a file the program made (a worksheet), by name: a copy
// of its bytes. 0 where the page took it.
EM_JS(int, page_datei_schreiben, (const char* name, const char* data, size_t len), {
    if (!Module.page.saveFile)
        return 1;
    return Module.page.saveFile(UTF8ToString(name), HEAPU8.slice(data, data + len)) ? 0 : 1;
});

// The row added; "" or, where the store refused it, why (in
// page_grund_kopieren()).
EM_ASYNC_JS(int, page_heft_anhaengen, (const char* text, size_t len), {
    const decoder = new TextDecoder('utf-8');
    Module.pageReason = await Module.page.recordAppend(decoder.decode(HEAPU8.subarray(text, text + len)));
    return lengthBytesUTF8(Module.pageReason);
});

// Takes the store's lock, for a rewrite, and begins its new record.
EM_ASYNC_JS(void, page_heft_sperren, (), {
    await Module.page.recordLock();
});

// The next rows of the new record, which the page takes from the
// program's memory before this returns.
EM_ASYNC_JS(void, page_heft_schreiben, (const char* data, size_t len), {
    await 0;
    await Module.page.recordWrite(HEAPU8.subarray(data, data + len));
});

// With `gut`, puts the rows written in place of all of the store's, else
// drops them, and gives the store's lock back; "" or why not, as for
// page_heft_anhaengen().
EM_ASYNC_JS(int, page_heft_ersetzen, (int gut), {
    Module.pageReason = await Module.page.recordReplace(gut !== 0);
    return lengthBytesUTF8(Module.pageReason);
});

EM_JS(int, page_grund_laenge, (), {
    return lengthBytesUTF8(Module.pageReason || "");
});

EM_JS(void, page_grund_kopieren, (char* buf, int cap), {
    stringToUTF8(Module.pageReason || "", buf, cap);
});

// The page's last reason.
std::string grund()
{
    int n = page_grund_laenge();
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    page_grund_kopieren(text.data(), n + 1);
    text.resize(static_cast<std::size_t>(n));
    return text;
}

// The store as the append sees it: a file that is the header alone (its
// rows are the store's), to which a row is added whole or not at all by
// the page, in one transaction of its own, so that there is nothing to
// sync or cut back.
class Appending : public HeftDatei {
public:
    bool read_at(std::uint64_t at, char* to, std::size_t n, std::size_t& got) override
    {
        std::string_view kopf = HEFT_KOPF;
        got = at < kopf.size() ? kopf.copy(to, n, static_cast<std::size_t>(at)) : 0;
        return true;
    }
    bool size(std::uint64_t& bytes) override
    {
        bytes = std::string_view(HEFT_KOPF).size();
        return true;
    }
    bool write(std::string_view daten) override
    {
        grund_ = page_heft_anhaengen(daten.data(), daten.size()) > 0 ? grund() : "";
        return grund_.empty();
    }
    bool sync() override { return true; }
    bool cut(std::uint64_t) override { return true; }
    std::string reason() override { return grund_; }

private:
    std::string grund_;
};

// The store's pieces after the first, read into `puffer` (STUECK bytes),
// each into `stueck`. False with the reason in `warum` where the store
// cannot be read.
bool store_weiter(std::string& puffer, const std::function<void(std::string_view)>& stueck, std::string& warum)
{
    puffer.resize(STUECK);
    for (int n = page_heft_teil(0, puffer.data(), STUECK); n != -1; n = page_heft_teil(0, puffer.data(), STUECK)) {
        if (n < 0) {
            warum = grund();
            return false;
        }
        stueck(std::string_view(puffer.data(), static_cast<std::size_t>(n)));
    }
    return true;
}

// The store's first piece into `puffer` (which holds just it then); `da`
// says whether the store has any row. False with the reason in `warum`
// where it cannot be read.
bool store_anfang(std::string& puffer, bool& da, std::string& warum)
{
    puffer.assign(STUECK, '\0');
    int n = page_heft_teil(1, puffer.data(), STUECK);
    if (n == -2) {
        warum = grund();
        return false;
    }
    da = n >= 0;
    puffer.resize(da ? static_cast<std::size_t>(n) : 0);
    return true;
}

// Reads the store as a file, the header first where it has rows, into
// `stueck`; `da` says whether it has any. False with the reason in
// `warum` where it cannot be read.
bool store_lesen(const std::function<void(std::string_view)>& stueck, bool& da, std::string& warum)
{
    std::string puffer;
    if (!store_anfang(puffer, da, warum))
        return false;
    if (!da)
        return true;
    stueck(HEFT_KOPF);
    stueck(puffer);
    return store_weiter(puffer, stueck, warum);
}

// The store open for a rewrite: its lock held from the first read to the
// last write, so that no other tab's row comes between. The new rows go to
// the page as they come, which writes them beside the old ones and puts
// them in place of all of the store's in one transaction; the header is
// the file's alone.
class Replacing : public HeftErsatz {
public:
    ~Replacing() override
    {
        if (locked_)
            page_heft_ersetzen(0); // the rows written dropped, the lock given back
    }
    bool open(bool machen, bool& keins) override
    {
        page_heft_sperren();
        locked_ = true;
        // The first piece taken now (reading the files to add comes
        // first), to know whether there is a record.
        if (!store_anfang(erstes_, da_, why_))
            return false;
        keins = !da_ && !machen;
        return true;
    }
    bool read(const std::function<void(std::string_view)>& piece) override
    {
        if (!da_)
            return true;
        piece(HEFT_KOPF);
        piece(erstes_);
        return store_weiter(erstes_, piece, why_);
    }
    bool begin_new() override { return true; }
    bool write(std::string_view bytes) override
    {
        std::size_t weg = std::min(kopf_, bytes.size());
        kopf_ -= weg;
        if (bytes.size() > weg)
            page_heft_schreiben(bytes.data() + weg, bytes.size() - weg);
        return true;
    }
    bool finish() override { return true; }
    bool replace() override
    {
        locked_ = false;
        why_ = page_heft_ersetzen(1) > 0 ? grund() : "";
        return why_.empty();
    }
    void discard() override {}
    std::string reason() override { return why_; }

private:
    bool locked_ = false, da_ = false;
    // The header's bytes still to leave out of what is written.
    std::size_t kopf_ = std::strlen(HEFT_KOPF);
    std::string erstes_, why_;
};

} // namespace

std::string heft_datei_ort()
{
    return "heft.csv im Speicher dieses Browsers";
}

std::string heft_datei_login()
{
    return "";
}

bool heft_datei_lesen(const std::string& pfad, const std::function<void(std::string_view)>& stueck, bool& da,
                      std::string& warum)
{
    if (pfad == heft_datei_ort())
        return store_lesen(stueck, da, warum);
    std::string puffer(STUECK, '\0');
    int n = page_datei_teil(pfad.c_str(), 1, puffer.data(), STUECK);
    da = n != -3;
    for (; da && n != -1; n = page_datei_teil(pfad.c_str(), 0, puffer.data(), STUECK)) {
        if (n < 0) {
            warum = grund();
            return false;
        }
        stueck(std::string_view(puffer.data(), static_cast<std::size_t>(n)));
    }
    return true;
}

std::unique_ptr<HeftDatei> heft_datei_oeffnen(std::string&)
{
    return std::make_unique<Appending>();
}

std::unique_ptr<HeftErsatz> heft_datei_ersatz()
{
    return std::make_unique<Replacing>();
}

// The page takes the file as its own, by name; no file of the device is
// written, and the record is no file there.
bool datei_schreiben(const std::string& pfad, std::string_view daten, std::string_view, const std::string&,
                     std::string& warum)
{
    if (page_datei_schreiben(pfad.c_str(), daten.data(), daten.size()) != 0) {
        warum = "die Seite nimmt keine Datei an";
        return false;
    }
    return true;
}
