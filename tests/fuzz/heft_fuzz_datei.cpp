// The record of the fuzz drill: kept in memory, so that the drill's runs
// write no file and each run starts with an empty record.
#include "datei.h"
#include "heft.h"

namespace {
std::string record;
}

std::string heft_datei_ort()
{
    return "heft.csv";
}

std::string heft_datei_login()
{
    return "fuzz";
}

bool heft_datei_lesen(const std::string& pfad, const std::function<void(std::string_view)>& stueck, bool& da,
                      std::string&)
{
    da = pfad == heft_datei_ort() && !record.empty();
    if (da)
        stueck(record);
    return true;
}

// The record in memory, started anew when it grows past a megabyte.
class Appending : public HeftDatei {
public:
    Appending()
    {
        if (record.empty() || record.size() > (1 << 20))
            record = HEFT_KOPF;
    }
    bool read_at(std::uint64_t at, char* to, std::size_t n, std::size_t& got) override
    {
        got = at < record.size() ? record.copy(to, n, static_cast<std::size_t>(at)) : 0;
        return true;
    }
    bool size(std::uint64_t& bytes) override
    {
        bytes = record.size();
        return true;
    }
    bool write(std::string_view daten) override
    {
        record += daten;
        return true;
    }
    bool sync() override { return true; }
    bool cut(std::uint64_t bytes) override
    {
        record.resize(static_cast<std::size_t>(bytes));
        return true;
    }
    std::string reason() override { return ""; }
};

std::unique_ptr<HeftDatei> heft_datei_oeffnen(std::string&)
{
    return std::make_unique<Appending>();
}

// The record in memory for a rewrite: the new one made beside it.
class Replacing : public HeftErsatz {
public:
    bool open(bool machen, bool& keins) override
    {
        keins = record.empty() && !machen;
        return true;
    }
    bool read(const std::function<void(std::string_view)>& piece) override
    {
        if (!record.empty())
            piece(record);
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
        record = new_;
        return true;
    }
    void discard() override {}
    std::string reason() override { return ""; }

private:
    std::string new_;
};

std::unique_ptr<HeftErsatz> heft_datei_ersatz()
{
    return std::make_unique<Replacing>();
}

// A worksheet is not written under the fuzzer.
bool datei_schreiben(const std::string&, std::string_view, std::string_view, const std::string&, std::string& warum)
{
    warum = "kein Platz mehr auf dem Datentr\u00e4ger";
    return false;
}
