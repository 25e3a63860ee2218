// The rewrite of the record piece by piece: without a child's rows, or
// with other devices' rows.
#include "umschreiben.h"

#include "grund.h"

// Runs the whole content through `HeftOhne` as one piece. Any failure reason from `end` is
// discarded; only the text and the count come back.
std::string heft_ohne(std::string_view inhalt, std::string_view name, int& entfernt)
{
    HeftOhne ohne{std::string(name)};
    std::string neu, warum;
    ohne.piece(inhalt, neu);
    ohne.end(neu, warum);
    entfernt = ohne.entfernt();
    return neu;
}

// The reader's callback writes into whatever buffer `neu_` points to, so `piece` and `end` must
// set `neu_` before feeding the reader.
HeftZeilenweise::HeftZeilenweise()
    : leser_([this](std::string_view zeile, std::string_view mit_ende, bool ganz) {
          this->line(zeile, mit_ende, ganz, *neu_);
      })
{
}

void HeftZeilenweise::piece(std::string_view alt, std::string& neu)
{
    // The header is written once, before the first non-empty piece, while the reader has seen
    // nothing yet.
    if (leser_.empty() && !alt.empty())
        neu += HEFT_KOPF;
    neu_ = &neu;
    leser_.piece(alt);
}

bool HeftZeilenweise::end(std::string& neu, std::string& warum)
{
    // An empty record still comes out with a header.
    if (leser_.empty())
        neu += HEFT_KOPF;
    neu_ = &neu;
    leser_.end();
    // Non-empty input that is not the program's own record fails before `finish` adds anything.
    if (!leser_.empty() && !leser_.own()) {
        warum = leser_.why();
        return false;
    }
    return finish(neu, warum);
}

// `begin` runs first and may refuse before anything is read. Output gathers in `daten` and is
// handed to `schreiben` once it reaches `PIECE`. `flush` is cleared afterwards so it never
// outlives the captured callback. The final data is written only on success.
bool heft_umschreiben(HeftNeu& neu, const std::function<bool(const std::function<void(std::string_view)>&)>& lesen,
                      const std::function<void(std::string&)>& schreiben, std::string& warum)
{
    if (!neu.begin(warum))
        return false;
    std::string daten;
    neu.flush = schreiben;
    bool gut = lesen([&](std::string_view stueck) {
        neu.piece(stueck, daten);
        if (daten.size() >= HeftNeu::PIECE)
            schreiben(daten);
    });
    gut = gut && neu.end(daten, warum);
    neu.flush = nullptr;
    if (gut)
        schreiben(daten);
    return gut;
}

bool heft_ersetzen(HeftErsatz& datei, HeftNeu& neu, std::string& warum)
{
    bool keins = false;
    // `keins` reports that there is no record to rewrite, which depends on whether `neu` creates
    // one.
    if (!datei.open(neu.creates(), keins) || (!keins && !datei.begin_new())) {
        warum = datei.reason();
        return false;
    }
    if (keins)
        return true; // no record, nothing to do
    // A call of the platform that fails gives its reason; `neu` its own.
    bool platform = true;
    std::string eigenes;
    bool gut = heft_umschreiben(
        neu,
        [&](const std::function<void(std::string_view)>& piece) { return platform = datei.read(piece); },
        [&](std::string& daten) {
            // After one failed write, later writes are skipped but reading continues. `platform`
            // stays false, so the platform's reason is the one reported.
            if (platform && !datei.write(daten))
                platform = false;
            daten.clear();
        },
        eigenes);
    // Each step assigns `platform`, so a failure in `finish` or `replace` is attributed to the
    // file. On any failure `discard` leaves the old record in place.
    gut = gut && platform && (platform = datei.finish()) && (platform = datei.replace());
    if (!gut) {
        warum = platform ? eigenes : datei.reason();
        datei.discard();
    }
    return gut;
}

void HeftOhne::line(std::string_view zeile, std::string_view mit_ende, bool ganz, std::string& neu)
{
    // Complete rows of `name_` are counted and dropped. Every other complete line, readable or
    // not, is copied with its line end.
    if (!ganz)
        return; // an answer cut short at the end: never finished
    HeftZeile z;
    if (heft_zeile_lesen(zeile, z) && z.name == name_)
        ++entfernt_;
    else
        neu += mit_ende;
}

// Why an import fails where a file reads otherwise a later time.
const char* const GEAENDERT = "eine der Dateien hat sich beim \u00dcbernehmen ge\u00e4ndert";

HeftDazu::Entry HeftDazu::fingerprint(std::string_view zeile, std::uint32_t nr)
{
    // FNV-1a over the bytes, and a multiply-and-fold hash of its own: two
    // functions apart, 96 bits together.
    std::uint64_t a = 0xcbf29ce484222325u, b = 0x9e3779b97f4a7c15u;
    // Two independent hashes, 64 bits from `a` and the top 32 of `b`, make two different rows very
    // unlikely to share a fingerprint.
    for (unsigned char ch : zeile) {
        a = (a ^ ch) * 0x100000001b3u;
        b = (b + ch) * 0xff51afd7ed558ccdu;
        b ^= b >> 29;
    }
    return {a, static_cast<std::uint32_t>(b >> 32), nr};
}

bool HeftDazu::rows(std::size_t n, const std::function<void(const std::string&)>& each, int& unlesbar,
                      std::string& warum)
{
    unlesbar = 0;
    // Rows are re-rendered through `heft_zeile`, so the same row from different files or from the
    // record compares byte for byte. Unreadable or incomplete non-empty lines are counted.
    HeftLeser leser([&](std::string_view zeile, std::string_view, bool ganz) {
        HeftZeile z;
        if (ganz && heft_zeile_lesen(zeile, z))
            each(heft_zeile(z));
        else if (!zeile.empty())
            ++unlesbar;
    });
    if (!read_(n, [&](std::string_view stueck) { leser.piece(stueck); }, warum))
        return false;
    leser.end();
    if (leser.empty()) {
        warum = datei_grund(DateiGrund::LEER);
        return false;
    }
    if (!leser.own()) {
        warum = leser.why();
        return false;
    }
    return true;
}

bool HeftDazu::add_file(std::string& warum)
{
    Ergebnis e;
    std::uint32_t anzahl = 0;
    bool gut = rows(ergebnisse_.size(), [&](const std::string&) { ++anzahl; }, e.unlesbar, warum);
    // Written as `FREE - rows_` to avoid overflow. Row numbers must stay below `FREE`, which marks
    // empty places.
    if (gut && anzahl >= FREE - rows_) {
        warum = "zu viele Zeilen auf einmal";
        gut = false;
    }
    if (!gut)
        return false;
    first_rows_.push_back(rows_);
    rows_ += anzahl;
    ergebnisse_.push_back(e);
    // A new file invalidates any table already built.
    filled_ = 0;
    return true;
}

HeftDazu::Entry& HeftDazu::slot(const Entry& e)
{
    // The place from the fingerprint's top bits, scaled to the table's
    // size; then the next places in turn.
    std::size_t at = static_cast<std::size_t>((e.a >> 32) * table_.size() >> 32);
    while (table_[at].nr != FREE && (table_[at].a != e.a || table_[at].b != e.b))
        at = at + 1 == table_.size() ? 0 : at + 1;
    return table_[at];
}

bool HeftDazu::fill()
{
    // `filled_` is 0 when not built, -1 when building failed (kept, so a retry fails alike) and 1
    // when built.
    if (filled_ != 0)
        return filled_ > 0;
    filled_ = -1;
    // For example, 100 rows give 126 places, leaving at least one free place for the probe loop.
    table_.assign(rows_ + rows_ / 4 + 1, Entry{0, 0, FREE});
    std::uint32_t nr = 0;
    for (std::size_t datei = 0; datei < ergebnisse_.size(); ++datei) {
        int unlesbar = 0;
        std::uint32_t ende = end_of(datei);
        bool gut = rows(
            datei,
            [&](const std::string& zeile) {
                // Extra rows are counted but not stored, so the table cannot overflow; the count
                // check below then reports the change.
                if (nr >= ende) {
                    ++nr; // a row more than before: the file has changed
                    return;
                }
                Entry e = fingerprint(zeile, nr++);
                Entry& place = slot(e);
                // Each distinct row keeps the number of its first occurrence among all the given
                // files.
                if (place.nr == FREE)
                    place = e;
                else
                    ++ergebnisse_[datei].schon_da; // twice among the files given
            },
            unlesbar, why_);
        if (!gut)
            return false;
        if (nr != ende || unlesbar != ergebnisse_[datei].unlesbar) {
            why_ = GEAENDERT;
            return false;
        }
    }
    filled_ = 1;
    return true;
}

bool HeftDazu::begin(std::string& warum)
{
    if (!fill()) {
        warum = why_;
        return false;
    }
    return true;
}

void HeftDazu::line(std::string_view zeile, std::string_view mit_ende, bool ganz, std::string& neu)
{
    if (!ganz)
        return; // an answer cut short at the end: never finished
    neu += mit_ende;
    HeftZeile z;
    // Imported rows already in the record are flagged with `IM_HEFT`, a bit outside the row
    // numbers, and not added again.
    if (rows_ > 0 && filled_ > 0 && heft_zeile_lesen(zeile, z)) {
        Entry& place = slot(fingerprint(heft_zeile(z), 0));
        if (place.nr != FREE)
            place.nr |= IM_HEFT;
    }
}

bool HeftDazu::finish(std::string& neu, std::string& warum)
{
    if (!fill()) {
        warum = why_;
        return false;
    }
    // The files again, in order: each row new to the record is written
    // where it first came.
    std::uint32_t nr = 0;
    bool gleich = true;
    for (std::size_t datei = 0; datei < ergebnisse_.size() && gleich; ++datei) {
        Ergebnis& ergebnis = ergebnisse_[datei];
        int unlesbar = 0;
        bool gut = rows(
            datei,
            [&](const std::string& zeile) {
                // A row is added only at its first occurrence, where its stored number equals the
                // running `nr`. A fingerprint missing from the table means the file changed since
                // `fill`.
                const Entry& place = slot(fingerprint(zeile, 0));
                if (place.nr == FREE) {
                    gleich = false;
                } else if ((place.nr & ~IM_HEFT) == nr) {
                    if (place.nr & IM_HEFT) {
                        ++ergebnis.schon_da;
                    } else {
                        neu += zeile;
                        ++ergebnis.neu;
                        hand_on(neu);
                    }
                }
                ++nr;
            },
            unlesbar, warum);
        if (!gut)
            return false;
        // The row count and the unreadable count must match the first reading.
        gleich = gleich && unlesbar == ergebnis.unlesbar && nr == end_of(datei);
    }
    if (!gleich) {
        warum = GEAENDERT;
        return false;
    }
    return true;
}

