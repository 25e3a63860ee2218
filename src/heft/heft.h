// The record (Heft): every judged answer of every child on this device, one
// row of heft.csv, a spreadsheet file that German spreadsheet programs open
// by a double click (UTF-8 with a byte-order mark, ';' between fields):
//
//   Zeit;Name;Serie;Plan;Taste;Nr;Aufgabe;Ergebnis;Antwort;richtig;Sekunden
//   2026-12-16 09:14:07;Lea;2026-12-16 09:13:40;a20o;a;3;12 + 5;17;17;ja;4
//
// The record's room, a file for each job:
//   zeile.h        the row and its names
//   lesen.h        reading a file piece by piece into its lines and rows
//   anhaengen.h    the append of one row
//   stand.h        the summary of the rows, per child and task
//   lernstand.h    what a child knows by heart, and the card box
//   bericht.h      the report and the overview
//   umschreiben.h  the rewrite, with forget and import
//   sitzung.h      what the drill calls
// All pure but sitzung.h, which reaches the file through datei.h.
#pragma once

#include "anhaengen.h"
#include "bericht.h"
#include "lernstand.h"
#include "lesen.h"
#include "stand.h"
#include "umschreiben.h"
#include "zeile.h"
