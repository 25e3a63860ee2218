// A test fixture that runs a program in a pseudo-terminal and renders what it
// writes with libvterm, so that tests can look at the screen as a person
// would: the characters in each cell, their colours, and the cursor.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <termios.h>
#include <vector>

struct VTerm;
struct VTermScreen;

// A colour as the emulator holds it: one of the 16 indexed colours (0 to
// 15), or the terminal's default.
struct Colour {
    static constexpr int DEFAULT = -1;
    static constexpr int OTHER = -2;
    int index;
    bool operator==(const Colour& o) const { return index == o.index; }
};

// The scratch folder that stands for the user's data folder in this test
// run: the program's record goes below it.
const std::string& scratch_data_home();

class Terminal {
public:
    struct Options {
        int rows = 25;
        int cols = 80;
        // Given: stdin is a pipe that carries these bytes and then ends,
        // instead of the pseudo-terminal.
        const std::string* stdin_bytes = nullptr;
        // Stdout is a pipe, whose bytes alone are rendered; the terminal's
        // own echo then does not reach the screen.
        bool stdout_pipe = false;
        // Given: stderr goes to this file (such as /dev/null) instead of
        // the terminal.
        std::string stderr_file;
        // Written into the emulator before the program starts, as what the
        // terminal showed already.
        std::string before;
        // The program's locale (LC_ALL). With a UTF-8 locale the emulator
        // reads UTF-8 too.
        std::string locale = "C.UTF-8";
        // The program runs under a job-control shell (jobshell), as the
        // terminal's foreground job in a process group of its own, so that
        // Ctrl-Z stops it. The shell writes "[1]+  Stopped" and then waits
        // for "fg" typed at the terminal.
        bool job_control = false;
        // Further environment variables of the program, NAME=value. The
        // record goes to a scratch folder of the test run
        // (XDG_DATA_HOME) unless they say otherwise.
        std::vector<std::string> env;
        // Run as root, the tests run the program as the user nobody, to
        // whom a folder's permissions apply.
        bool not_as_root = false;
    };

    Terminal(const std::vector<std::string>& argv, const Options& options);
    explicit Terminal(const std::vector<std::string>& argv) : Terminal(argv, Options{}) {}
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Types bytes at the keyboard.
    void send(std::string_view bytes);

    // Renders output until `done` holds or `ms` milliseconds have passed.
    // Returns whether `done` holds.
    bool wait_until(const std::function<bool()>& done, int ms = 10000);
    // Waits until `text` stands at (row, col), both counted from 1.
    bool wait_text(int row, int col, std::string_view text, int ms = 10000);
    // Waits until the cursor stands at (row, col).
    bool wait_cursor(int row, int col, int ms = 10000);
    // Renders output for `ms` milliseconds.
    void settle(int ms);
    // Gives the terminal a new size, as a window made smaller or larger:
    // the line's size (the program gets SIGWINCH) and the emulator's, which
    // drops what falls outside.
    void resize(int rows, int cols);

    // The characters of `len` cells from (row, col), in UTF-8; an empty cell
    // reads as a space.
    std::string text(int row, int col, int len) const;
    // A whole row, without trailing blanks.
    std::string row(int row) const;
    // The whole screen, a row a line, for failure messages.
    std::string dump() const;
    Colour fg(int row, int col) const;
    Colour bg(int row, int col) const;
    // The colours the next written text would get.
    Colour pen_fg() const;
    Colour pen_bg() const;
    int cursor_row() const;
    int cursor_col() const;

    // The settings of the terminal line, read from the master side.
    struct termios line_settings() const;
    // Every byte the program wrote to the screen so far.
    const std::string& bytes() const { return bytes_; }
    // Number of bells the emulator rang.
    int bells() const { return bells_; }

    // Waits for the program to end, rendering the rest of its output.
    // Returns false if it still runs after `ms` milliseconds.
    bool wait_exit(int ms = 10000);
    bool exited() const { return exited_; }
    // After the end: whether it returned normally, and with what status.
    bool exited_normally() const;
    int exit_status() const;
    // After the end: the signal it died of, or 0.
    int term_signal() const;
    pid_t pid() const { return pid_; }
    // The terminal's foreground process group: the program's, or with
    // job_control the shell's while the program is stopped.
    pid_t foreground_group() const;

private:
    // Reads what is there within `ms` milliseconds and renders it.
    void pump(int ms);
    void feed(const char* data, size_t len);
    void reap();

    VTerm* vt_;
    VTermScreen* screen_;
    int master_ = -1;
    int out_pipe_ = -1;
    pid_t pid_ = -1;
    bool exited_ = false;
    int status_ = 0;
    std::string bytes_;
    int bells_ = 0;
};
