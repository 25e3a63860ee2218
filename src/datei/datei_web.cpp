// The record on the web: the same file, kept in the browser's storage for
// the site (web/heft-store.js, reached through Module.page), which the page
// asks to keep for good. Nothing leaves the device.
//
// The store keeps each row on its own, so that a row is added without
// reading or writing the others, whole or not at all. The file is read in
// pieces of many rows, the header first, as heft.h reads any file; a
// rewrite holds the store's lock from its first read to its last write, so
// that no other tab's row comes between. Files to take in (--import) are
// the ones the page was handed, by name.
#include "datei.h"
#include "heft.h"

#include <emscripten.h>
#include <string>

namespace {

// The next piece of rows of the store from its start, or -1 where there
// are no more; page_stueck_kopieren() then takes it.
EM_ASYNC_JS(int, page_heft_teil, (int von_vorn), {
    const text = await Module.page.heftTeil(von_vorn !== 0);
    Module.heftText = text;
    return text === null ? -1 : lengthBytesUTF8(text);
});

// A file the page was handed to take in, by name; -1 where there is none.
EM_JS(int, page_datei, (const char* name), {
    const text = Module.page.datei ? Module.page.datei(UTF8ToString(name)) : null;
    Module.heftText = text;
    return text === null || text === undefined ? -1 : lengthBytesUTF8(text);
});

// Hands the page a file the program made (a worksheet), by name: a copy
// of its bytes. 0 where the page took it.
EM_JS(int, page_datei_schreiben, (const char* name, const char* data, size_t len), {
    if (!Module.page.schreiben)
        return 1;
    return Module.page.schreiben(UTF8ToString(name), HEAPU8.slice(data, data + len)) ? 0 : 1;
});

EM_JS(void, page_stueck_kopieren, (char* buf, int cap), {
    stringToUTF8(Module.heftText, buf, cap);
    Module.heftText = null;
});

// The row added; "" or, where the store refused it, why (in
// page_grund_kopieren()).
EM_ASYNC_JS(int, page_heft_anhaengen, (const char* text, size_t len), {
    const decoder = new TextDecoder('utf-8');
    Module.heftGrund = await Module.page.heftAnhaengen(decoder.decode(HEAPU8.subarray(text, text + len)));
    return lengthBytesUTF8(Module.heftGrund);
});

// Takes the store's lock, for a rewrite.
EM_ASYNC_JS(void, page_heft_sperren, (), {
    await Module.page.heftSperren();
});

// Puts the rows `text` in place of all of the store's and gives its lock
// back (with a length of -1, nothing is changed); "" or why not, as for
// page_heft_anhaengen().
EM_ASYNC_JS(int, page_heft_ersetzen, (const char* text, int len), {
    const decoder = new TextDecoder('utf-8');
    Module.heftGrund = await Module.page.heftErsetzen(len < 0 ? null : decoder.decode(HEAPU8.subarray(text, text + len)));
    return lengthBytesUTF8(Module.heftGrund);
});

EM_JS(void, page_grund_kopieren, (char* buf, int cap), {
    stringToUTF8(Module.heftGrund, buf, cap);
});

// The text page_heft_teil() or page_datei() found, `n` bytes.
std::string gefunden(int n)
{
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    page_stueck_kopieren(text.data(), n + 1);
    text.resize(static_cast<std::size_t>(n));
    return text;
}

// The page's reason, `n` bytes.
std::string grund(int n)
{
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
        int n = page_heft_anhaengen(daten.data(), daten.size());
        grund_ = n > 0 ? grund(n) : "";
        return n <= 0;
    }
    bool sync() override { return true; }
    bool cut(std::uint64_t) override { return true; }
    std::string reason() override { return grund_; }

private:
    std::string grund_;
};

// Reads the store as a file, the header first where it has rows; whether
// it has any.
bool store_lesen(const std::function<void(std::string_view)>& stueck)
{
    bool da = false;
    for (int n = page_heft_teil(1); n >= 0; n = page_heft_teil(0)) {
        if (!da)
            stueck(HEFT_KOPF);
        da = true;
        stueck(gefunden(n));
    }
    return da;
}

// The store open for a rewrite: its lock held from the first read to the
// last write, so that no other tab's row comes between. The new rows are
// gathered and put in place of all of the store's in one transaction; the
// header is the file's alone.
class Replacing : public HeftErsatz {
public:
    ~Replacing() override
    {
        if (locked_)
            page_heft_ersetzen(nullptr, -1); // the lock given back, nothing changed
    }
    bool open(bool machen, bool& keins) override
    {
        page_heft_sperren();
        locked_ = true;
        int n = page_heft_teil(1);
        da_ = n >= 0;
        if (da_)
            first_ = gefunden(n); // taken now: reading the files to add comes first
        keins = !da_ && !machen;
        return true;
    }
    bool read(const std::function<void(std::string_view)>& piece) override
    {
        if (!da_)
            return true;
        piece(HEFT_KOPF);
        piece(first_);
        first_.clear();
        for (int n = page_heft_teil(0); n >= 0; n = page_heft_teil(0))
            piece(gefunden(n));
        return true;
    }
    bool begin_new() override { return true; }
    bool write(std::string_view bytes) override
    {
        new_.append(bytes);
        return true;
    }
    bool finish() override { return true; }
    bool replace() override
    {
        std::size_t kopf = new_.find('\n');
        kopf = kopf == std::string::npos ? new_.size() : kopf + 1;
        int n = page_heft_ersetzen(new_.data() + kopf, static_cast<int>(new_.size() - kopf));
        locked_ = false;
        why_ = n > 0 ? grund(n) : "";
        return n <= 0;
    }
    void discard() override {}
    std::string reason() override { return why_; }

private:
    bool locked_ = false, da_ = false;
    std::string first_, new_, why_;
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
                      std::string&)
{
    if (pfad == heft_datei_ort()) {
        da = store_lesen(stueck);
        return true;
    }
    int n = page_datei(pfad.c_str());
    da = n >= 0;
    if (da)
        stueck(gefunden(n));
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
