// Where the record is kept and how it is touched: one small seam for each
// platform, chosen by the build (datei_posix.cpp, datei_windows.cpp,
// datei_web.cpp). What the rows say is heft.h's.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// The record's place, for messages and the report: a file's path, or on
// the web the browser's storage for the site.
std::string heft_datei_ort();

// The user's login name, or "" where the platform has none.
std::string heft_datei_login();

// Reads the whole record into `inhalt`, "" where there is none yet. False
// with the reason in `fehler` when it cannot be read.
bool heft_datei_lesen(std::string& inhalt, std::string& fehler);

// Appends one whole row in one write. Makes the record, starting with
// HEFT_KOPF, where there is none, puts a line end first where the last
// row was cut short, and never writes to a file that is not the program's
// own. The row is on the disk when this returns true; otherwise `fehler`
// says why it is not.
bool heft_datei_anhaengen(std::string_view zeile, std::string& fehler);

// Replaces the record with what `neu` makes of its content, read while no
// other drill can append: a new file put in place with one rename, so that
// a crash leaves the old record or the new one. False with the reason in
// `fehler`; nothing is changed then.
bool heft_datei_ersetzen(const std::function<std::string(std::string_view)>& neu, std::string& fehler);
