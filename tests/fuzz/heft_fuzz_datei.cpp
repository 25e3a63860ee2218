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

bool heft_datei_lesen(std::string& inhalt, std::string&)
{
    inhalt = record;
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

bool heft_datei_ersetzen(const std::function<std::string(std::string_view)>& neu, std::string&)
{
    record = neu(record);
    return true;
}
