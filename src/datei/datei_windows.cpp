// The record on Windows: the file heft.csv in %APPDATA%\kopfrechnen\, or
// the file that KOPFRECHNEN_HEFT names. Paths are the system's own (UTF-16),
// so that a user or folder name beyond ASCII works.
//
// A row is appended in one WriteFile to the file opened for appending only,
// which Windows keeps whole against other appenders, and reaches the disk
// (FlushFileBuffers) before the next task. A new file is made whole under
// another name and moved into place. Every drill that appends or removes a
// child's rows does so holding a mutex named after the file, so that no
// row is appended to a file that is being replaced, and the file is closed
// before a new one is moved over it (Windows and wine refuse to replace a
// file that is open).
#include "datei.h"
#include "heft.h"

#include <cwctype>
#include <string>
#include <windows.h>

namespace {

std::string narrow(const std::wstring& w)
{
    if (w.empty())
        return "";
    int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

std::wstring wide(const std::string& s)
{
    if (s.empty())
        return L"";
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

// An environment variable, "" where it is not set.
std::wstring environment(const wchar_t* name)
{
    wchar_t wert[32768];
    DWORD n = GetEnvironmentVariableW(name, wert, 32768);
    return n > 0 && n < 32768 ? std::wstring(wert, n) : L"";
}

std::wstring path()
{
    std::wstring eigene = environment(L"KOPFRECHNEN_HEFT");
    if (!eigene.empty())
        return eigene;
    return environment(L"APPDATA") + L"\\kopfrechnen\\heft.csv";
}

// The system's words for error `code`.
std::string system_words(DWORD code)
{
    wchar_t* text = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring w = n ? std::wstring(text, n) : L"Fehler " + std::to_wstring(code);
    if (text)
        LocalFree(text);
    while (!w.empty() && (w.back() == L'\r' || w.back() == L'\n' || w.back() == L' ' || w.back() == L'.'))
        w.pop_back();
    return narrow(w);
}

// The reason for error `code` in German where the drill tells it apart
// (as on every platform), else in the system's words.
std::string reason_of(DWORD code)
{
    switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return datei_grund(DateiGrund::PLATZ);
    case ERROR_ACCESS_DENIED:
        return datei_grund(DateiGrund::RECHTE);
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
        return datei_grund(DateiGrund::FEHLT);
    case ERROR_WRITE_PROTECT:
        return datei_grund(DateiGrund::SCHREIBSCHUTZ);
    default:
        return system_words(code);
    }
}

// Makes the folders of `p` up to its last separator, after its drive
// ("C:\") or its server and share ("\\server\share\").
bool make_folders(const std::wstring& p)
{
    std::size_t start = 3;
    if (p.rfind(L"\\\\", 0) == 0) {
        start = p.find_first_of(L"\\/", 2);
        start = start == std::wstring::npos ? p.size() : p.find_first_of(L"\\/", start + 1);
        start = start == std::wstring::npos ? p.size() : start + 1;
    }
    for (std::size_t at = p.find_first_of(L"\\/", start); at != std::wstring::npos; at = p.find_first_of(L"\\/", at + 1))
        if (!CreateDirectoryW(p.substr(0, at).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    return true;
}

bool write_all(HANDLE h, std::string_view daten)
{
    while (!daten.empty()) {
        DWORD teil = daten.size() > 0x100000 ? 0x100000 : static_cast<DWORD>(daten.size());
        DWORD geschrieben = 0;
        if (!WriteFile(h, daten.data(), teil, &geschrieben, nullptr) || geschrieben == 0) {
            if (GetLastError() == ERROR_SUCCESS)
                SetLastError(ERROR_DISK_FULL);
            return false;
        }
        daten.remove_prefix(geschrieben);
    }
    return true;
}

// Reads up to `n` bytes at `wo`.
bool read_at_offset(HANDLE h, unsigned long long wo, char* puffer, DWORD n, DWORD& gelesen)
{
    OVERLAPPED ov{};
    ov.Offset = static_cast<DWORD>(wo);
    ov.OffsetHigh = static_cast<DWORD>(wo >> 32);
    gelesen = 0;
    return ReadFile(h, puffer, n, &gelesen, &ov) || GetLastError() == ERROR_HANDLE_EOF;
}

// Reads `h` from its start in pieces into `stueck`, with a buffer of its
// own, so that `stueck` may read another file meanwhile; false (the error
// in GetLastError) where a read fails.
bool read_in_pieces(HANDLE h, const std::function<void(std::string_view)>& stueck)
{
    char puffer[65536];
    for (unsigned long long at = 0;;) {
        DWORD n;
        if (!read_at_offset(h, at, puffer, sizeof puffer, n))
            return false;
        if (n == 0)
            return true;
        stueck(std::string_view(puffer, n));
        at += n;
    }
}

const DWORD SHARING = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Whether `a` and `b` are one file: the same file of the same volume where
// both are there (a hard link too), else the same full path, in any case.
bool same_file(const std::wstring& a, const std::wstring& b)
{
    auto info = [](const std::wstring& p, BY_HANDLE_FILE_INFORMATION& i) {
        HANDLE h = CreateFileW(p.c_str(), FILE_READ_ATTRIBUTES, SHARING, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        bool ok = h != INVALID_HANDLE_VALUE && GetFileInformationByHandle(h, &i);
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
        return ok;
    };
    BY_HANDLE_FILE_INFORMATION x, y;
    if (info(a, x) && info(b, y))
        return x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh
               && x.nFileIndexLow == y.nFileIndexLow;
    auto full = [](const std::wstring& p) {
        wchar_t voll[32768];
        DWORD n = GetFullPathNameW(p.c_str(), 32768, voll, nullptr);
        std::wstring w = n > 0 && n < 32768 ? std::wstring(voll, n) : p;
        for (wchar_t& ch : w)
            ch = static_cast<wchar_t>(towlower(ch == L'/' ? L'\\' : ch));
        return w;
    };
    return full(a) == full(b);
}

// Holds the mutex of the record at `p` while it lives: one drill at a
// time appends to the record or replaces it.
struct Lock {
    HANDLE mutex = nullptr;
    explicit Lock(const std::wstring& p)
    {
        // Named after the path, in lower case (Windows' names ignore the
        // case), with what a name may not hold replaced.
        std::wstring name = L"Local\\kopfrechnen-heft-";
        for (wchar_t ch : p)
            name += ch == L'\\' || ch == L'/' || ch == L':' ? L'_' : static_cast<wchar_t>(towlower(ch));
        if (name.size() > 250)
            name = name.substr(0, 120) + name.substr(name.size() - 120);
        mutex = CreateMutexW(nullptr, FALSE, name.c_str());
        if (mutex)
            WaitForSingleObject(mutex, INFINITE); // also when a drill died holding it
    }
    ~Lock()
    {
        if (mutex) {
            ReleaseMutex(mutex);
            CloseHandle(mutex);
        }
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
};

// A new file beside `p`, made under another name in the same folder: its
// name, and its handle for writing in `h`; "" (the error in GetLastError)
// where it cannot be made.
std::wstring begin_new_file(const std::wstring& p, HANDLE& h)
{
    std::wstring neu = p + L".neu-" + std::to_wstring(GetCurrentProcessId());
    h = CreateFileW(neu.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return h == INVALID_HANDLE_VALUE ? L"" : neu;
}

// A new file beside `p` holding `inhalt`, on the disk; its name, or ""
// (the error in GetLastError).
std::wstring new_file(const std::wstring& p, std::string_view inhalt)
{
    HANDLE h;
    std::wstring neu = begin_new_file(p, h);
    if (neu.empty())
        return L"";
    bool gut = write_all(h, inhalt) && FlushFileBuffers(h);
    DWORD warum = GetLastError();
    CloseHandle(h);
    if (!gut) {
        DeleteFileW(neu.c_str());
        SetLastError(warum);
        return L"";
    }
    return neu;
}

// Makes the record with its header where there is none; another drill
// making it at the same time is no fault.
bool create(const std::wstring& p, std::string& warum)
{
    if (!make_folders(p)) {
        warum = reason_of(GetLastError());
        return false;
    }
    std::wstring neu = new_file(p, HEFT_KOPF);
    if (neu.empty()) {
        warum = reason_of(GetLastError());
        return false;
    }
    bool gut = MoveFileExW(neu.c_str(), p.c_str(), MOVEFILE_WRITE_THROUGH) || GetLastError() == ERROR_ALREADY_EXISTS
               || GetLastError() == ERROR_FILE_EXISTS;
    if (!gut)
        warum = reason_of(GetLastError());
    DeleteFileW(neu.c_str());
    return gut;
}

// Opens the record for appending, making it where there is none; or
// INVALID_HANDLE_VALUE with `warum` set.
HANDLE open_appending(const std::wstring& p, std::string& warum)
{
    for (int versuch = 0; versuch < 2; ++versuch) {
        HANDLE h = CreateFileW(p.c_str(), GENERIC_READ | FILE_APPEND_DATA, SHARING, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD code = GetLastError();
        if (h != INVALID_HANDLE_VALUE)
            return h;
        if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) {
            warum = reason_of(code);
            return h;
        }
        if (!create(p, warum))
            return INVALID_HANDLE_VALUE;
    }
    warum = reason_of(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
}

// The record open for an append, the mutex held until it is closed.
class Appending : public HeftDatei {
public:
    explicit Appending(const std::wstring& p) : p_(p), lock_(p) {}
    ~Appending() override
    {
        if (h_ != INVALID_HANDLE_VALUE)
            CloseHandle(h_);
    }
    bool open(std::string& warum)
    {
        h_ = open_appending(p_, warum);
        return h_ != INVALID_HANDLE_VALUE;
    }
    bool read_at(std::uint64_t at, char* to, std::size_t n, std::size_t& got) override
    {
        DWORD gelesen = 0;
        bool ok = read_at_offset(h_, at, to, static_cast<DWORD>(n > 0x100000 ? 0x100000 : n), gelesen);
        got = gelesen;
        return kept(ok);
    }
    bool size(std::uint64_t& bytes) override
    {
        LARGE_INTEGER groesse{};
        bool ok = GetFileSizeEx(h_, &groesse) != 0;
        bytes = ok ? static_cast<std::uint64_t>(groesse.QuadPart) : 0;
        return kept(ok);
    }
    bool write(std::string_view daten) override { return kept(write_all(h_, daten)); }
    bool sync() override { return kept(FlushFileBuffers(h_) != 0); }
    // Through a handle that may cut (the one for appending may not).
    bool cut(std::uint64_t bytes) override
    {
        HANDLE w = CreateFileW(p_.c_str(), GENERIC_WRITE, SHARING, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (w == INVALID_HANDLE_VALUE)
            return kept(false);
        LARGE_INTEGER wo;
        wo.QuadPart = static_cast<LONGLONG>(bytes);
        bool ok = SetFilePointerEx(w, wo, nullptr, FILE_BEGIN) && SetEndOfFile(w) && FlushFileBuffers(w);
        kept(ok);
        CloseHandle(w);
        return ok;
    }
    std::string reason() override { return reason_of(code_); }

private:
    // `ok`, keeping the error where it is not.
    bool kept(bool ok)
    {
        if (!ok)
            code_ = GetLastError();
        return ok;
    }
    std::wstring p_;
    Lock lock_;
    HANDLE h_ = INVALID_HANDLE_VALUE;
    DWORD code_ = ERROR_SUCCESS;
};

// The record open for a rewrite: the mutex held while it lives, the old
// file read piece by piece into a new one beside it. Both are closed
// before the new one is moved over the old (Windows refuses to replace an
// open file); the mutex keeps every other drill out meanwhile.
class Replacing : public HeftErsatz {
public:
    explicit Replacing(const std::wstring& p) : p_(p), lock_(p) {}
    ~Replacing() override { close(); }
    bool open(bool machen, bool& keins) override
    {
        for (int versuch = 0; versuch < 2; ++versuch) {
            h_ = CreateFileW(p_.c_str(), GENERIC_READ, SHARING, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (h_ != INVALID_HANDLE_VALUE)
                return true;
            DWORD code = GetLastError();
            if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND)
                return kept(false);
            keins = !machen;
            if (keins)
                return true; // no record, nothing to do
            if (!create(p_, why_))
                return false;
        }
        return kept(false);
    }
    bool read(const std::function<void(std::string_view)>& piece) override { return kept(read_in_pieces(h_, piece)); }
    bool begin_new() override
    {
        new_ = begin_new_file(p_, w_);
        return kept(!new_.empty());
    }
    bool write(std::string_view bytes) override { return kept(write_all(w_, bytes)); }
    bool finish() override { return kept(FlushFileBuffers(w_) != 0); }
    bool replace() override
    {
        close();
        if (!kept(MoveFileExW(new_.c_str(), p_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0))
            return false;
        new_.clear();
        return true;
    }
    void discard() override
    {
        close();
        if (!new_.empty())
            DeleteFileW(new_.c_str());
        new_.clear();
    }
    std::string reason() override { return why_; }

private:
    // `ok`, keeping the reason for the last error where it is not.
    bool kept(bool ok)
    {
        if (!ok)
            why_ = reason_of(GetLastError());
        return ok;
    }
    void close()
    {
        for (HANDLE* h : {&w_, &h_})
            if (*h != INVALID_HANDLE_VALUE) {
                CloseHandle(*h);
                *h = INVALID_HANDLE_VALUE;
            }
    }
    std::wstring p_, new_;
    Lock lock_;
    HANDLE h_ = INVALID_HANDLE_VALUE, w_ = INVALID_HANDLE_VALUE;
    std::string why_;
};

} // namespace

std::string heft_datei_ort()
{
    return narrow(path());
}

std::string heft_datei_login()
{
    return narrow(environment(L"USERNAME"));
}

bool heft_datei_lesen(const std::string& pfad, const std::function<void(std::string_view)>& stueck, bool& da,
                      std::string& warum)
{
    da = false;
    HANDLE h = CreateFileW(wide(pfad).c_str(), GENERIC_READ, SHARING, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
            return true;
        warum = reason_of(code);
        return false;
    }
    da = true;
    if (GetFileType(h) != FILE_TYPE_DISK) {
        warum = datei_grund(DateiGrund::KEINE_DATEI);
        CloseHandle(h);
        return false;
    }
    bool gut = read_in_pieces(h, stueck);
    if (!gut)
        warum = reason_of(GetLastError());
    CloseHandle(h);
    return gut;
}

std::unique_ptr<HeftDatei> heft_datei_oeffnen(std::string& warum)
{
    auto datei = std::make_unique<Appending>(path());
    if (!datei->open(warum))
        return nullptr;
    return datei;
}


std::unique_ptr<HeftErsatz> heft_datei_ersatz()
{
    return std::make_unique<Replacing>(path());
}

bool datei_schreiben(const std::string& pfad, std::string_view daten, std::string_view nur_ueber,
                     const std::string& nie, std::string& warum)
{
    const std::wstring ziel = wide(pfad);
    DWORD art = GetFileAttributesW(ziel.c_str());
    if (art != INVALID_FILE_ATTRIBUTES && (art & FILE_ATTRIBUTE_DIRECTORY)) {
        warum = datei_grund(DateiGrund::ORDNER);
        return false;
    }
    if (same_file(ziel, wide(nie))) {
        warum = datei_grund(DateiGrund::HEFT);
        return false;
    }
    if (art != INVALID_FILE_ATTRIBUTES) {
        // Only a file that begins as the new one does is replaced.
        HANDLE h = CreateFileW(ziel.c_str(), GENERIC_READ, SHARING, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        std::string anfang(nur_ueber.size(), '\0');
        DWORD n = 0;
        bool gleich = h != INVALID_HANDLE_VALUE && GetFileType(h) == FILE_TYPE_DISK
                      && read_at_offset(h, 0, anfang.data(), static_cast<DWORD>(anfang.size()), n) && n == anfang.size()
                      && anfang == nur_ueber;
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
        if (!gleich) {
            warum = datei_grund(DateiGrund::ANDERE_DATEI);
            return false;
        }
    }
    std::wstring neu = new_file(ziel, daten);
    DWORD code = GetLastError();
    if (!neu.empty() && !MoveFileExW(neu.c_str(), ziel.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        code = GetLastError();
        DeleteFileW(neu.c_str());
        neu.clear();
    }
    if (neu.empty()) {
        warum = reason_of(code);
        return false;
    }
    return true;
}
