// The report (Bericht) of one child and the overview (Übersicht) of every
// child: plain text in German, 60 columns wide or narrower where asked.
// Pure.
#pragma once

#include "stand.h"
#include <string>
#include <string_view>
#include <vector>

// The columns a report keeps within: HEFT_SPALTEN unless asked for fewer,
// down to HEFT_SPALTEN_MIN (a phone's screen at a readable size). Below 43
// columns the grids are drawn closer and the overview gives each child a
// few lines instead of one.
constexpr unsigned HEFT_SPALTEN = 60;
constexpr unsigned HEFT_SPALTEN_MIN = 32;

// The report of `name` in German, lines of at most `spalten` columns
// (UTF-8, characters beyond ASCII counted once; a name or a path without a
// blank may go beyond): a summary, one bar per practice day (the last 14), for each of the
// Einmaleins and the Einspluseins that the child practised its facts by
// level (lernstand.h; answers within `sekunden` count as quick) as a line
// of counts and a grid, the ten tasks most often wrong, and the file's
// path `ort`. With `farben`, colour sequences mark the levels, right and
// wrong.
std::string heft_bericht(const std::vector<HeftZeile>& zeilen, std::string_view name, std::string_view ort,
                         bool farben);
std::string heft_bericht(const HeftStand& stand, std::string_view name, std::string_view ort, bool farben,
                         unsigned sekunden, unsigned spalten = HEFT_SPALTEN);

// One line per child (a few lines in fewer than HEFT_SPALTEN columns):
// series, share right, last day, open mistakes, facts known by heart
// (automatisiert); then the class at a glance, a grid for each of the
// Einmaleins and the Einspluseins that any child practised: a line per
// child, a cell per row of the table (its 19 facts with that number on
// either side), the core facts automatisiert, how many children have each
// row automatisiert, and the legend; with `heute` (YYYYMMDD) its date. The
// children in a German dictionary's order. With `farben`, the grids'
// symbols in the Lernstand's colours.
std::string heft_uebersicht(const std::vector<HeftZeile>& zeilen, std::string_view ort);
std::string heft_uebersicht(const HeftStand& stand, std::string_view ort, unsigned sekunden,
                            unsigned spalten = HEFT_SPALTEN, bool farben = false, int heute = 0);
