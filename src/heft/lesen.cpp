// Reading the record: a file piece by piece into its lines, or a whole
// file into its rows.
#include "lesen.h"

namespace {

// Calls `jede` for every line of `inhalt` after the header: the line
// without its line end, and whether it ended (a last line without one was
// cut short).
template <typename F>
void zeilen(std::string_view inhalt, F jede)
{
    std::size_t start = inhalt.find('\n');
    if (start == std::string_view::npos)
        return;
    for (++start; start < inhalt.size();) {
        std::size_t ende = inhalt.find('\n', start);
        bool ganz = ende != std::string_view::npos;
        std::string_view zeile = inhalt.substr(start, (ganz ? ende : inhalt.size()) - start);
        std::string_view mit_ende = inhalt.substr(start, (ganz ? ende + 1 : inhalt.size()) - start);
        if (!zeile.empty() && zeile.back() == '\r')
            zeile.remove_suffix(1);
        jede(zeile, mit_ende, ganz);
        start = ganz ? ende + 1 : inhalt.size();
    }
}

} // namespace

std::vector<HeftZeile> heft_lesen(std::string_view inhalt)
{
    std::vector<HeftZeile> gelesen;
    zeilen(inhalt, [&](std::string_view zeile, std::string_view, bool ganz) {
        HeftZeile z;
        if (ganz && heft_zeile_lesen(zeile, z))
            gelesen.push_back(std::move(z));
    });
    return gelesen;
}

void HeftLeser::piece(std::string_view daten)
{
    read_ += daten.size();
    while (!daten.empty()) {
        std::size_t ende = daten.find('\n');
        if (ende == std::string_view::npos) {
            rest_.append(daten);
            return;
        }
        if (rest_.empty()) {
            line(daten.substr(0, ende + 1), true);
        } else {
            rest_.append(daten.substr(0, ende + 1));
            line(rest_, true);
            rest_.clear();
        }
        daten.remove_prefix(ende + 1);
    }
}

void HeftLeser::end()
{
    if (!rest_.empty())
        line(rest_, false);
    rest_.clear();
    if (header_ == 0 && read_ > 0) {
        header_ = -1;
        why_ = heft_kopf_warum("");
    }
}

void HeftLeser::line(std::string_view mit_ende, bool ganz)
{
    if (header_ == 0) {
        header_ = ganz && heft_eigene_datei(mit_ende) ? 1 : -1;
        if (header_ < 0)
            why_ = heft_kopf_warum(mit_ende);
        return;
    }
    if (header_ < 0)
        return;
    std::string_view z = mit_ende;
    if (ganz)
        z.remove_suffix(1);
    if (ganz && !z.empty() && z.back() == '\r')
        z.remove_suffix(1);
    each_(z, mit_ende, ganz);
}

