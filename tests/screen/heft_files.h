// What the screen tests of the record share: a scratch folder of its own
// for each test, a file's bytes read and written, the header of the
// program's record, the program's command line with arguments, and a
// small disk of the test's own.
#pragma once

#include "drill_screen.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <utility>
#include <vector>

// The byte-order mark and the header row that a record starts with.
inline const std::string HEFT_HEADER
    = "\xef\xbb\xbfZeit;Name;Serie;Plan;Taste;Nr;Aufgabe;Ergebnis;Antwort;richtig;Sekunden\r\n";

// A scratch folder of its own for each test, removed at its end, also
// where a test took away its permissions.
struct Scratch {
    std::filesystem::path dir;
    Scratch()
    {
        char name[] = "/tmp/kopfrechnen-heft-XXXXXX";
        dir = mkdtemp(name);
        std::filesystem::permissions(dir, std::filesystem::perms(0755));
    }
    ~Scratch()
    {
        namespace fs = std::filesystem;
        std::error_code ignored;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (const auto& entry : fs::recursive_directory_iterator(dir, ignored))
            if (!entry.is_symlink(ignored))
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::string heft() const { return (dir / "heft.csv").string(); }
    std::string at(const char* name) const { return (dir / name).string(); }
};

// A disk of 8 KB of the test's own: a tmpfs mounted in the folder `at`
// (as root alone), unmounted again at the end. `warum` says why there is
// none, for the test to be skipped.
struct SmallDisk {
    std::string at;
    std::string warum;
    explicit SmallDisk(std::string folder) : at(std::move(folder))
    {
        std::filesystem::create_directory(at);
        if (geteuid() != 0)
            warum = "a tmpfs of the test's own needs root";
        else if (mount("tmpfs", at.c_str(), "tmpfs", 0, "size=8k") != 0)
            warum = "no tmpfs could be mounted here";
    }
    ~SmallDisk()
    {
        if (warum.empty())
            umount2(at.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
};

inline std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The program's command line with `args` after it.
inline std::vector<std::string> with_args(std::vector<std::string> args)
{
    std::vector<std::string> argv = program();
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}
