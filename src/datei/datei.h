// The file seam: where the record is kept and how a file is touched, for
// the record and the worksheet alike. One small file for each platform,
// chosen by the build (datei_posix.cpp, datei_windows.cpp, datei_web.cpp),
// gives only its calls; the sequences every platform's calls go through
// are the record's own: the append (heft_anhaengen, anhaengen.h) and the
// rewrite (heft_ersetzen, umschreiben.h). Why a call failed is said in
// the words of grund.h.
#pragma once

#include "anhaengen.h"
#include "grund.h"
#include "umschreiben.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

// The record's place, for messages and the report: a file's path, or on
// the web the browser's storage for the site.
std::string heft_datei_ort();

// The user's login name, or "" where the platform has none.
std::string heft_datei_login();

// Reads the file at `pfad` (the record is heft_datei_ort()) in pieces, in
// order, into `stueck`, never holding it whole. Only a regular file is
// read, and never waited on: a folder, a FIFO or a device is refused with
// its reason. Where there is no file, `da` is false and nothing is read.
// False with the reason in `warum` when it cannot be read.
bool heft_datei_lesen(const std::string& pfad, const std::function<void(std::string_view)>& stueck, bool& da,
                      std::string& warum);

// Opens the record for an append (heft_anhaengen() in heft.h), holding the
// lock that keeps every other drill out while it is open; makes it first,
// whole with HEFT_KOPF, where there is none. Only a regular file is
// opened. Null, with the reason in `warum`, where it cannot be.
std::unique_ptr<HeftDatei> heft_datei_oeffnen(std::string& warum);

// The record opened for a rewrite (heft_ersetzen() in umschreiben.h):
// locked while it lives, the new file put in place with one rename, where
// the record is (through a symbolic link), with the record's permissions.
std::unique_ptr<HeftErsatz> heft_datei_ersatz();

// Writes `daten` as the file `pfad` (a worksheet), whole or not at all:
// under another name in the same folder, on the disk, then put in place
// with one rename, as a new file or over a file that begins with
// `nur_ueber` (a PDF over a PDF); never as the file `nie` (the record),
// whether it is there yet or not, also where `pfad` reaches it through a
// link. A folder of the name is refused, and so is a file of another kind.
// False with the reason in `warum`; nothing is left behind then, and a
// file that was there stays as it was. On the web the page is handed the
// file.
bool datei_schreiben(const std::string& pfad, std::string_view daten, std::string_view nur_ueber,
                     const std::string& nie, std::string& warum);
