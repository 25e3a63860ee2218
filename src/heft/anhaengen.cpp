// The append of one row to the record.
#include "anhaengen.h"

#include "grund.h"
#include "zeile.h"

bool heft_anhang(std::string_view anfang, char letztes, std::string_view zeile, std::string& daten,
                 std::string& warum)
{
    if (!heft_eigene_datei(anfang)) {
        warum = heft_kopf_warum(anfang);
        return false;
    }
    daten.clear();
    if (letztes != '\n')
        daten = "\r\n"; // the last row was cut short: this one on a line of its own
    daten += zeile;
    return true;
}

bool heft_anhaengen(HeftDatei& datei, std::string_view zeile, std::string& warum)
{
    // Its first bytes and its last one: whether it is the program's own,
    // and whether its last row ended.
    char anfang[256];
    std::size_t n = 0, eins = 0;
    std::uint64_t groesse = 0;
    char letztes = '\n';
    if (!datei.read_at(0, anfang, sizeof anfang, n) || !datei.size(groesse)
        || (groesse > 0 && (!datei.read_at(groesse - 1, &letztes, 1, eins) || eins != 1))) {
        warum = datei.reason();
        return false;
    }
    std::string daten;
    if (!heft_anhang(std::string_view(anfang, n), letztes, zeile, daten, warum))
        return false;
    if (!datei.write(daten) || !datei.sync()) {
        warum = datei.reason();
        // No part of a row stays behind: the file as it was.
        if (datei.cut(groesse))
            datei.sync();
        return false;
    }
    return true;
}

