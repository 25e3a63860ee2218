// The record on Linux and macOS: the file heft.csv under the XDG data
// folder ($XDG_DATA_HOME/kopfrechnen/, else ~/.local/share/kopfrechnen/),
// or the file that KOPFRECHNEN_HEFT names.
//
// A row is appended in one write() to the file opened for appending, so
// that two drills at once interleave whole rows, and fsync()ed before the
// next task. A new file is made whole (byte-order mark and header) under
// another name and linked into place, so that no drill ever sees it half
// made. Removing a child's rows holds an exclusive flock() on the file
// while it reads it and renames a new file over it; an appending drill
// holds a shared one and, once it has it, makes sure it still has the file
// that the path names.
#include "datei.h"
#include "heft.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The reason for errno in words.
std::string grund()
{
    return std::strerror(errno);
}

// Makes the folders of `pfad` up to its last '/', as mkdir -p does;
// false (errno set) where one cannot be made.
bool ordner_machen(const std::string& pfad)
{
    for (std::size_t at = pfad.find('/', 1); at != std::string::npos; at = pfad.find('/', at + 1))
        if (mkdir(pfad.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    return true;
}

// Writes all of `daten` to `fd`; false on a write that fails or takes
// nothing (a full disk).
bool alles_schreiben(int fd, std::string_view daten)
{
    while (!daten.empty()) {
        ssize_t n = write(fd, daten.data(), daten.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        daten.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Reads the whole of `fd` from its start.
bool alles_lesen(int fd, std::string& inhalt)
{
    inhalt.clear();
    char puffer[65536];
    for (off_t at = 0;;) {
        ssize_t n = pread(fd, puffer, sizeof puffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        inhalt.append(puffer, static_cast<std::size_t>(n));
        at += n;
    }
}

// Waits for `art` of flock on `fd`, also across signals.
bool sperren(int fd, int art)
{
    while (flock(fd, art) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

// A new file at `pfad` holding `inhalt`, made under another name in the
// same folder and fsync()ed. Returns its name, or "" (errno set).
std::string neue_datei(const std::string& pfad, std::string_view inhalt)
{
    std::string neu = pfad + ".neu-" + std::to_string(getpid());
    int fd = open(neu.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return "";
    bool gut = alles_schreiben(fd, inhalt) && fsync(fd) == 0;
    int fehler = errno;
    close(fd);
    if (!gut) {
        unlink(neu.c_str());
        errno = fehler;
        return "";
    }
    return neu;
}

// Makes the record with its header where there is none. Another drill
// making it at the same time is no fault: one of the two files is linked
// into place.
bool anlegen(const std::string& pfad, std::string& fehler)
{
    if (!ordner_machen(pfad)) {
        fehler = grund();
        return false;
    }
    std::string neu = neue_datei(pfad, HEFT_KOPF);
    if (neu.empty()) {
        fehler = grund();
        return false;
    }
    bool gut = link(neu.c_str(), pfad.c_str()) == 0 || errno == EEXIST;
    if (!gut && (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP)) {
        // A file system without hard links: made in place, header first.
        int fd = open(pfad.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        gut = fd >= 0 ? alles_schreiben(fd, HEFT_KOPF) : errno == EEXIST;
        if (fd >= 0)
            close(fd);
    }
    if (!gut)
        fehler = grund();
    unlink(neu.c_str());
    return gut;
}

// Whether `fd` is the file that `pfad` names now.
bool noch_dieselbe(int fd, const std::string& pfad)
{
    struct stat offen, jetzt;
    return fstat(fd, &offen) == 0 && stat(pfad.c_str(), &jetzt) == 0 && offen.st_dev == jetzt.st_dev
           && offen.st_ino == jetzt.st_ino;
}

// Opens the record for appending with a shared lock; -1 with `fehler` set
// when there is no record and it cannot be made.
int oeffnen(const std::string& pfad, std::string& fehler)
{
    for (int versuch = 0; versuch < 10; ++versuch) {
        int fd = open(pfad.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            if (!anlegen(pfad, fehler))
                return -1;
            continue;
        }
        if (fd < 0) {
            fehler = grund();
            return -1;
        }
        if (!sperren(fd, LOCK_SH)) {
            fehler = grund();
            close(fd);
            return -1;
        }
        if (noch_dieselbe(fd, pfad))
            return fd;
        // A new record was put in place meanwhile: that one.
        close(fd);
    }
    fehler = "die Datei wird immer wieder ersetzt";
    return -1;
}

// The user's entry in the user database, or null. The portable program
// (linked statically) asks none: glibc would load the machine's own NSS
// libraries for it, made for another glibc than the one linked in, and
// with them the resolver and its kin; it goes by the environment alone.
struct passwd* user_entry()
{
#ifdef KOPFRECHNEN_STATIC
    return nullptr;
#else
    return getpwuid(getuid());
#endif
}

} // namespace

std::string heft_datei_ort()
{
    const char* eigene = std::getenv("KOPFRECHNEN_HEFT");
    if (eigene && *eigene)
        return eigene;
    const char* daten = std::getenv("XDG_DATA_HOME");
    if (daten && daten[0] == '/')
        return std::string(daten) + "/kopfrechnen/heft.csv";
    const char* heim = std::getenv("HOME");
    if (!heim || !*heim) {
        struct passwd* pw = user_entry();
        heim = pw ? pw->pw_dir : "/tmp";
    }
    return std::string(heim) + "/.local/share/kopfrechnen/heft.csv";
}

std::string heft_datei_login()
{
    struct passwd* pw = user_entry();
    if (pw && pw->pw_name)
        return pw->pw_name;
    for (const char* variable : {"LOGNAME", "USER"}) {
        const char* name = std::getenv(variable);
        if (name && *name)
            return name;
    }
    return "";
}

bool heft_datei_lesen(std::string& inhalt, std::string& fehler)
{
    inhalt.clear();
    int fd = open(heft_datei_ort().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return true;
        fehler = grund();
        return false;
    }
    bool gut = alles_lesen(fd, inhalt);
    if (!gut)
        fehler = grund();
    close(fd);
    return gut;
}

bool heft_datei_anhaengen(std::string_view zeile, std::string& fehler)
{
    const std::string pfad = heft_datei_ort();
    int fd = oeffnen(pfad, fehler);
    if (fd < 0)
        return false;
    // The program's own file? Its first bytes say so.
    char anfang[256];
    ssize_t n = pread(fd, anfang, sizeof anfang, 0);
    struct stat st;
    bool gut = n >= 0 && fstat(fd, &st) == 0;
    if (gut && !heft_eigene_datei(std::string_view(anfang, static_cast<std::size_t>(n)))) {
        fehler = "die Datei ist nicht das Heft von kopfrechnen (sie hat eine andere Kopfzeile)";
        close(fd);
        return false;
    }
    std::string daten;
    char letztes = '\n';
    if (gut && st.st_size > 0 && pread(fd, &letztes, 1, st.st_size - 1) != 1)
        gut = false;
    if (letztes != '\n')
        daten = "\r\n"; // the last row was cut short: this one on a line of its own
    daten += zeile;
    gut = gut && alles_schreiben(fd, daten) && fsync(fd) == 0;
    if (!gut)
        fehler = grund();
    close(fd);
    return gut;
}

bool heft_datei_ersetzen(const std::function<std::string(std::string_view)>& neu, std::string& fehler)
{
    const std::string pfad = heft_datei_ort();
    for (int versuch = 0; versuch < 10; ++versuch) {
        int fd = open(pfad.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT)
            return true; // no record, nothing to remove
        if (fd < 0 || !sperren(fd, LOCK_EX)) {
            fehler = grund();
            if (fd >= 0)
                close(fd);
            return false;
        }
        if (!noch_dieselbe(fd, pfad)) {
            close(fd);
            continue;
        }
        std::string inhalt;
        if (!alles_lesen(fd, inhalt)) {
            fehler = grund();
            close(fd);
            return false;
        }
        if (!inhalt.empty() && !heft_eigene_datei(inhalt)) {
            fehler = "die Datei ist nicht das Heft von kopfrechnen (sie hat eine andere Kopfzeile)";
            close(fd);
            return false;
        }
        std::string datei = neue_datei(pfad, neu(inhalt));
        bool gut = !datei.empty() && rename(datei.c_str(), pfad.c_str()) == 0;
        if (!gut) {
            fehler = grund();
            if (!datei.empty())
                unlink(datei.c_str());
        } else {
            // The rename itself reaches the disk with its folder.
            std::string ordner = pfad.substr(0, pfad.rfind('/') + 1);
            int dir = open(ordner.empty() ? "." : ordner.c_str(), O_RDONLY | O_CLOEXEC);
            if (dir >= 0) {
                fsync(dir);
                close(dir);
            }
        }
        close(fd);
        return gut;
    }
    fehler = "die Datei wird immer wieder ersetzt";
    return false;
}
