// The record (Heft): every judged answer of every child on this device, one
// row of heft.csv, a spreadsheet file that German spreadsheet programs open
// by a double click (UTF-8 with a byte-order mark, ';' between fields):
//
//   Zeit;Name;Serie;Plan;Taste;Nr;Aufgabe;Ergebnis;Antwort;richtig;Sekunden
//   2026-12-16 09:14:07;Lea;2026-12-16 09:13:40;a20o;a;3;12 + 5;17;17;ja;4
//
// Pure rules: rows written and read, a file read piece by piece, names
// checked, what the report needs of each child (HeftStand), the open
// mistakes, the report and the overview, a record made anew without a
// child's rows or with other devices' rows. Files are touched through
// datei.h; the drill calls sitzung.h.
#pragma once

#include "aufgabe.h"
#include "lernstand.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

// What a new file starts with: the byte-order mark and the header row.
extern const char HEFT_KOPF[];

// One judged answer.
struct HeftZeile {
    std::string zeit;   // local time of the answer, "YYYY-MM-DD HH:MM:SS"
    std::string name;   // the child
    std::string serie;  // local start time of its series, as zeit
    std::string plan;   // the set's code, empty for the standard drill
    char taste = 0;     // a, s, m, d, g, or f for a mistakes series
    int nr = 0;         // 1 to 10
    Aufgabe aufgabe;    // the task, in the form the child saw it
    int ergebnis = 0;   // the right answer: the number asked for
    int antwort = 0;    // the number read
    bool richtig = false;
    long sekunden = 0;  // from the task shown to Enter
};

// The row as a line of the file, its line end ("\r\n") included.
std::string heft_zeile(const HeftZeile& z);

// The task as the record writes it: "12 + 5", "7 + _ = 12".
std::string heft_aufgabe(const HeftZeile& z);

// Whether `inhalt` (a whole file) starts as the program's own file: the
// byte-order mark and the header row. An empty file is no file yet.
bool heft_eigene_datei(std::string_view inhalt);

// The rows of a whole file. A line that is no whole row (a last row cut
// short, a line that does not read) is left out; the others are read.
std::vector<HeftZeile> heft_lesen(std::string_view inhalt);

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
// `fehler` says why, and the file is as it was: a write that came back
// short, or that did not reach the disk, is cut off again.
bool heft_anhaengen(HeftDatei& datei, std::string_view zeile, std::string& fehler);

// Reads `zeile` (one line without its line end) as a row; false where it
// is none.
bool heft_zeile_lesen(std::string_view zeile, HeftZeile& z);

// A file read piece by piece, as it comes from the disk: checks that it
// starts as the program's own (the byte-order mark and the header row) and
// hands each later line to `jede`: the line without its line end, the line
// with it, and whether it ended (a last line without one was cut short).
// The lines of a file that is not the program's own are not handed on.
class HeftLeser {
public:
    using Jede = std::function<void(std::string_view zeile, std::string_view mit_ende, bool ganz)>;
    explicit HeftLeser(Jede jede) : jede_(std::move(jede)) {}
    // The next bytes of the file.
    void piece(std::string_view daten);
    // The file has ended.
    void end();
    // Whether nothing at all was read.
    bool leer() const { return gelesen_ == 0; }
    // Whether the file starts with the program's header.
    bool eigene() const { return kopf_ == 1; }

private:
    void zeile(std::string_view mit_ende, bool ganz);
    Jede jede_;
    std::string rest_;         // a line begun in an earlier piece
    std::uint64_t gelesen_ = 0;
    int kopf_ = 0;             // 0 not read yet, 1 the program's, -1 another
};

// A time "YYYY-MM-DD HH:MM:SS" as the number YYYYMMDDHHMMSS, which orders
// as the time does.
std::int64_t heft_zeitpunkt(std::string_view zeit);

// The time YYYYMMDDHHMMSS as seconds since 2000-01-01 00:00:00 (0 before),
// which fit 32 bits until 2136: the same order in half the room.
std::uint32_t heft_sekunde(std::int64_t zeitpunkt);

// What the report, the overview and the open mistakes need of the rows,
// gathered row by row, so that a record of any size is read once and never
// held whole: per child, and per task of a child. Rows count by their
// times, not by their place in the file (rows taken from another device
// may stand after later ones); among rows of the same second the later
// in the file counts as later.
struct HeftStand {
    struct AufgabeStand {
        std::uint32_t versuche = 0, falsch = 0;
        std::int32_t ergebnis = 0;        // the right result
        std::uint32_t zuletzt = 0;        // the latest try: its time (heft_sekunde) and place
        std::uint32_t stelle = 0;
        std::uint32_t falsch_zuletzt = 0; // the latest wrong try
        std::uint32_t falsch_stelle = 0;
        bool zuletzt_richtig = false;
    };
    // A task as one number: its operation, its two numbers (30 bits each)
    // and the place asked for, so that a task in another form is another
    // task.
    using Schluessel = std::uint64_t;
    static Schluessel schluessel(const Aufgabe& aufgabe);
    static Aufgabe aufgabe(Schluessel s);
    // The latest try of a task, all the overview needs of it.
    struct Zuletzt {
        std::uint32_t zuletzt = 0, stelle = 0;
        bool richtig = false;
    };
    // The tasks of a child: a table of open addressing, one place per
    // task in one array, so that a row's task is found with one look into
    // memory (a child of the standard drill has thousands of tasks).
    template <typename Value>
    class Table {
    public:
        // A place holds a task, or FREE where it is free (no task has
        // that number: no task asks for a fourth place).
        static constexpr Schluessel FREE = ~Schluessel{0};
        struct Slot {
            Schluessel schluessel = FREE;
            Value value;
        };
        Value& operator[](Schluessel s)
        {
            if (4 * (used_ + 1) > 3 * slots_.size()) {
                // Twice as many places, the tasks in theirs anew.
                std::vector<Slot> old(slots_.empty() ? 64 : 2 * slots_.size());
                old.swap(slots_);
                used_ = 0;
                for (Slot& p : old)
                    if (p.schluessel != FREE)
                        (*this)[p.schluessel] = std::move(p.value);
            }
            Slot& p = slots_[slot(s)];
            if (p.schluessel == FREE) {
                p.schluessel = s;
                ++used_;
            }
            return p.value;
        }
        std::size_t size() const { return used_; }
        // The task's value, or null where it has none.
        const Value* find(Schluessel s) const
        {
            if (slots_.empty())
                return nullptr;
            const Slot& p = slots_[slot(s)];
            return p.schluessel == s ? &p.value : nullptr;
        }
        // Calls `each(schluessel, value)` for every task.
        template <typename F>
        void for_each(F each) const
        {
            for (const Slot& p : slots_)
                if (p.schluessel != FREE)
                    each(p.schluessel, p.value);
        }

    private:
        // The place of task `s`, or the free place where it would go.
        std::size_t slot(Schluessel s) const
        {
            std::size_t mask = slots_.size() - 1;
            std::size_t at = (s * 0x9e3779b97f4a7c15u) >> 32 & mask;
            while (slots_[at].schluessel != s && slots_[at].schluessel != FREE)
                at = (at + 1) & mask;
            return at;
        }
        std::vector<Slot> slots_;
        std::size_t used_ = 0;
    };
    struct Kind {
        // The start of each series, as the rows came: a series' rows
        // follow each other, so each is there once or a few times.
        std::vector<std::int64_t> serien;
        // How many series there are.
        std::size_t serien_zahl() const;
        int richtig = 0, alle = 0;
        std::int64_t erster = 0, letzter = 0;
        std::map<int, std::pair<int, int>> tage; // YYYYMMDD: right, all
        // Of the one child a report is for, everything; of every child
        // for the overview, the latest tries alone.
        Table<AufgabeStand> aufgaben;
        Table<Zuletzt> zuletzt;
        // What it knows by heart.
        Lernstand lernstand;
        // With `verlauf`: every try of each task, for the card box.
        Table<std::vector<LernVersuch>> verlauf;
    };
    std::map<std::string, Kind> kinder;
    std::uint64_t zeilen = 0;
    // Whether every try of each task is kept (for a practice series).
    bool mit_verlauf = false;

    // Gathers the rows of `nur` alone, or with "" of every child.
    explicit HeftStand(std::string nur) : nur_(std::move(nur)) {}
    HeftStand(const HeftStand& o) : kinder(o.kinder), zeilen(o.zeilen), mit_verlauf(o.mit_verlauf), nur_(o.nur_) {}
    HeftStand& operator=(const HeftStand&) = delete;
    void dazu(const HeftZeile& z);
    // The child whose rows alone are gathered, or "".
    const std::string& nur() const { return nur_; }

private:
    std::string nur_;
    // The child and the day of the row before.
    Kind* kind_ = nullptr;
    std::string kind_name_;
    std::pair<int, int>* tag_ = nullptr;
    int tag_nr_ = 0;
};

// The rows of `zeilen` gathered.
HeftStand heft_stand(const std::vector<HeftZeile>& zeilen, std::string_view nur = "");

// The file without the rows of `name`: the header and every other row as
// it was. `entfernt` gets how many rows were left out.
std::string heft_ohne(std::string_view inhalt, std::string_view name, int& entfernt);

// Checks a child's name: 1 to 40 characters, letters (any UTF-8 letter),
// digits, blanks, '-' and '.', beginning with a letter or digit. Blanks at
// its ends are dropped first. Returns false with the reason in German.
bool heft_name_pruefen(std::string& name, std::string& fehler);

// A login name made into a child's name: what the rules refuse becomes
// '-', and "Kind" where nothing is left.
std::string heft_name_aus_login(std::string_view login);

// The open mistakes of `name`: tasks answered wrong and not answered right
// since (in the same form), the latest first, each once, at most
// `hoechstens`.
std::vector<Aufgabe> heft_offene_fehler(const std::vector<HeftZeile>& zeilen, std::string_view name,
                                        std::size_t hoechstens);
std::vector<Aufgabe> heft_offene_fehler(const HeftStand::Kind& kind, std::size_t hoechstens);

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
// (automatisiert).
std::string heft_uebersicht(const std::vector<HeftZeile>& zeilen, std::string_view ort);
std::string heft_uebersicht(const HeftStand& stand, std::string_view ort, unsigned sekunden,
                            unsigned spalten = HEFT_SPALTEN);

// The new record made from the old one, given piece by piece: what a
// rewrite of the file writes (datei.h), and why it cannot be made.
class HeftNeu {
public:
    virtual ~HeftNeu() = default;
    // Whether a record is to be made where there is none (else there is
    // nothing to do).
    virtual bool anlegen() const { return false; }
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

// The middle of every platform's rewrite: `neu` run over the old file,
// which `lesen` reads piece by piece into the function it is given, what
// it makes handed to `schreiben` whenever it has grown past a piece (in a
// long end through neu.flush), the rest at the end. False where `lesen`
// fails (its reason is the platform's) or `neu` refuses the old file (the
// reason in `warum`).
bool heft_umschreiben(HeftNeu& neu, const std::function<bool(const std::function<void(std::string_view)>&)>& lesen,
                      const std::function<void(std::string&)>& schreiben, std::string& warum);

// A new record made line by line from the old one: the header first, and
// of every later line what `zeile` makes of it; a file that is not the
// program's own is refused.
class HeftZeilenweise : public HeftNeu {
public:
    void piece(std::string_view alt, std::string& neu) final;
    bool end(std::string& neu, std::string& warum) final;

protected:
    HeftZeilenweise();
    // One line of the old file, as HeftLeser hands it on.
    virtual void zeile(std::string_view zeile, std::string_view mit_ende, bool ganz, std::string& neu) = 0;
    // The old file has ended, and was the program's own: what follows its
    // lines. False with the reason where the new file cannot be made.
    virtual bool schluss(std::string&, std::string&) { return true; }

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
    void zeile(std::string_view zeile, std::string_view mit_ende, bool ganz, std::string& neu) override;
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
    using Lesen = std::function<bool(std::size_t n, const std::function<void(std::string_view)>& stueck,
                                     std::string& warum)>;
    explicit HeftDazu(Lesen lesen) : lesen_(std::move(lesen)) {}
    // Reads the next file to add (0, 1, ...); false with the reason where
    // it cannot be read or is not a record of the program.
    bool datei(std::string& warum);
    bool anlegen() const override { return true; }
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
    bool zeilen(std::size_t n, const std::function<void(const std::string&)>& jede, int& unlesbar, std::string& warum);
    // The number after file `n`'s last row.
    std::uint32_t bis(std::size_t n) const { return n + 1 < first_rows_.size() ? first_rows_[n + 1] : zeilen_; }
    void zeile(std::string_view zeile, std::string_view mit_ende, bool ganz, std::string& neu) override;
    bool schluss(std::string& neu, std::string& warum) override;
    Lesen lesen_;
    std::vector<Entry> table_;
    std::vector<std::uint32_t> first_rows_; // each file's first row number
    std::uint32_t zeilen_ = 0;
    int gefuellt_ = 0; // 0 not yet, 1 filled, -1 a file read otherwise
    std::string warum_; // why, then
    std::vector<Ergebnis> ergebnisse_;
};

// Why a file could not be read or written, in German: the kinds of fault
// a platform tells apart.
enum class HeftGrund {
    PLATZ,         // the disk is full
    KONTINGENT,    // the user's quota is used up
    RECHTE,        // no permission
    SCHREIBSCHUTZ, // a read-only file system
    EA,            // an input/output error
    FEHLT,         // a folder on the way is missing
    ORDNER,        // the path names a folder
    KEINE_DATEI,   // a FIFO, a device, a socket
    VERWEIS,       // a symbolic link that points nowhere
    FREMD,         // a file that is not the program's record
    LEER,          // an empty file where a record is wanted
};
std::string heft_grund(HeftGrund grund);
