// Reading the record: a file piece by piece as it comes from the disk,
// checked to be the program's own and cut into its lines, or a whole file
// into its rows. Pure.
#pragma once

#include "zeile.h"
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The rows of a whole file. A line that is no whole row (a last row cut
// short, a line that does not read) is left out; the others are read.
std::vector<HeftZeile> heft_lesen(std::string_view inhalt);

// A file read piece by piece, as it comes from the disk: checks that it
// starts as the program's own (the byte-order mark and the header row) and
// hands each later line to `each`: the line without its line end, the line
// with it, and whether it ended (a last line without one was cut short).
// The lines of a file that is not the program's own are not handed on.
class HeftLeser {
public:
    using Each = std::function<void(std::string_view zeile, std::string_view mit_ende, bool ganz)>;
    explicit HeftLeser(Each each) : each_(std::move(each)) {}
    // The next bytes of the file.
    void piece(std::string_view daten);
    // The file has ended.
    void end();
    // Whether nothing at all was read.
    bool empty() const { return read_ == 0; }
    // Whether the file starts with the program's header.
    bool own() const { return header_ == 1; }
    // Why it is not the program's own (heft_kopf_warum()), once read.
    const std::string& why() const { return why_; }

private:
    void line(std::string_view mit_ende, bool ganz);
    Each each_;
    std::string rest_;         // a line begun in an earlier piece
    std::uint64_t read_ = 0;
    int header_ = 0;           // 0 not read yet, 1 the program's, -1 another
    std::string why_;
};
