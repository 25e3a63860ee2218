// The record's rows: written as lines of heft.csv and read back, a child's
// rows removed, names checked, and the mistakes still open.
#include "heft.h"

#include "text.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <tuple>

// The header every record starts with: a UTF-8 byte-order mark, the eleven field names separated
// by ';', and CRLF. heft_zeile writes rows in the same field order and with the same line end.
const char HEFT_KOPF[] = "\xef\xbb\xbfZeit;Name;Serie;Plan;Taste;Nr;Aufgabe;Ergebnis;Antwort;richtig;Sekunden\r\n";

namespace {

// The header row without the byte-order mark and line end.
std::string_view kopfzeile()
{
    // Three bytes of mark at the front and "\r\n" at the end are cut off, and size minus 5 covers
    // both.
    std::string_view kopf = HEFT_KOPF;
    return kopf.substr(3, kopf.size() - 5);
}

// A whole number of at most nine digits, with a '-' before it where
// `negativ` allows; false for anything else.
bool zahl(std::string_view s, bool negativ, long& wert)
{
    // Nine digits at most keep the value below a billion, so it fits in long and, in the int
    // overload, in int. Example: "-42" with negativ gives -42, and "0042" gives 42. A lone "-"
    // fails, "" fails, and "-1" fails when negativ is false. On false, wert may already hold a
    // partial value.
    bool minus = negativ && !s.empty() && s[0] == '-';
    if (minus)
        s.remove_prefix(1);
    if (s.empty() || s.size() > 9)
        return false;
    wert = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9')
            return false;
        wert = wert * 10 + (ch - '0');
    }
    if (minus)
        wert = -wert;
    return true;
}

// The int form parses through the long one; nine digits fit in int, so the cast loses nothing.
bool zahl(std::string_view s, bool negativ, int& wert)
{
    long w;
    if (!zahl(s, negativ, w))
        return false;
    wert = static_cast<int>(w);
    return true;
}

// A time as "YYYY-MM-DD HH:MM:SS".
bool ist_zeit(std::string_view s)
{
    if (s.size() != 19)
        return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The pattern for each position is '-' after year and month, a blank between date and
        // time, ':' inside the time, and a digit everywhere else. Only the shape is checked, so a
        // month of 13 passes.
        char want = i == 4 || i == 7 ? '-' : i == 10 ? ' ' : i == 13 || i == 16 ? ':' : '0';
        if (want == '0' ? (s[i] < '0' || s[i] > '9') : s[i] != want)
            return false;
    }
    return true;
}

// A set's code as the drill writes it: lower-case letters, digits, ',', '.'
// and '-'.
bool ist_plan(std::string_view s)
{
    // The empty string passes, and so does any code of up to 200 bytes made of the listed
    // characters.
    if (s.size() > 200)
        return false;
    for (char ch : s)
        if (!((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == ',' || ch == '.' || ch == '-'))
            return false;
    return true;
}

// Whether `name` is a name as heft_name_pruefen() lets it stand, with no
// blank at its ends: at once for a name in ASCII, else by that check.
bool ist_name(std::string_view name)
{
    // The fast path takes ASCII names of 1 to 40 bytes with no blank last. The first character
    // must be a letter or digit; later ones may also be ' ', '-' or '.'. A bad ASCII character
    // found before any byte of 0x80 or more fails at once. Such a byte stops the loop and leaves
    // the name to the full check.
    bool ascii = !name.empty() && name.size() <= 40 && name.back() != ' ';
    for (std::size_t i = 0; ascii && i < name.size(); ++i) {
        char ch = name[i];
        bool alnum = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
        if (static_cast<unsigned char>(ch) >= 0x80)
            ascii = false;
        else if (!alnum && (i == 0 || (ch != ' ' && ch != '-' && ch != '.')))
            return false;
    }
    if (ascii)
        return true;
    // The full check trims blanks and returns the cleaned name. Requiring it to equal the input
    // refuses names with blanks at either end, as well as empty names and names over 40
    // characters.
    std::string geprueft(name), warum;
    return heft_name_pruefen(geprueft, warum) && geprueft == name;
}

} // namespace

bool heft_zeile_lesen(std::string_view zeile, HeftZeile& z)
{
    // The eleven fields, found without making anything.
    std::string_view f[11];
    std::size_t n = 0;
    // n counts the ';' seen. A twelfth field (n reaching 11 with another ';' ahead) fails before f
    // would overflow.
    for (std::size_t start = 0;; ++n) {
        std::size_t ende = zeile.find(';', start);
        if (n == 11)
            return false;
        f[n] = zeile.substr(start, ende == std::string_view::npos ? std::string_view::npos : ende - start);
        if (ende == std::string_view::npos)
            break;
        start = ende + 1;
    }
    // Eleven fields mean exactly ten separators, so fewer fields fail here.
    if (n != 10)
        return false;
    // Field order follows HEFT_KOPF: 0 time, 1 name, 2 series time, 3 set code, 4 key, 5 number, 6
    // task, 7 result, 8 answer, 9 ja/nein, 10 seconds.
    if (!ist_zeit(f[0]) || !ist_zeit(f[2]) || !ist_name(f[1]) || !ist_plan(f[3]))
        return false;
    if (f[4].size() != 1 || std::string_view("asmdgf").find(f[4][0]) == std::string_view::npos)
        return false;
    z.taste = f[4][0];
    // Nr must lie in 1..10. The result is parsed before the task text because aufgabe_lesen takes
    // it. A row that fails after this point leaves taste, nr and possibly other fields of z
    // already overwritten.
    if (!zahl(f[5], false, z.nr) || z.nr < 1 || z.nr > 10 || !zahl(f[7], true, z.ergebnis)
        || !aufgabe_lesen(f[6], z.ergebnis, z.aufgabe))
        return false;
    if (!zahl(f[8], true, z.antwort) || !zahl(f[10], false, z.sekunden))
        return false;
    // Only the exact words "ja" and "nein" are accepted.
    if (f[9] != "ja" && f[9] != "nein")
        return false;
    z.richtig = f[9] == "ja";
    // Assigned, not made anew: a row read into the same HeftZeile again
    // and again reuses its strings.
    z.zeit.assign(f[0]);
    z.name.assign(f[1]);
    z.serie.assign(f[2]);
    z.plan.assign(f[3]);
    return true;
}

namespace {

// Calls `jede` for every line of `inhalt` after the header: the line
// without its line end, and whether it ended (a last line without one was
// cut short).
template <typename F>
void zeilen(std::string_view inhalt, F jede)
{
    // Everything up to the first '\n' is the header and is skipped; content without any '\n'
    // yields no lines at all.
    std::size_t start = inhalt.find('\n');
    if (start == std::string_view::npos)
        return;
    for (++start; start < inhalt.size();) {
        std::size_t ende = inhalt.find('\n', start);
        bool ganz = ende != std::string_view::npos;
        // zeile stops before the '\n' and mit_ende includes it. For a last piece without '\n',
        // both are equal and ganz is false. Empty lines are passed on as empty views.
        std::string_view zeile = inhalt.substr(start, (ganz ? ende : inhalt.size()) - start);
        std::string_view mit_ende = inhalt.substr(start, (ganz ? ende + 1 : inhalt.size()) - start);
        // CRLF and bare LF endings both work, because a trailing '\r' is removed from zeile only.
        if (!zeile.empty() && zeile.back() == '\r')
            zeile.remove_suffix(1);
        jede(zeile, mit_ende, ganz);
        start = ganz ? ende + 1 : inhalt.size();
    }
}

// Letters beyond ASCII: the Latin, Greek, Cyrillic, Armenian, Hebrew and
// Arabic letters, and those of the Indian, Thai, Georgian, Japanese,
// Chinese and Korean scripts.
bool ist_buchstabe(char32_t cp)
{
    struct Bereich {
        char32_t von, bis;
    };
    // The ranges are closed intervals [von, bis], tried in turn. ASCII letters and digits are
    // handled by im_namen, not here.
    static const Bereich buchstaben[] = {
        {0xc0, 0xd6}, {0xd8, 0xf6}, {0xf8, 0x24f}, {0x370, 0x373}, {0x376, 0x377}, {0x37b, 0x37d}, {0x386, 0x386},
        {0x388, 0x3ff}, {0x400, 0x481}, {0x48a, 0x52f}, {0x531, 0x556}, {0x561, 0x587}, {0x5d0, 0x5ea},
        {0x620, 0x64a}, {0x671, 0x6d3}, {0x904, 0x939}, {0x980, 0x9ff}, {0xe01, 0xe30}, {0x10a0, 0x10ff},
        {0x1e00, 0x1fff}, {0x3041, 0x3096}, {0x30a1, 0x30fa}, {0x4e00, 0x9fff}, {0xac00, 0xd7a3},
    };
    for (const Bereich& b : buchstaben)
        if (cp >= b.von && cp <= b.bis)
            return true;
    return false;
}

// Marks that combine with the letter before them (a decomposed ü: u and
// U+0308), and the vowel signs of the Indian and Thai scripts.
bool ist_zusatz(char32_t cp)
{
    // These marks may not start a name, since im_namen accepts them only after the first
    // character.
    return (cp >= 0x300 && cp <= 0x36f) || (cp >= 0x93a && cp <= 0x94f) || (cp >= 0x9bc && cp <= 0x9d7)
           || (cp >= 0xe31 && cp <= 0xe3a) || (cp >= 0xe47 && cp <= 0xe4e);
}

// Whether `cp` may stand in a name, as its first character or later.
bool im_namen(char32_t cp, bool erstes)
{
    // The first character must be a letter or digit; blank, '-', '.' and combining marks come only
    // later. Example: "-Anna" fails at '-', and "Anna-Lena" passes.
    bool buchstabe_oder_ziffer = (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9')
                                 || ist_buchstabe(cp);
    return buchstabe_oder_ziffer || (!erstes && (cp == ' ' || cp == '-' || cp == '.' || ist_zusatz(cp)));
}

} // namespace

std::string heft_aufgabe(const HeftZeile& z)
{
    // The text that heft_zeile puts into the task field.
    return aufgabe_text(z.aufgabe);
}

std::string heft_zeile(const HeftZeile& z)
{
    // In one string made once: an import makes the text of every row.
    std::string zeile;
    // The reserve is only a size hint for the four strings plus the short fields; append grows the
    // string if the text is longer.
    zeile.reserve(z.zeit.size() + z.name.size() + z.serie.size() + z.plan.size() + 64);
    // Fields go in HEFT_KOPF's order with ';' between them, and the row ends in CRLF like the
    // header.
    zeile.append(z.zeit).append(";").append(z.name).append(";").append(z.serie).append(";").append(z.plan).append(";");
    zeile.append(1, z.taste).append(";").append(std::to_string(z.nr)).append(";").append(heft_aufgabe(z)).append(";");
    zeile.append(std::to_string(z.ergebnis)).append(";").append(std::to_string(z.antwort)).append(";");
    zeile.append(z.richtig ? "ja" : "nein").append(";").append(std::to_string(z.sekunden)).append("\r\n");
    return zeile;
}

bool heft_eigene_datei(std::string_view inhalt)
{
    std::string_view kopf = HEFT_KOPF;
    // Content shorter than three bytes, or without the byte-order mark, fails here.
    if (inhalt.substr(0, 3) != kopf.substr(0, 3))
        return false;
    std::size_t ende = inhalt.find('\n');
    // The first line after the mark, with any '\r' removed, must match the header exactly. A '\n'
    // must follow it, so a header cut short does not count, while an LF-only header does.
    std::string_view erste = inhalt.substr(3, ende == std::string_view::npos ? std::string_view::npos : ende - 3);
    if (!erste.empty() && erste.back() == '\r')
        erste.remove_suffix(1);
    return erste == kopfzeile() && ende != std::string_view::npos;
}

std::vector<HeftZeile> heft_lesen(std::string_view inhalt)
{
    std::vector<HeftZeile> gelesen;
    // Only whole lines that parse are kept. A last line cut short and any unreadable line are
    // dropped without a count.
    zeilen(inhalt, [&](std::string_view zeile, std::string_view, bool ganz) {
        HeftZeile z;
        if (ganz && heft_zeile_lesen(zeile, z))
            gelesen.push_back(std::move(z));
    });
    return gelesen;
}

std::string heft_ohne(std::string_view inhalt, std::string_view name, int& entfernt)
{
    // The whole content goes through HeftOhne as one piece. The result is the kept rows under a
    // fresh header, and entfernt gets the number of the child's rows dropped. The reason that end
    // may give is not passed back.
    HeftOhne ohne{std::string(name)};
    std::string neu, warum;
    ohne.piece(inhalt, neu);
    ohne.end(neu, warum);
    entfernt = ohne.entfernt();
    return neu;
}

void HeftLeser::piece(std::string_view daten)
{
    // gelesen_ counts every byte fed in, whether or not it completes a line.
    gelesen_ += daten.size();
    while (!daten.empty()) {
        std::size_t ende = daten.find('\n');
        if (ende == std::string_view::npos) {
            rest_.append(daten);
            return;
        }
        // A line wholly inside this piece is passed as a view of it. One begun in an earlier piece
        // is first finished in rest_. Each line is passed with its '\n'.
        if (rest_.empty()) {
            zeile(daten.substr(0, ende + 1), true);
        } else {
            rest_.append(daten.substr(0, ende + 1));
            zeile(rest_, true);
            rest_.clear();
        }
        daten.remove_prefix(ende + 1);
    }
}

void HeftLeser::end()
{
    // Bytes after the last '\n' form a line cut short, which is passed with ganz false.
    if (!rest_.empty())
        zeile(rest_, false);
    rest_.clear();
    if (kopf_ == 0 && gelesen_ > 0)
        kopf_ = -1;
}

void HeftLeser::zeile(std::string_view mit_ende, bool ganz)
{
    // kopf_ holds the first line's verdict: 0 before any line, 1 for the program's own header, -1
    // otherwise. The header never reaches jede_. Once the verdict is foreign, no later line
    // reaches it either.
    if (kopf_ == 0) {
        // mit_ende still holds its '\n', which heft_eigene_datei requires, so a first line cut
        // short counts as foreign.
        kopf_ = ganz && heft_eigene_datei(mit_ende) ? 1 : -1;
        return;
    }
    if (kopf_ < 0)
        return;
    std::string_view z = mit_ende;
    // Only a whole line has a '\n' to remove, and only then is a '\r' before it dropped.
    if (ganz)
        z.remove_suffix(1);
    if (ganz && !z.empty() && z.back() == '\r')
        z.remove_suffix(1);
    jede_(z, mit_ende, ganz);
}

bool heft_anhang(std::string_view anfang, char letztes, std::string_view zeile, std::string& daten,
                 std::string& warum)
{
    // An empty or foreign start is refused, since the check needs the whole header line with its
    // '\n'.
    if (!heft_eigene_datei(anfang)) {
        warum = heft_grund(HeftGrund::FREMD);
        return false;
    }
    daten.clear();
    // A broken last row thus ends on its own line instead of merging with the new one.
    if (letztes != '\n')
        daten = "\r\n"; // the last row was cut short: this one on a line of its own
    daten += zeile;
    return true;
}

bool heft_anhaengen(HeftDatei& datei, std::string_view zeile, std::string& fehler)
{
    // Its first bytes and its last one: whether it is the program's own,
    // and whether its last row ended.
    char anfang[256];
    std::size_t n = 0, eins = 0;
    std::uint64_t groesse = 0;
    char letztes = '\n';
    // The header line is far shorter than 256 bytes, so the first read sees it whole. For an empty
    // file letztes stays '\n', and with nothing read the file is refused as foreign in
    // heft_anhang.
    if (!datei.read_at(0, anfang, sizeof anfang, n) || !datei.size(groesse)
        || (groesse > 0 && (!datei.read_at(groesse - 1, &letztes, 1, eins) || eins != 1))) {
        fehler = datei.reason();
        return false;
    }
    std::string daten;
    if (!heft_anhang(std::string_view(anfang, n), letztes, zeile, daten, fehler))
        return false;
    // On a failed write or sync, the file is cut back to groesse, its size before this call.
    if (!datei.write(daten) || !datei.sync()) {
        fehler = datei.reason();
        // No part of a row stays behind: the file as it was.
        if (datei.cut(groesse))
            datei.sync();
        return false;
    }
    return true;
}

std::int64_t heft_zeitpunkt(std::string_view zeit)
{
    // Digits only are joined, so "YYYY-MM-DD HH:MM:SS" becomes the 14-digit number YYYYMMDDHHMMSS,
    // which orders the same way as the time.
    std::int64_t t = 0;
    for (char ch : zeit)
        if (ch >= '0' && ch <= '9')
            t = t * 10 + (ch - '0');
    return t;
}

HeftStand::Schluessel HeftStand::schluessel(const Aufgabe& aufgabe)
{
    // The key packs art−1 into the top two bits, gefragt into the next two, erste into bits 30..59
    // and zweite into the low 30 bits; aufgabe() undoes this. Only art 1..4, gefragt 0..3 and
    // operands from 0 to 2^30−1 come back unchanged.
    std::uint64_t art = static_cast<std::uint64_t>(aufgabe.art - 1) & 3;
    std::uint64_t gefragt = static_cast<std::uint64_t>(aufgabe.gefragt) & 3;
    return art << 62 | gefragt << 60 | static_cast<std::uint64_t>(static_cast<std::uint32_t>(aufgabe.erste) & 0x3fffffff) << 30
           | (static_cast<std::uint32_t>(aufgabe.zweite) & 0x3fffffff);
}

Aufgabe HeftStand::aufgabe(Schluessel s)
{
    return {static_cast<short>((s >> 62) + 1), static_cast<int>(s >> 30 & 0x3fffffff), static_cast<int>(s & 0x3fffffff),
            static_cast<int>(s >> 60 & 3)};
}

std::size_t HeftStand::Kind::serien_zahl() const
{
    // A copy is sorted so that serien keeps its order. serien may list a series more than once
    // when rows of series interleave, since dazu compares only with the last entry.
    std::vector<std::int64_t> alle = serien;
    std::sort(alle.begin(), alle.end());
    return static_cast<std::size_t>(std::unique(alle.begin(), alle.end()) - alle.begin());
}

std::uint32_t heft_sekunde(std::int64_t t)
{
    // Days since 1970 of the civil date (Howard Hinnant's days_from_civil).
    std::int64_t jahr = t / 10000000000, monat = t / 100000000 % 100, tag = t / 1000000 % 100;
    // The year comes from the digits above 10^10 and month and day from the next two pairs. s
    // holds the seconds into the day, taken from HHMMSS.
    std::int64_t s = t / 10000 % 100 * 3600 + t / 100 % 100 * 60 + t % 100;
    // Counting from March puts the leap day at the end of the computed year, so January and
    // February belong to the year before.
    jahr -= monat <= 2;
    std::int64_t era = (jahr >= 0 ? jahr : jahr - 399) / 400;
    std::int64_t yoe = jahr - era * 400;
    std::int64_t doy = (153 * (monat + (monat > 2 ? -3 : 9)) + 2) / 5 + tag - 1;
    std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    std::int64_t seit_2000 = (era * 146097 + doe - 719468 - 10957) * 86400 + s;
    // The result is clamped to 32 bits: times before the zero point become 0, and larger values
    // become 0xffffffff.
    return seit_2000 < 0 ? 0 : seit_2000 > 0xffffffff ? 0xffffffffu : static_cast<std::uint32_t>(seit_2000);
}

void HeftStand::dazu(const HeftZeile& z)
{
    // stelle numbers every row given, including rows skipped for another child, so it stays the
    // row's place in the whole list.
    std::uint32_t stelle = static_cast<std::uint32_t>(zeilen++);
    if (!nur_.empty() && z.name != nur_)
        return;
    // The rows of one series follow each other: the child, the day and the
    // series of the row before are most likely this one's.
    if (!kind_ || z.name != kind_name_) {
        // Switching to another child drops the cached day, which pointed into the previous child's
        // tage.
        kind_ = &kinder[z.name];
        kind_name_ = z.name;
        tag_ = nullptr;
    }
    Kind& k = *kind_;
    std::int64_t zeit = heft_zeitpunkt(z.zeit);
    std::int64_t serie = heft_zeitpunkt(z.serie);
    // A series is added only when it differs from the last one recorded.
    if (k.serien.empty() || serie != k.serien.back())
        k.serien.push_back(serie);
    k.richtig += z.richtig;
    // The first row sets both erster and letzter; later rows widen the span.
    if (k.alle++ == 0 || zeit < k.erster)
        k.erster = zeit;
    if (k.alle == 1 || zeit > k.letzter)
        k.letzter = zeit;
    // Dividing zeit by 10^6 drops HHMMSS and leaves YYYYMMDD as the day's key. first counts right
    // answers, second counts all.
    int tag = static_cast<int>(zeit / 1000000);
    if (!tag_ || tag != tag_nr_) {
        tag_ = &k.tage[tag];
        tag_nr_ = tag;
    }
    tag_->first += z.richtig;
    tag_->second += 1;
    std::uint32_t sekunde = heft_sekunde(zeit);
    // The seconds taken are clamped to 0..2^30 before they go into the try.
    LernVersuch versuch{sekunde, stelle, static_cast<std::uint32_t>(std::min<long>(std::max<long>(z.sekunden, 0), 1L << 30)),
                        z.richtig};
    k.lernstand.dazu(z.aufgabe, versuch);
    const Schluessel aufgabe = schluessel(z.aufgabe);
    if (mit_verlauf)
        k.verlauf[aufgabe].push_back(versuch);
    // For the whole class, zuletzt keeps only the latest try of each task. For one child (nur_
    // set), aufgaben collects counts, the latest result and the latest wrong try.
    if (nur_.empty()) {
        Zuletzt& l = k.zuletzt[aufgabe];
        if (sekunde >= l.zuletzt) {
            l.zuletzt = sekunde;
            l.stelle = stelle;
            l.richtig = z.richtig;
        }
        return;
    }
    AufgabeStand& a = k.aufgaben[aufgabe];
    ++a.versuche;
    // The later of two tries by time, and by place within a second.
    if (a.versuche == 1 || sekunde >= a.zuletzt) {
        a.zuletzt = sekunde;
        a.stelle = stelle;
        a.zuletzt_richtig = z.richtig;
        a.ergebnis = z.ergebnis;
    }
    if (!z.richtig) {
        // falsch counts every wrong try, while falsch_zuletzt and falsch_stelle mark the latest
        // one.
        if (a.falsch++ == 0 || sekunde >= a.falsch_zuletzt) {
            a.falsch_zuletzt = sekunde;
            a.falsch_stelle = stelle;
        }
    }
}

HeftStand heft_stand(const std::vector<HeftZeile>& zeilen, std::string_view nur)
{
    // With an empty nur every child is counted; otherwise only rows with that name are.
    HeftStand stand{std::string(nur)};
    for (const HeftZeile& z : zeilen)
        stand.dazu(z);
    return stand;
}

HeftZeilenweise::HeftZeilenweise()
    : leser_([this](std::string_view zeile, std::string_view mit_ende, bool ganz) {
          this->zeile(zeile, mit_ende, ganz, *neu_);
      })
{
}

void HeftZeilenweise::piece(std::string_view alt, std::string& neu)
{
    // The reader's header check consumes the old header instead of copying it, so HEFT_KOPF is put
    // ahead of the first bytes.
    if (leser_.leer() && !alt.empty())
        neu += HEFT_KOPF;
    neu_ = &neu;
    leser_.piece(alt);
}

bool HeftZeilenweise::end(std::string& neu, std::string& warum)
{
    // Old content that was empty still yields a record with its header.
    if (leser_.leer())
        neu += HEFT_KOPF;
    neu_ = &neu;
    leser_.end();
    // Content that was read but did not start with the program's header is refused, and schluss is
    // then not reached.
    if (!leser_.leer() && !leser_.eigene()) {
        warum = heft_grund(HeftGrund::FREMD);
        return false;
    }
    return schluss(neu, warum);
}

bool heft_umschreiben(HeftNeu& neu, const std::function<bool(const std::function<void(std::string_view)>&)>& lesen,
                      const std::function<void(std::string&)>& schreiben, std::string& warum)
{
    // begin may refuse before any reading. Pieces collect in daten and are handed to schreiben
    // once they reach HeftNeu::PIECE. flush is set only for the length of the run.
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
    // The last part goes out only on success.
    if (gut)
        schreiben(daten);
    return gut;
}

void HeftOhne::zeile(std::string_view zeile, std::string_view mit_ende, bool ganz, std::string& neu)
{
    if (!ganz)
        return; // an answer cut short at the end: never finished
    HeftZeile z;
    // Rows naming the child are counted and dropped. All other rows, unreadable ones included, are
    // copied with their own line end.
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
    // Each byte feeds both hashes. nr is stored alongside but not hashed, so equal rows get equal
    // a and b wherever they stand.
    for (unsigned char ch : zeile) {
        a = (a ^ ch) * 0x100000001b3u;
        b = (b + ch) * 0xff51afd7ed558ccdu;
        b ^= b >> 29;
    }
    return {a, static_cast<std::uint32_t>(b >> 32), nr};
}

bool HeftDazu::zeilen(std::size_t n, const std::function<void(const std::string&)>& jede, int& unlesbar,
                      std::string& warum)
{
    // Rows are parsed and written back through heft_zeile, so rows with equal content have equal
    // text. Non-empty lines that fail to parse, including a cut-short last one, count as
    // unreadable.
    unlesbar = 0;
    HeftLeser leser([&](std::string_view zeile, std::string_view, bool ganz) {
        HeftZeile z;
        if (ganz && heft_zeile_lesen(zeile, z))
            jede(heft_zeile(z));
        else if (!zeile.empty())
            ++unlesbar;
    });
    if (!lesen_(n, [&](std::string_view stueck) { leser.piece(stueck); }, warum))
        return false;
    leser.end();
    // Content with no bytes at all is refused as empty, and content without the program's header
    // as foreign.
    if (leser.leer()) {
        warum = heft_grund(HeftGrund::LEER);
        return false;
    }
    if (!leser.eigene()) {
        warum = heft_grund(HeftGrund::FREMD);
        return false;
    }
    return true;
}

bool HeftDazu::datei(std::string& warum)
{
    Ergebnis e;
    std::uint32_t anzahl = 0;
    // The next index, the number of files taken so far, names this file for the row count.
    bool gut = zeilen(ergebnisse_.size(), [&](const std::string&) { ++anzahl; }, e.unlesbar, warum);
    // Row numbers must stay below FREE, the mark of an empty slot.
    if (gut && anzahl >= FREE - zeilen_) {
        warum = "zu viele Zeilen auf einmal";
        gut = false;
    }
    if (!gut)
        return false;
    // first_rows_ gets the number this file's first row will have. Setting gefuellt_ to 0 makes
    // the next fill() build the table anew.
    first_rows_.push_back(zeilen_);
    zeilen_ += anzahl;
    ergebnisse_.push_back(e);
    gefuellt_ = 0;
    return true;
}

HeftDazu::Entry& HeftDazu::slot(const Entry& e)
{
    // The place from the fingerprint's top bits, scaled to the table's
    // size; then the next places in turn.
    std::size_t at = static_cast<std::size_t>((e.a >> 32) * table_.size() >> 32);
    // Probing stops at the first free slot or at one with the same a and b. The table always has
    // more slots than rows, so a free slot ends the search.
    while (table_[at].nr != FREE && (table_[at].a != e.a || table_[at].b != e.b))
        at = at + 1 == table_.size() ? 0 : at + 1;
    return table_[at];
}

bool HeftDazu::fill()
{
    // gefuellt_ is 0 when the table is not built, 1 when built and -1 when building failed. -1 is
    // set first, so a failure is reported again without a new read.
    if (gefuellt_ != 0)
        return gefuellt_ > 0;
    gefuellt_ = -1;
    // A quarter more slots than rows, plus one, so at least one slot stays free.
    table_.assign(zeilen_ + zeilen_ / 4 + 1, Entry{0, 0, FREE});
    std::uint32_t nr = 0;
    for (std::size_t datei = 0; datei < ergebnisse_.size(); ++datei) {
        int unlesbar = 0;
        std::uint32_t ende = bis(datei);
        bool gut = zeilen(
            datei,
            [&](const std::string& zeile) {
                // Rows beyond the count from datei() are only counted, so the check after the file
                // finds the change.
                if (nr >= ende) {
                    ++nr; // a row more than before: the file has changed
                    return;
                }
                Entry e = fingerprint(zeile, nr++);
                Entry& place = slot(e);
                if (place.nr == FREE)
                    place = e;
                else
                    ++ergebnisse_[datei].schon_da; // twice among the files given
            },
            unlesbar, warum_);
        if (!gut)
            return false;
        // The file must give the same rows and the same unreadable lines as when it was taken;
        // otherwise the import stops.
        if (nr != ende || unlesbar != ergebnisse_[datei].unlesbar) {
            warum_ = GEAENDERT;
            return false;
        }
    }
    gefuellt_ = 1;
    return true;
}

bool HeftDazu::begin(std::string& warum)
{
    if (!fill()) {
        warum = warum_;
        return false;
    }
    return true;
}

void HeftDazu::zeile(std::string_view zeile, std::string_view mit_ende, bool ganz, std::string& neu)
{
    if (!ganz)
        return; // an answer cut short at the end: never finished
    // The record's own rows are copied as they stand. Each readable one also marks its imported
    // twin, if there is one, as already in the record.
    neu += mit_ende;
    HeftZeile z;
    if (zeilen_ > 0 && gefuellt_ > 0 && heft_zeile_lesen(zeile, z)) {
        Entry& place = slot(fingerprint(heft_zeile(z), 0));
        // IM_HEFT is a flag bit ORed into nr; the row number itself comes back with & ~IM_HEFT.
        if (place.nr != FREE)
            place.nr |= IM_HEFT;
    }
}

bool HeftDazu::schluss(std::string& neu, std::string& warum)
{
    if (!fill()) {
        warum = warum_;
        return false;
    }
    // The files again, in order: each row new to the record is written
    // where it first came.
    std::uint32_t nr = 0;
    bool gleich = true;
    for (std::size_t datei = 0; datei < ergebnisse_.size() && gleich; ++datei) {
        Ergebnis& ergebnis = ergebnisse_[datei];
        int unlesbar = 0;
        bool gut = zeilen(
            datei,
            [&](const std::string& zeile) {
                // A row is written only at the place where its first occurrence was numbered. So a
                // row seen twice among the files goes in once, at its first place, and a row
                // already in the record counts as schon_da.
                const Entry& place = slot(fingerprint(zeile, 0));
                if (place.nr == FREE) {
                    // A row missing from the table means the file differs from what the first read
                    // saw.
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
        // The count must reach the same end as in fill(), and the unreadable lines must match too.
        gleich = gleich && unlesbar == ergebnis.unlesbar && nr == bis(datei);
    }
    if (!gleich) {
        warum = GEAENDERT;
        return false;
    }
    return true;
}

std::string heft_grund(HeftGrund grund)
{
    // Each reason has its own message; a value outside the enum gives "".
    switch (grund) {
    case HeftGrund::PLATZ:
        return "kein Platz mehr auf dem Datentr\u00e4ger";
    case HeftGrund::KONTINGENT:
        return "der Speicherplatz des Benutzers (Quota) ist aufgebraucht";
    case HeftGrund::RECHTE:
        return "keine Berechtigung";
    case HeftGrund::SCHREIBSCHUTZ:
        return "der Datentr\u00e4ger ist schreibgesch\u00fctzt";
    case HeftGrund::EA:
        return "Ein-/Ausgabefehler beim Zugriff auf den Datentr\u00e4ger";
    case HeftGrund::FEHLT:
        return "die Datei oder ein Ordner davor fehlt";
    case HeftGrund::ORDNER:
        return "das ist ein Ordner, keine Datei";
    case HeftGrund::KEINE_DATEI:
        return "das ist keine gew\u00f6hnliche Datei (eine FIFO, ein Ger\u00e4t oder ein Socket)";
    case HeftGrund::VERWEIS:
        return "der symbolische Verweis zeigt auf keine Datei";
    case HeftGrund::FREMD:
        return "die Datei ist nicht das Heft von kopfrechnen (sie hat eine andere Kopfzeile)";
    case HeftGrund::LEER:
        return "die Datei ist leer, kein Heft von kopfrechnen";
    }
    return "";
}

bool heft_name_pruefen(std::string& name, std::string& fehler)
{
    std::size_t von = name.find_first_not_of(' ');
    std::size_t bis = name.find_last_not_of(' ');
    // Only ' ' is trimmed, and the trimmed name is written back even when the check fails.
    // Example: "  Anna " becomes "Anna".
    name = von == std::string::npos ? "" : name.substr(von, bis - von + 1);
    std::vector<char32_t> zeichen = text_code_points(name);
    // Characters are checked before length, so a long name with a bad character reports the
    // character. Length counts code points, not bytes.
    for (std::size_t n = 0; n < zeichen.size(); ++n) {
        char32_t cp = zeichen[n];
        if (!im_namen(cp, n == 0)) {
            if (n == 0 && (cp == '-' || cp == '.'))
                fehler = "Ein Name beginnt mit einem Buchstaben oder einer Ziffer";
            else
                fehler = "Ein Name besteht aus Buchstaben, Ziffern, Leerzeichen, - und .; andere Zeichen gehen nicht";
            return false;
        }
    }
    if (zeichen.empty()) {
        fehler = "Der Name ist leer; er hat 1 bis 40 Zeichen";
        return false;
    }
    if (zeichen.size() > 40) {
        fehler = "Der Name ist zu lang; er hat 1 bis 40 Zeichen";
        return false;
    }
    return true;
}

std::string heft_name_aus_login(std::string_view login)
{
    std::string name;
    std::size_t zeichen = 0;
    // At most 40 code points of the login are looked at, dropped ones included.
    for (char32_t cp : text_code_points(login)) {
        if (zeichen == 40)
            break;
        // Allowed characters are kept; others become '-', except before the first kept character,
        // where they are dropped. Example: "_max_2" gives "max-2".
        if (im_namen(cp, name.empty()))
            name += text_utf8(cp);
        else if (!name.empty())
            name += '-';
        ++zeichen;
    }
    std::string warum;
    // A login that leaves no valid name, such as one made only of symbols or an empty one, gives
    // "Kind".
    if (!heft_name_pruefen(name, warum))
        return "Kind";
    return name;
}

std::vector<Aufgabe> heft_offene_fehler(const std::vector<HeftZeile>& zeilen, std::string_view name,
                                        std::size_t hoechstens)
{
    // The stand is built for this child alone, so the child's tasks land in aufgaben.
    HeftStand stand = heft_stand(zeilen, name);
    auto kind = stand.kinder.find(std::string(name));
    return kind == stand.kinder.end() ? std::vector<Aufgabe>{} : heft_offene_fehler(kind->second, hoechstens);
}

std::vector<Aufgabe> heft_offene_fehler(const HeftStand::Kind& kind, std::size_t hoechstens)
{
    // The tasks whose latest try was wrong, the latest first.
    std::vector<std::tuple<std::uint32_t, std::uint32_t, Aufgabe>> offen;
    auto dazu = [&](HeftStand::Schluessel schluessel, std::uint32_t zuletzt, std::uint32_t stelle, bool richtig) {
        if (!richtig)
            offen.push_back({zuletzt, stelle, HeftStand::aufgabe(schluessel)});
    };
    // Both maps are walked because only one of them is filled: aufgaben for a stand of one child,
    // zuletzt for the whole class.
    kind.aufgaben.for_each([&](HeftStand::Schluessel s, const HeftStand::AufgabeStand& a) {
        dazu(s, a.zuletzt, a.stelle, a.zuletzt_richtig);
    });
    kind.zuletzt.for_each([&](HeftStand::Schluessel s, const HeftStand::Zuletzt& l) {
        dazu(s, l.zuletzt, l.stelle, l.richtig);
    });
    // The latest tries come first, ordered by time and then by place for tries in the same second.
    // hoechstens caps the count, and 0 gives none.
    std::sort(offen.begin(), offen.end(), [](const auto& x, const auto& y) {
        return std::tie(std::get<0>(x), std::get<1>(x)) > std::tie(std::get<0>(y), std::get<1>(y));
    });
    std::vector<Aufgabe> fehler;
    for (const auto& o : offen) {
        if (fehler.size() >= hoechstens)
            break;
        fehler.push_back(std::get<2>(o));
    }
    return fehler;
}
