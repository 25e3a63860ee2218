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

bool heft_datei_anhaengen(std::string_view zeile, std::string&)
{
    if (record.empty())
        record = HEFT_KOPF;
    if (record.size() > (1 << 20))
        record = HEFT_KOPF;
    record += zeile;
    return true;
}

bool heft_datei_ersetzen(HeftNeu& neu, std::string& fehler)
{
    if (record.empty() && !neu.anlegen())
        return true;
    std::string neuer;
    neu.stueck(record, neuer);
    if (!neu.ende(neuer, fehler))
        return false;
    record = neuer;
    return true;
}

// A worksheet is not written under the fuzzer.
bool datei_schreiben(const std::string&, std::string_view, std::string& fehler)
{
    fehler = "kein Platz mehr auf dem Datentr\u00e4ger";
    return false;
}
