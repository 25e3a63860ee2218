// The summary (Stand): what the report, the overview, the Lernstand and the
// open mistakes need of the rows, gathered row by row in one pass, per
// child and per task, so that a record of any size is read once and never
// held whole. Pure.
#pragma once

#include "lernstand.h"
#include "zeile.h"
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
        // A place holds a task, or FREE where it is free.
        static constexpr AufgabeNummer FREE = AUFGABE_KEINE;
        struct Slot {
            AufgabeNummer nummer = FREE;
            Value value;
        };
        Value& operator[](AufgabeNummer s)
        {
            if (4 * (used_ + 1) > 3 * slots_.size()) {
                // Twice as many places, the tasks in theirs anew.
                std::vector<Slot> old(slots_.empty() ? 64 : 2 * slots_.size());
                old.swap(slots_);
                used_ = 0;
                for (Slot& p : old)
                    if (p.nummer != FREE)
                        (*this)[p.nummer] = std::move(p.value);
            }
            Slot& p = slots_[slot(s)];
            if (p.nummer == FREE) {
                p.nummer = s;
                ++used_;
            }
            return p.value;
        }
        std::size_t size() const { return used_; }
        // The task's value, or null where it has none.
        const Value* find(AufgabeNummer s) const
        {
            if (slots_.empty())
                return nullptr;
            const Slot& p = slots_[slot(s)];
            return p.nummer == s ? &p.value : nullptr;
        }
        // Calls `each(nummer, value)` for every task.
        template <typename F>
        void for_each(F each) const
        {
            for (const Slot& p : slots_)
                if (p.nummer != FREE)
                    each(p.nummer, p.value);
        }

    private:
        // The place of task `s`, or the free place where it would go.
        std::size_t slot(AufgabeNummer s) const
        {
            std::size_t mask = slots_.size() - 1;
            std::size_t at = (s * 0x9e3779b97f4a7c15u) >> 32 & mask;
            while (slots_[at].nummer != s && slots_[at].nummer != FREE)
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

// The open mistakes of `name`: the facts (aufgabe_fakt) whose latest try,
// in any of their forms, was wrong, each once, in the form of that try,
// the latest first, at most `hoechstens`. 8 x _ = 80 answered wrong and
// then _ x 10 = 80 right is no longer open; two wrong forms of one fact
// are one open mistake.
std::vector<Aufgabe> heft_offene_fehler(const std::vector<HeftZeile>& zeilen, std::string_view name,
                                        std::size_t hoechstens);
std::vector<Aufgabe> heft_offene_fehler(const HeftStand::Kind& kind, std::size_t hoechstens);
