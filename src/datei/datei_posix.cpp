// The record on Linux and macOS: the file heft.csv under the XDG data
// folder ($XDG_DATA_HOME/kopfrechnen/, else ~/.local/share/kopfrechnen/),
// or the file that KOPFRECHNEN_HEFT names.
//
// A row is appended in one write() to the file opened for appending, while
// the drill holds an exclusive flock() on it, and fsync()ed before the next
// task: so the check that the last row ended and the row itself are one
// step that no other drill's append can come between, and a write that
// comes back short (a full disk) is cut off again before anyone sees it. A
// new file is made whole (byte-order mark and header) under another name
// and linked into place, so that no drill ever sees it half made; it gets
// the user's umask, as other programs' files do. Rewriting the record
// holds the same lock while it reads the file and renames a new one, with
// the old one's permissions, over it where it really is (a symbolic link
// stays a link); a drill that got the lock makes sure it still has the
// file that the path names. Only a regular file is a record: a FIFO, a
// device or a folder is opened without waiting and refused.
#include "datei.h"
#include "heft.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The reason for errno in German where the drill tells it apart, else in
// the system's words.
std::string reason_of(int code)
{
    switch (code) {
    case ENOSPC:
        return datei_grund(DateiGrund::PLATZ);
#ifdef EDQUOT
    case EDQUOT:
        return datei_grund(DateiGrund::KONTINGENT);
#endif
    case EACCES:
    case EPERM:
        return datei_grund(DateiGrund::RECHTE);
    case EROFS:
        return datei_grund(DateiGrund::SCHREIBSCHUTZ);
    case EIO:
        return datei_grund(DateiGrund::EA);
    case ENOENT:
    case ENOTDIR:
        return datei_grund(DateiGrund::FEHLT);
    case EISDIR:
        return datei_grund(DateiGrund::ORDNER);
    default:
        return std::strerror(code);
    }
}

std::string reason_now()
{
    return reason_of(errno);
}

// Makes the folders of `pfad` up to its last '/', as mkdir -p does, for
// the user alone; false (errno set) where one cannot be made.
bool make_folders(const std::string& pfad)
{
    for (std::size_t at = pfad.find('/', 1); at != std::string::npos; at = pfad.find('/', at + 1))
        if (mkdir(pfad.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    return true;
}

// Writes all of `daten` to `fd`; false on a write that fails or takes
// nothing (a full disk).
bool write_all(int fd, std::string_view daten)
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

// Reads `fd` from its start in pieces into `stueck`, with a buffer of its
// own, so that `stueck` may read another file meanwhile.
bool read_in_pieces(int fd, const std::function<void(std::string_view)>& stueck)
{
    char puffer[1 << 16];
    for (off_t at = 0;;) {
        ssize_t n = pread(fd, puffer, sizeof puffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        stueck(std::string_view(puffer, static_cast<std::size_t>(n)));
        at += n;
    }
}

// Waits for `art` of flock on `fd`, also across signals.
bool lock(int fd, int art)
{
    while (flock(fd, art) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

// Why the file open at `fd` is no record: "" for a regular file.
std::string not_regular(int fd)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return reason_now();
    if (S_ISREG(st.st_mode))
        return "";
    return datei_grund(S_ISDIR(st.st_mode) ? DateiGrund::ORDNER : DateiGrund::KEINE_DATEI);
}

// Opens `pfad` with `art` (O_RDONLY, O_RDWR, ...) without waiting on a FIFO
// or a device, and only if it is a regular file; -1 with `warum` set
// otherwise (errno ENOENT where there is none).
int open_regular(const std::string& pfad, int art, std::string& warum)
{
    int fd = open(pfad.c_str(), art | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        int code = errno;
        struct stat st;
        if (code == ENOENT && lstat(pfad.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            warum = datei_grund(DateiGrund::VERWEIS);
            code = ELOOP; // not "none there": nothing may be made in its place
        } else if (code == ENXIO || code == EWOULDBLOCK) {
            warum = datei_grund(DateiGrund::KEINE_DATEI); // a FIFO without a reader
        } else {
            warum = reason_of(code);
        }
        errno = code;
        return -1;
    }
    std::string grund = not_regular(fd);
    if (!grund.empty()) {
        warum = grund;
        close(fd);
        errno = EINVAL;
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// The file's own path where `pfad` is a symbolic link (or goes through
// one): the rename of a rewrite goes there, and the link stays a link.
std::string real_path(const std::string& pfad)
{
    char* echt = realpath(pfad.c_str(), nullptr);
    if (!echt)
        return pfad;
    std::string p = echt;
    std::free(echt);
    return p;
}

// Where a write to `pfad` lands, whether it is there yet or not: its
// symbolic links followed, its folder's real path and its name.
std::string landing_path(std::string pfad)
{
    for (int n = 0; n < 40; ++n) {
        char ziel[PATH_MAX];
        ssize_t len = readlink(pfad.c_str(), ziel, sizeof ziel - 1);
        if (len <= 0)
            break;
        std::string link(ziel, static_cast<std::size_t>(len));
        std::size_t slash = pfad.rfind('/');
        pfad = link[0] == '/' || slash == std::string::npos ? link : pfad.substr(0, slash + 1) + link;
    }
    std::size_t slash = pfad.rfind('/');
    std::string ordner = slash == std::string::npos ? "." : slash == 0 ? "/" : pfad.substr(0, slash);
    std::string name = slash == std::string::npos ? pfad : pfad.substr(slash + 1);
    char* echt = realpath(ordner.c_str(), nullptr);
    if (!echt)
        return pfad;
    std::string p = echt;
    std::free(echt);
    return (p == "/" ? "" : p) + "/" + name;
}

// Syncs the folder of `pfad`, so that a rename in it reaches the disk.
void sync_folder(const std::string& pfad)
{
    std::string ordner = pfad.substr(0, pfad.rfind('/') + 1);
    int dir = open(ordner.empty() ? "." : ordner.c_str(), O_RDONLY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
}

// A new file beside `pfad`, made under another name in the same folder:
// its name, and its descriptor in `fd`; "" (errno set) where it cannot be
// made. `modus` is its mode before the umask.
std::string begin_new_file(const std::string& pfad, mode_t modus, int& fd)
{
    std::string neu = pfad + ".neu-" + std::to_string(getpid());
    fd = open(neu.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, modus);
    return fd < 0 ? "" : neu;
}

// A new file beside `pfad`, made under another name in the same folder
// and holding `daten`, on the disk: its name, or "" (errno set) with
// nothing left behind.
std::string new_file(const std::string& pfad, std::string_view daten)
{
    int fd;
    std::string neu = begin_new_file(pfad, 0666, fd);
    if (neu.empty())
        return "";
    bool gut = write_all(fd, daten) && fsync(fd) == 0;
    int code = errno;
    if (close(fd) != 0 && gut) {
        gut = false;
        code = errno;
    }
    if (!gut) {
        unlink(neu.c_str());
        errno = code;
        return "";
    }
    return neu;
}

// Makes the record with its header where there is none. Another drill
// making it at the same time is no fault: one of the two files is linked
// into place.
bool create(const std::string& pfad, std::string& warum)
{
    if (!make_folders(pfad)) {
        warum = reason_now();
        return false;
    }
    std::string neu = new_file(pfad, HEFT_KOPF);
    if (neu.empty()) {
        warum = reason_now();
        return false;
    }
    bool gut = link(neu.c_str(), pfad.c_str()) == 0 || errno == EEXIST;
    if (!gut && (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP)) {
        // A file system without hard links: made in place, header first.
        int in_place = open(pfad.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        gut = in_place >= 0 ? write_all(in_place, HEFT_KOPF) : errno == EEXIST;
        if (in_place >= 0)
            close(in_place);
    }
    if (!gut)
        warum = reason_now();
    unlink(neu.c_str());
    return gut;
}

// Whether `fd` is the file that `pfad` names now.
bool still_the_same(int fd, const std::string& pfad)
{
    struct stat offen, jetzt;
    return fstat(fd, &offen) == 0 && stat(pfad.c_str(), &jetzt) == 0 && offen.st_dev == jetzt.st_dev
           && offen.st_ino == jetzt.st_ino;
}

// Opens the record with `art` and an exclusive lock, making it first where
// there is none and `machen` asks for it; -1 with `warum` set otherwise,
// and errno ENOENT where there is none.
int open_locked(const std::string& pfad, int art, bool machen, std::string& warum)
{
    for (int versuch = 0; versuch < 10; ++versuch) {
        int fd = open_regular(pfad, art, warum);
        if (fd < 0 && errno == ENOENT && machen) {
            if (!create(pfad, warum))
                return -1;
            continue;
        }
        if (fd < 0)
            return -1;
        if (!lock(fd, LOCK_EX)) {
            warum = reason_now();
            close(fd);
            return -1;
        }
        if (still_the_same(fd, pfad))
            return fd;
        // A new record was put in place meanwhile: that one.
        close(fd);
    }
    warum = "die Datei wird immer wieder ersetzt";
    errno = EAGAIN;
    return -1;
}

// The record open for an append, its lock held until it is closed.
class Appending : public HeftDatei {
public:
    explicit Appending(int fd) : fd_(fd) {}
    ~Appending() override { close(fd_); }
    bool read_at(std::uint64_t at, char* to, std::size_t n, std::size_t& got) override
    {
        ssize_t r;
        while ((r = pread(fd_, to, n, static_cast<off_t>(at))) < 0 && errno == EINTR) {
        }
        got = r > 0 ? static_cast<std::size_t>(r) : 0;
        return kept(r >= 0);
    }
    bool size(std::uint64_t& bytes) override
    {
        struct stat st;
        bool ok = fstat(fd_, &st) == 0;
        bytes = ok ? static_cast<std::uint64_t>(st.st_size) : 0;
        return kept(ok);
    }
    bool write(std::string_view daten) override { return kept(write_all(fd_, daten)); }
    bool sync() override { return kept(fsync(fd_) == 0); }
    bool cut(std::uint64_t bytes) override { return kept(ftruncate(fd_, static_cast<off_t>(bytes)) == 0); }
    std::string reason() override { return reason_of(code_); }

private:
    // `ok`, keeping errno where it is not.
    bool kept(bool ok)
    {
        if (!ok)
            code_ = errno;
        return ok;
    }
    int fd_;
    int code_ = 0;
};

// The record open for a rewrite: the old file locked while it lives, the
// new one beside it (datei.h, heft_ersetzen()).
class Replacing : public HeftErsatz {
public:
    explicit Replacing(std::string path) : path_(std::move(path)) {}
    ~Replacing() override
    {
        if (new_fd_ >= 0)
            close(new_fd_);
        if (fd_ >= 0)
            close(fd_);
    }
    bool open(bool machen, bool& keins) override
    {
        fd_ = open_locked(path_, O_RDWR, machen, why_);
        keins = fd_ < 0 && errno == ENOENT;
        return fd_ >= 0 || keins;
    }
    bool read(const std::function<void(std::string_view)>& piece) override { return kept(read_in_pieces(fd_, piece)); }
    bool begin_new() override
    {
        new_path_ = begin_new_file(path_, 0600, new_fd_);
        return kept(!new_path_.empty());
    }
    bool write(std::string_view bytes) override { return kept(write_all(new_fd_, bytes)); }
    // The old file's permissions, and its owner and group where we may
    // give them (as root).
    bool finish() override
    {
        struct stat old;
        return kept(fstat(fd_, &old) == 0 && fchmod(new_fd_, old.st_mode & 07777) == 0
                    && (geteuid() != 0 || fchown(new_fd_, old.st_uid, old.st_gid) == 0) && fsync(new_fd_) == 0);
    }
    // The rename itself reaches the disk with its folder.
    bool replace() override
    {
        bool ok = close(new_fd_) == 0;
        new_fd_ = -1;
        if (!kept(ok && rename(new_path_.c_str(), path_.c_str()) == 0))
            return false;
        new_path_.clear();
        sync_folder(path_);
        return true;
    }
    void discard() override
    {
        if (!new_path_.empty())
            unlink(new_path_.c_str());
        new_path_.clear();
    }
    std::string reason() override { return why_; }

private:
    // `ok`, keeping the reason for errno where it is not.
    bool kept(bool ok)
    {
        if (!ok)
            why_ = reason_of(errno);
        return ok;
    }
    std::string path_, new_path_, why_;
    int fd_ = -1, new_fd_ = -1;
};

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

bool heft_datei_lesen(const std::string& pfad, const std::function<void(std::string_view)>& stueck, bool& da,
                      std::string& warum)
{
    da = false;
    int fd = open_regular(pfad, O_RDONLY, warum);
    if (fd < 0)
        return errno == ENOENT;
    da = true;
    bool gut = read_in_pieces(fd, stueck);
    if (!gut)
        warum = reason_now();
    close(fd);
    return gut;
}

std::unique_ptr<HeftDatei> heft_datei_oeffnen(std::string& warum)
{
    int fd = open_locked(heft_datei_ort(), O_RDWR | O_APPEND, true, warum);
    return fd < 0 ? nullptr : std::make_unique<Appending>(fd);
}

std::unique_ptr<HeftErsatz> heft_datei_ersatz()
{
    return std::make_unique<Replacing>(real_path(heft_datei_ort()));
}

bool datei_schreiben(const std::string& pfad, std::string_view daten, std::string_view nur_ueber,
                     const std::string& nie, std::string& warum)
{
    const std::string ziel = landing_path(pfad);
    struct stat st, other;
    bool da = stat(ziel.c_str(), &st) == 0;
    if (da && S_ISDIR(st.st_mode)) {
        warum = datei_grund(DateiGrund::ORDNER);
        return false;
    }
    // The file that is never written, also where another path reaches it
    // (a link, a hard link), and also before it is made.
    if (ziel == landing_path(nie)
        || (da && stat(nie.c_str(), &other) == 0 && st.st_dev == other.st_dev && st.st_ino == other.st_ino)) {
        warum = datei_grund(DateiGrund::HEFT);
        return false;
    }
    if (da) {
        // Only a file that begins as the new one does is replaced.
        std::string grund;
        int fd = open_regular(ziel, O_RDONLY, grund);
        if (fd < 0) {
            warum = grund;
            return false;
        }
        std::string anfang(nur_ueber.size(), '\0');
        ssize_t n = pread(fd, anfang.data(), anfang.size(), 0);
        close(fd);
        if (n != static_cast<ssize_t>(anfang.size()) || anfang != nur_ueber) {
            warum = datei_grund(DateiGrund::ANDERE_DATEI);
            return false;
        }
    }
    std::string neu = new_file(ziel, daten);
    if (neu.empty()) {
        warum = reason_now();
        return false;
    }
    if (rename(neu.c_str(), ziel.c_str()) != 0) {
        int code = errno;
        unlink(neu.c_str());
        warum = reason_of(code);
        return false;
    }
    sync_folder(ziel);
    return true;
}
