// The rewrite: a new record made from the old one piece by piece, never
// held whole, and put in the old one's place whole or not at all; without
// a child's rows (--forget) or with other devices' rows (--import). The
// sequence every platform's rewrite goes through is here; the platforms
// give only their calls (datei.h).
#pragma once

#include "lesen.h"
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The file without the rows of `name`: the header and every other row as
// it was. `entfernt` gets how many rows were left out.
std::string heft_ohne(std::string_view inhalt, std::string_view name, int& entfernt);

// The new record made from the old one, given piece by piece: what a
// rewrite of the file writes (datei.h), and why it cannot be made.
class HeftNeu {
public:
    virtual ~HeftNeu() = default;
    // Whether a record is to be made where there is none (else there is
    // nothing to do).
    virtual bool creates() const { return false; }
    // Called once before the old file is read: false, with the reason in
    // `warum`, where the new one cannot be made (nothing changes then).
    virtual bool begin(std::string&) { return true; }
    // The next bytes of the old file; what they make of the new one is
    // appended to `neu`.
    virtual void piece(std::string_view alt, std::string& neu) = 0;
    // The old file has ended: the rest of the new one is appended to
    // `neu`. False, with the reason in `warum`, where the old file is not
    // the program's own or the new one cannot be made: nothing may change
    // then.
    virtual bool end(std::string& neu, std::string& warum) = 0;
    // Set by heft_umschreiben(): writes what `neu` holds and empties it. A
    // long end hands its bytes on through it, so that the new file is
    // never held whole.
    std::function<void(std::string& neu)> flush;
    // The bytes of the new file gathered before they are written.
    static constexpr std::size_t PIECE = 1u << 16;

protected:
    // Hands `neu` on through `flush` once it has grown past a piece.
    void hand_on(std::string& neu)
    {
        if (flush && neu.size() >= PIECE)
            flush(neu);
    }
};

// The middle of every rewrite: `neu` run over the old file, which `read`
// reads piece by piece into the function it is given, what it makes
// handed to `write` whenever it has grown past a piece (in a long end
// through neu.flush), the rest at the end. False where `read` fails (its reason is the platform's) or `neu` refuses the old file (the
// reason in `warum`).
bool heft_umschreiben(HeftNeu& neu, const std::function<bool(const std::function<void(std::string_view)>&)>& read,
                      const std::function<void(std::string&)>& write, std::string& warum);

// The record opened for a rewrite, as a platform gives it: the few calls
// that heft_ersetzen() is written against. Each call says whether it went
// well; reason() then says why not, in German.
class HeftErsatz {
public:
    virtual ~HeftErsatz() = default;
    // Opens the record and holds the lock that keeps every other drill
    // out until the end. Where there is none, one is made first if
    // `machen`, else `keins` is set (and there is nothing to do).
    virtual bool open(bool machen, bool& keins) = 0;
    // Reads the old file from its start, piece by piece, into `piece`.
    virtual bool read(const std::function<void(std::string_view)>& piece) = 0;
    // Makes the new file beside the old one.
    virtual bool begin_new() = 0;
    // Adds `bytes` to the new file.
    virtual bool write(std::string_view bytes) = 0;
    // Gives the new file what the old one had (its permissions, its owner)
    // and puts it on the disk.
    virtual bool finish() = 0;
    // Puts the new file in the old one's place, at once.
    virtual bool replace() = 0;
    // Removes the new file after a failure; the old one stays as it was.
    virtual void discard() = 0;
    virtual std::string reason() = 0;
};

// Replaces the record with what `neu` makes of it, the same sequence on
// every platform: the record opened and locked (made first where `neu`
// wants one), a new file beside it, the old one read piece by piece
// through `neu` into it, the new one finished and put in the old one's
// place; so that a crash leaves the old record or the new one. False with
// the reason in `warum` (the platform's, or `neu`'s where it refused the
// old file); nothing is changed then.
bool heft_ersetzen(HeftErsatz& datei, HeftNeu& neu, std::string& warum);

// A new record made line by line from the old one: the header first, and
// of every later line what `line` makes of it; a file that is not the
// program's own is refused.
class HeftZeilenweise : public HeftNeu {
public:
    void piece(std::string_view alt, std::string& neu) final;
    bool end(std::string& neu, std::string& warum) final;

protected:
    HeftZeilenweise();
    // One line of the old file, as HeftLeser hands it on.
    virtual void line(std::string_view zeile, std::string_view mit_ende, bool ganz, std::string& neu) = 0;
    // The old file has ended, and was the program's own: what follows its
    // lines. False with the reason where the new file cannot be made.
    virtual bool finish(std::string&, std::string&) { return true; }

private:
    std::string* neu_ = nullptr;
    HeftLeser leser_;
};

// The record without the rows of one child: every other line stays as it
// was, in its place, the lines that are no row too (a note, a row with
// more fields, a row cut short in the middle); only a last line cut short
// at the file's end, an answer never finished, is left out.
class HeftOhne : public HeftZeilenweise {
public:
    explicit HeftOhne(std::string name) : name_(std::move(name)) {}
    int entfernt() const { return entfernt_; }

private:
    void line(std::string_view zeile, std::string_view mit_ende, bool ganz, std::string& neu) override;
    std::string name_;
    int entfernt_ = 0;
};

// The record with the rows of other devices' records added: a row equal in
// every field to one there already is not added again. Each line of the
// record stays as it was; the new rows follow at its end.
//
// The rows to add are never held: each is known by a fingerprint of its
// text (96 bits, so that two different rows of a few million share one
// about once in 10^16 imports), in one table of open addressing of 16
// bytes a place, a place and a quarter for each row (20 bytes a row), a
// row found in it within a few neighbouring places. The files are read
// three times: to check them and count their rows before anything
// changes, to fill the table once the record's rewrite begins, and at the
// record's end for the rows that are new; a file that reads otherwise a
// later time fails the rewrite.
class HeftDazu : public HeftZeilenweise {
public:
    // What became of one file's rows.
    struct Ergebnis {
        int neu = 0, schon_da = 0, unlesbar = 0;
    };
    // Reads file `n` of those to add from its start, piece by piece, into
    // `stueck`; false with the reason where it cannot be read or is not
    // there.
    using Read = std::function<bool(std::size_t n, const std::function<void(std::string_view)>& stueck,
                                    std::string& warum)>;
    explicit HeftDazu(Read read) : read_(std::move(read)) {}
    // Reads the next file to add (0, 1, ...); false with the reason where
    // it cannot be read or is not a record of the program.
    bool add_file(std::string& warum);
    bool creates() const override { return true; }
    // Fills the table of the rows to add, before the record is read.
    bool begin(std::string& warum) override;
    // For each file given, in order, once the rewrite is made.
    const std::vector<Ergebnis>& ergebnisse() const { return ergebnisse_; }

private:
    // A row's fingerprint, and the number of the first row (across the
    // files, in order) that has it, or FREE for a free place; its top bit:
    // the record has it.
    struct Entry {
        std::uint64_t a;
        std::uint32_t b;
        std::uint32_t nr;
    };
    static constexpr std::uint32_t IM_HEFT = 1u << 31;
    static constexpr std::uint32_t FREE = IM_HEFT - 1;
    static Entry fingerprint(std::string_view zeile, std::uint32_t nr);
    // Fills the table from the files, once; false where a file reads
    // otherwise than when it was checked.
    bool fill();
    // The place of `e`'s fingerprint: where it is, or the free place where
    // it would go.
    Entry& slot(const Entry& e);
    // The file `n`'s readable rows, each in its text as the record writes
    // it, and how many lines did not read.
    bool rows(std::size_t n, const std::function<void(const std::string&)>& each, int& unlesbar, std::string& warum);
    // The number after file `n`'s last row.
    std::uint32_t end_of(std::size_t n) const { return n + 1 < first_rows_.size() ? first_rows_[n + 1] : rows_; }
    void line(std::string_view zeile, std::string_view mit_ende, bool ganz, std::string& neu) override;
    bool finish(std::string& neu, std::string& warum) override;
    Read read_;
    std::vector<Entry> table_;
    std::vector<std::uint32_t> first_rows_; // each file's first row number
    std::uint32_t rows_ = 0;
    int filled_ = 0; // 0 not yet, 1 filled, -1 a file read otherwise
    std::string why_; // why, then
    std::vector<Ergebnis> ergebnisse_;
};
