// The append: one whole row added to the record, through the few calls a
// platform's open record gives (HeftDatei), so that every platform adds a
// row in the same steps. Pure but for those calls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What an append writes to a record whose first bytes are `anfang` (up to
// 256 of them) and whose last byte is `letztes` ('\n' for an empty file):
// the row, after a line end where the last row was cut short, so that it
// starts a line of its own. False, with the reason, where the file is not
// the program's own: nothing is written to it then.
bool heft_anhang(std::string_view anfang, char letztes, std::string_view zeile, std::string& daten,
                 std::string& warum);

// The record's file opened for an append, locked against every other
// drill while it is open: the few calls a platform gives (datei.h), which
// heft_anhaengen() is written against.
class HeftDatei {
public:
    virtual ~HeftDatei() = default;
    // Reads up to `n` bytes at `at` into `to`; `got` of them were there.
    virtual bool read_at(std::uint64_t at, char* to, std::size_t n, std::size_t& got) = 0;
    // The file's size in bytes.
    virtual bool size(std::uint64_t& bytes) = 0;
    // Appends all of `daten` at the file's end.
    virtual bool write(std::string_view daten) = 0;
    // Puts what was written on the disk.
    virtual bool sync() = 0;
    // Cuts the file back to `bytes`.
    virtual bool cut(std::uint64_t bytes) = 0;
    // Why the last call failed, in German.
    virtual std::string reason() = 0;
};

// Appends one whole row to `datei` in one write: after a line end where
// the last row was cut short, never to a file that is not the program's
// own (heft_anhang), and on the disk before it returns true. Otherwise
// `warum` says why, and the file is as it was: a write that came back
// short, or that did not reach the disk, is cut off again.
bool heft_anhaengen(HeftDatei& datei, std::string_view zeile, std::string& warum);
