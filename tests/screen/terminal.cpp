/*
 * Runs a program on a pseudo-terminal and keeps a libvterm screen of what it writes, so tests can
 * read the cells, colours, cursor, bells and raw bytes. The constructor sets up the emulator, can
 * route stdin or stdout through pipes, and forks the child with its environment and optional job
 * shell. Output reaches the screen only when pump reads it; wait_until, settle and wait_exit call
 * pump in loops, and wait_until also reaps the child. The readers see only what has been pumped so
 * far, and `bytes_` keeps every byte fed to the emulator.
 */
#include "terminal.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

namespace {

// The user pointer is the Terminal's `bells_`, so each bell the emulator meets counts once.
int on_bell(void* user)
{
    ++*static_cast<int*>(user);
    return 1;
}

VTermScreenCallbacks make_callbacks()
{
    // Zero-initialised, so bell is the only callback the screen calls.
    VTermScreenCallbacks cb{};
    cb.bell = on_bell;
    return cb;
}
// One table shared by every Terminal; vterm keeps a pointer to it, so it must live as long as
// every screen does.
const VTermScreenCallbacks callbacks = make_callbacks();

// Default colours map to DEFAULT, indexed colours to their index, and anything else, such as RGB,
// to OTHER.
Colour colour_of(const VTermColor& c, bool is_bg)
{
    if (is_bg ? VTERM_COLOR_IS_DEFAULT_BG(&c) : VTERM_COLOR_IS_DEFAULT_FG(&c))
        return {Colour::DEFAULT};
    if (VTERM_COLOR_IS_INDEXED(&c))
        return {c.indexed.idx};
    return {Colour::OTHER};
}

// Appends the code point `cp` to `out` in UTF-8.
void append_utf8(std::string& out, uint32_t cp)
{
    // For example, U+00E9 is below 0x800 and becomes 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xc0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xe0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
}

using Clock = std::chrono::steady_clock;

int ms_left(Clock::time_point end)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    // Clamped to 0, so callers can test for the deadline with `== 0` or as a loop condition.
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

const std::string& scratch_data_home()
{
    // The folder is made once per process on the first call and shared by every Terminal.
    static const std::string folder = [] {
        char name[] = "/tmp/kopfrechnen-data-XXXXXX";
        if (!mkdtemp(name))
            throw std::runtime_error("mkdtemp");
        // mkdtemp makes the folder 0700; 0755 lets a child that has dropped to uid 65534 enter and
        // read it.
        chmod(name, 0755);
        std::string made = name;
        // atexit takes a function without captures, so the path is kept in a static the lambda can
        // reach.
        static std::string removed_at_exit = made;
        std::atexit([] { std::filesystem::remove_all(removed_at_exit); });
        return made;
    }();
    return folder;
}

Terminal::Terminal(const std::vector<std::string>& argv, const Options& options)
{
    vt_ = vterm_new(options.rows, options.cols);
    bool utf8 = options.locale.find("UTF-8") != std::string::npos || options.locale.find("utf8") != std::string::npos;
    vterm_set_utf8(vt_, utf8);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_set_callbacks(screen_, &callbacks, &bells_);
    // Reset before the `before` bytes are fed, so those bytes act on a fresh screen.
    vterm_screen_reset(screen_, 1);
    if (!options.before.empty())
        vterm_input_write(vt_, options.before.data(), options.before.size());

    int in_pipe[2] = {-1, -1};
    int out_pipe[2] = {-1, -1};
    if (options.stdin_bytes && pipe(in_pipe) != 0)
        throw std::runtime_error("pipe");
    if (options.stdout_pipe && pipe(out_pipe) != 0)
        throw std::runtime_error("pipe");

    // Made in the parent before the fork, so the child gets the same path and never makes a folder
    // of its own.
    const std::string& data_home = scratch_data_home();
    struct winsize ws {};
    ws.ws_row = static_cast<unsigned short>(options.rows);
    ws.ws_col = static_cast<unsigned short>(options.cols);
    // The child gets the pty's slave side as its terminal, sized by `ws`; the parent keeps
    // `master_`.
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ < 0)
        throw std::runtime_error("forkpty");
    if (pid_ == 0) {
        if (options.stdin_bytes) {
            // Each pipe replaces the slave on its stream after forkpty. Both ends are closed, so
            // the pipe reaches end-of-file once the parent closes its write end.
            dup2(in_pipe[0], STDIN_FILENO);
            close(in_pipe[0]);
            close(in_pipe[1]);
        }
        if (options.stdout_pipe) {
            dup2(out_pipe[1], STDOUT_FILENO);
            close(out_pipe[0]);
            close(out_pipe[1]);
        }
        if (!options.stderr_file.empty()) {
            int file = open(options.stderr_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(file, STDERR_FILENO);
            close(file);
        }
        setenv("TERM", "xterm", 1);
        setenv("LC_ALL", options.locale.c_str(), 1);
        setenv("XDG_DATA_HOME", data_home.c_str(), 1);
        // Runs as uid 65534 when started as root. Exit 126 marks a failed drop, apart from 127 for
        // a failed exec.
        unsetenv("KOPFRECHNEN_HEFT");
        if (options.not_as_root && getuid() == 0) {
            const uid_t nobody = 65534;
            if (setgid(nobody) != 0 || setuid(nobody) != 0)
                _exit(126);
        }
        // Applied after setenv, so an entry in `env` overrides the variables set above.
        for (const std::string& e : options.env)
            putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> args;
        if (options.job_control)
            args.push_back(const_cast<char*>(JOBSHELL_COMMAND));
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        // _exit skips the atexit handlers the child inherited, which would otherwise remove the
        // shared data folder.
        _exit(127);
    }
    if (options.stdin_bytes) {
        close(in_pipe[0]);
        // Small inputs fit the pipe's buffer, so one write does not block.
        const std::string& in = *options.stdin_bytes;
        if (write(in_pipe[1], in.data(), in.size()) != static_cast<ssize_t>(in.size()))
            throw std::runtime_error("stdin write");
        // Closing the write end gives the child end-of-file after the bytes.
        close(in_pipe[1]);
    }
    if (options.stdout_pipe) {
        close(out_pipe[1]);
        out_pipe_ = out_pipe[0];
    }
}

Terminal::~Terminal()
{
    // Kills a child that has not been reaped and waits for it, so no zombie stays behind.
    if (!exited_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
    }
    if (master_ >= 0)
        close(master_);
    if (out_pipe_ >= 0)
        close(out_pipe_);
    vterm_free(vt_);
}

void Terminal::send(std::string_view bytes)
{
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        // Writes the rest after a partial write and retries after EINTR.
        ssize_t n = write(master_, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("write to terminal");
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
}

void Terminal::feed(const char* data, size_t len)
{
    // The raw bytes are kept for counting, as well as fed to the emulator.
    bytes_.append(data, len);
    vterm_input_write(vt_, data, len);
}

void Terminal::pump(int ms)
{
    // The screen shows the program's stdout: the terminal line, or the pipe.
    int fd = out_pipe_ >= 0 ? out_pipe_ : master_;
    struct pollfd p[2] = {{fd, POLLIN, 0}, {master_, POLLIN, 0}};
    // The terminal line is polled as a second source only when stdout goes to the pipe.
    nfds_t count = out_pipe_ >= 0 ? 2 : 1;
    if (poll(p, count, ms) <= 0)
        return;
    char buf[4096];
    // Reads at most 4096 bytes per call, also on hang-up or error; a read of 0 or less is ignored.
    if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0)
            feed(buf, static_cast<size_t>(n));
    }
    // With stdout a pipe, the terminal only carries the echo: drain it so the
    // line never fills up.
    if (count == 2 && (p[1].revents & POLLIN)) {
        ssize_t n = read(master_, buf, sizeof buf);
        (void)n;
    }
}

bool Terminal::wait_until(const std::function<bool()>& done, int ms)
{
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    // A condition that already holds returns at once. Output is pumped in slices of at most 50 ms
    // and the child is reaped between them, so an exit is seen while waiting.
    while (!done()) {
        int left = ms_left(end);
        if (left == 0)
            return false;
        pump(left < 50 ? left : 50);
        reap();
    }
    return true;
}

bool Terminal::wait_text(int row, int col, std::string_view want, int ms)
{
    // One cell a character: the bytes that do not continue a UTF-8 character.
    int cells = 0;
    // Counts each byte that does not continue a UTF-8 character: "für" is 4 bytes and 3 cells.
    for (char c : want)
        cells += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    return wait_until([&] { return text(row, col, cells) == want; }, ms);
}

bool Terminal::wait_cursor(int row, int col, int ms)
{
    return wait_until([&] { return cursor_row() == row && cursor_col() == col; }, ms);
}

void Terminal::settle(int ms)
{
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    // Pumps until the deadline even after output stops. It does not reap the child.
    while (int left = ms_left(end))
        pump(left);
}

void Terminal::resize(int rows, int cols)
{
    struct winsize ws {};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    // Sets the kernel's window size and then the emulator's, so the program and the screen agree.
    if (ioctl(master_, TIOCSWINSZ, &ws) != 0)
        throw std::runtime_error("TIOCSWINSZ");
    vterm_set_size(vt_, rows, cols);
}

pid_t Terminal::foreground_group() const
{
    return tcgetpgrp(master_);
}

void Terminal::reap()
{
    if (exited_)
        return;
    // WNOHANG makes this return at once while the child still runs.
    if (waitpid(pid_, &status_, WNOHANG) == pid_)
        exited_ = true;
}

bool Terminal::wait_exit(int ms)
{
    if (!wait_until([&] { return exited_; }, ms))
        return false;
    // Render what is still in the line or the pipe.
    settle(100);
    return true;
}

bool Terminal::exited_normally() const { return exited_ && WIFEXITED(status_); }
int Terminal::exit_status() const { return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }
int Terminal::term_signal() const { return exited_ && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0; }

std::string Terminal::text(int row, int col, int len) const
{
    std::string out;
    for (int c = col; c < col + len; ++c) {
        VTermScreenCell cell;
        // Positions are counted from 1. A cell outside the screen, or an empty one, reads as a
        // space, and only the cell's first code point is kept.
        if (!vterm_screen_get_cell(screen_, VTermPos{row - 1, c - 1}, &cell) || cell.chars[0] == 0)
            out += ' ';
        else
            append_utf8(out, cell.chars[0]);
    }
    return out;
}

std::string Terminal::row(int r) const
{
    int rows, cols;
    vterm_get_size(vt_, &rows, &cols);
    std::string s = text(r, 1, cols);
    // Trailing spaces are trimmed; an all-blank row gives "", because npos + 1 wraps to 0.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

std::string Terminal::dump() const
{
    int rows, cols;
    vterm_get_size(vt_, &rows, &cols);
    std::ostringstream out;
    for (int r = 1; r <= rows; ++r)
        out << (r < 10 ? " " : "") << r << "|" << row(r) << "\n";
    out << "cursor (" << cursor_row() << ", " << cursor_col() << ")\n";
    return out.str();
}

Colour Terminal::fg(int row, int col) const
{
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
    return colour_of(cell.fg, false);
}

Colour Terminal::bg(int row, int col) const
{
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
    return colour_of(cell.bg, true);
}

Colour Terminal::pen_fg() const
{
    VTermValue v;
    // The pen is the colour the next written character would get, not any cell's colour.
    vterm_state_get_penattr(vterm_obtain_state(vt_), VTERM_ATTR_FOREGROUND, &v);
    return colour_of(v.color, false);
}

Colour Terminal::pen_bg() const
{
    VTermValue v;
    vterm_state_get_penattr(vterm_obtain_state(vt_), VTERM_ATTR_BACKGROUND, &v);
    return colour_of(v.color, true);
}

int Terminal::cursor_row() const
{
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    // libvterm counts from 0; this returns rows counted from 1.
    return pos.row + 1;
}

int Terminal::cursor_col() const
{
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.col + 1;
}

struct termios Terminal::line_settings() const
{
    struct termios t {};
    if (tcgetattr(master_, &t) != 0)
        throw std::runtime_error("tcgetattr on the master side");
    return t;
}
