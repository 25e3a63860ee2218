// The console layer for POSIX terminals (Linux, macOS).
//
// The terminal stays in its normal line mode with echo, so answers are typed
// and edited as the user is used to. Only a key read switches canonical mode
// and echo off, and switches them back before it returns.
//
// Every wait (a key, an answer, the pause) is a pselect() on stdin and on a
// self-pipe. Not poll(): macOS's poll() does not support terminals and
// answers at once with POLLNVAL, so every POSIX system waits with select.
// The job-control signals (Ctrl-Z, fg, a new window size) are blocked
// everywhere else, so their handlers never meet state that normal code is
// changing. The handlers only give the terminal back and stop
// (SIGTSTP) and put a byte into the pipe; the wait then draws the screen
// again in normal code and goes on waiting. For that the layer keeps the
// bytes drawn since the last clear. Ctrl-C, SIGTERM and SIGHUP give the
// terminal back and end the program with that signal.
#include "console.h"
#include "keys.h"
#include "platform.h"
#include "text.h"
#include "vt.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <initializer_list>
#include <iostream>
#include <langinfo.h>
#include <strings.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

namespace {

// --- The terminal's settings, also used by the signal handlers ---

// The user's terminal settings, saved by a key read while it has changed them.
struct termios saved_termios;
// Set while the key read has changed the terminal settings.
volatile std::sig_atomic_t raw_active = 0;
// Set once the program has sent a colour, so that the colours are reset.
volatile std::sig_atomic_t colours_changed = 0;

// Writes all `len` bytes to stdout, also when a write is cut short.
// Async-signal-safe.
void write_all(const char* data, std::size_t len)
{
    while (len > 0) {
        ssize_t n = write(STDOUT_FILENO, data, len);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += n;
        len -= static_cast<std::size_t>(n);
    }
}

// Puts back the settings saved by the key read; harmless when nothing is
// saved. Async-signal-safe.
void raw_leave()
{
    if (raw_active) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
        raw_active = 0;
    }
}

// Switches canonical mode and echo off for a key read. Returns false when
// stdin is not a terminal. The user's settings are saved first, unless the
// key read's own are still in force (after a stop from outside).
bool raw_enter()
{
    if (!raw_active && tcgetattr(STDIN_FILENO, &saved_termios) != 0)
        return false;
    struct termios raw = saved_termios;
    raw.c_lflag &= ~(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    raw_active = 1;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
        raw_active = 0;
        return false;
    }
    return true;
}

// Gives the terminal back as the user had it: line mode, echo and the
// terminal's own colours. Async-signal-safe.
void give_back()
{
    raw_leave();
    if (colours_changed)
        write_all(VT_RESET, sizeof VT_RESET - 1);
}

// --- Signals ---

// The self-pipe: the handlers write a byte, the waits watch the other end.
int wake[2] = {-1, -1};
const char RESUMED = 'c';
const char RESIZED = 'w';
// Ctrl-Z, fg and a new window size: let in only while the program waits.
const int job_signals[] = {SIGTSTP, SIGCONT, SIGWINCH};

// Tells the waiting code why it should draw the screen again.
// Async-signal-safe; a full pipe already holds a reason.
void wake_up(char why)
{
    int saved_errno = errno;
    ssize_t ignored = write(wake[1], &why, 1);
    (void)ignored;
    errno = saved_errno;
}

void on_continue(int)
{
    wake_up(RESUMED);
}

void on_resize(int)
{
    wake_up(RESIZED);
}

// Ctrl-Z: gives the terminal back, then stops with the default action of
// SIGTSTP. When the program goes on (fg), the wait draws the screen again;
// it does so too when the kernel did not stop it (no job-control shell).
void on_stop(int)
{
    int saved_errno = errno;
    give_back();
    struct sigaction stop {}, own;
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, &own);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    raise(SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr); // stops here until SIGCONT
    sigprocmask(SIG_BLOCK, &tstp, nullptr);
    sigaction(SIGTSTP, &own, nullptr);
    wake_up(RESUMED);
    errno = saved_errno;
}

// Restores the terminal and dies of the same signal, so that the shell sees
// the usual cause of death. Async-signal-safe.
void on_fatal_signal(int sig)
{
    give_back();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Installs `handler` for `sig`, unless the program was started with the
// signal ignored (as a background job of a shell without job control).
void handle(int sig, void (*handler)(int))
{
    struct sigaction sa {};
    if (sigaction(sig, nullptr, &sa) == 0 && sa.sa_handler == SIG_IGN)
        return;
    sa = {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
}

// Reads the reasons the handlers left in the pipe.
void take_wakeups(bool& resumed, bool& resized)
{
    char why[64];
    ssize_t n;
    while ((n = read(wake[0], why, sizeof why)) > 0)
        for (ssize_t i = 0; i < n; ++i)
            (why[i] == RESUMED ? resumed : resized) = true;
}

// --- The screen as drawn since the last clear ---

// Every byte written since the last clear, bells left out.
std::string drawn;
// The colours of the current scheme, and those the screen was last cleared
// in. The first screen, which is not cleared, counts as cleared in the first
// scheme.
std::string colours_now;
std::string colours_at_clear;
// Where the last clear ends in the output buffer while it has not left yet.
std::size_t clear_at = std::string::npos;

// Keeps the bytes that leave for the screen, from the last clear on.
void keep_drawn(const char* data, std::size_t len)
{
    if (clear_at != std::string::npos) {
        drawn.clear();
        data += clear_at;
        len -= clear_at;
        clear_at = std::string::npos;
    }
    for (std::size_t i = 0; i < len; ++i)
        if (data[i] != '\a')
            drawn += data[i];
}

// Keeps an answer line as the terminal's echo showed it, so that a redraw
// shows what was typed: its printable characters, and Enter as a new line.
void keep_echo(const char* data, std::size_t len)
{
    struct termios t;
    if (tcgetattr(STDIN_FILENO, &t) != 0 || !(t.c_lflag & ECHO) || !(t.c_lflag & ICANON))
        return;
    for (std::size_t i = 0; i < len; ++i) {
        unsigned char c = static_cast<unsigned char>(data[i]);
        if (c == '\n')
            drawn += "\r\n";
        else if (c >= 0x20 && c != 0x7f)
            drawn += static_cast<char>(c);
    }
}

// --- Waiting ---

// What the program waits for; it decides how a redraw treats the terminal.
enum class Waiting { key, answer, pause };

// Draws the screen again as it was: cleared in the colours of the last
// clear, then all drawn since, which leaves the cursor where it was. A
// half-typed answer cannot be shown again, so it is dropped from the input
// too; after a stop, so is anything typed meanwhile. After a stop a key
// read takes its own settings back first.
void redraw(Waiting waiting, bool resumed)
{
    if (resumed && waiting == Waiting::key)
        raw_enter();
    if (resumed || waiting == Waiting::answer)
        tcflush(STDIN_FILENO, TCIFLUSH);
    std::string screen = colours_at_clear + VT_CLEAR + drawn;
    write_all(screen.data(), screen.size());
}

long ms_since(const struct timespec& start)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1000L + (now.tv_nsec - start.tv_nsec) / 1000000L;
}

// Waits until stdin has input (not for the pause) or `ms` milliseconds have
// passed (no limit when negative), without using the CPU. Here alone the
// job-control signals come in: pselect lets them in for the wait only. After
// a stop or a resize the screen is drawn again and the waiting goes on, a
// pause from its start after a stop. Returns false when the time ran out
// first.
bool wait_for(Waiting waiting, int ms)
{
    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    sigset_t during;
    sigprocmask(SIG_SETMASK, nullptr, &during);
    for (int sig : job_signals)
        sigdelset(&during, sig);
    bool watch_input = waiting != Waiting::pause;
    for (;;) {
        long left = ms < 0 ? -1 : ms - ms_since(start);
        if (ms >= 0 && left <= 0)
            return false;
        // The descriptors are small (stdin and the pipe, opened at start),
        // far below FD_SETSIZE.
        fd_set readable;
        FD_ZERO(&readable);
        int top = -1;
        if (wake[0] >= 0) {
            FD_SET(wake[0], &readable);
            top = wake[0];
        }
        if (watch_input) {
            FD_SET(STDIN_FILENO, &readable);
            top = top > STDIN_FILENO ? top : STDIN_FILENO;
        }
        struct timespec limit = {left / 1000, (left % 1000) * 1000000L};
        int n = pselect(top + 1, &readable, nullptr, nullptr, ms < 0 ? nullptr : &limit, &during);
        int wait_errno = errno;
        bool resumed = false, resized = false;
        take_wakeups(resumed, resized);
        if (resumed || resized) {
            redraw(waiting, resumed);
            if (resumed && waiting == Waiting::pause)
                clock_gettime(CLOCK_MONOTONIC, &start);
            continue;
        }
        if (n < 0 && wait_errno != EINTR)
            return true; // the read that follows finds out what is wrong
        if (n > 0 && watch_input && FD_ISSET(STDIN_FILENO, &readable))
            return true;
    }
}

// Whether the locale's characters are UTF-8, as the terminal's keys then are.
bool utf8 = false;

// Takes LC_CTYPE from the user's locale (only it, so numbers keep their
// decimal point) and says whether its characters are UTF-8.
bool locale_utf8()
{
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    return strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0;
}

// Bytes read from the terminal that start the next key.
std::string key_bytes;

// The next byte from the terminal for key_read, in the key read's settings.
int next_key_byte(int wait_ms)
{
    for (;;) {
        if (!wait_for(Waiting::key, wait_ms))
            return KEY_NO_BYTE;
        unsigned char byte;
        ssize_t n = read(STDIN_FILENO, &byte, 1);
        if (n == 1)
            return byte;
        if (n < 0 && errno == EINTR)
            continue;
        return KEY_END;
    }
}

// std::cin's read, for the answers and for keys from a pipe: waits for
// input and takes what is there. A signal during the wait does not end it.
std::size_t read_input(char* buf, std::size_t cap)
{
    for (;;) {
        wait_for(Waiting::answer, -1);
        ssize_t n = read(STDIN_FILENO, buf, cap);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return 0;
        keep_echo(buf, static_cast<std::size_t>(n));
        return static_cast<std::size_t>(n);
    }
}

} // namespace

// The bytes leave for the terminal in one write, and are kept for a redraw.
void con_platform_write(const char* data, std::size_t len)
{
    keep_drawn(data, len);
    write_all(data, len);
}

// Sets up the output buffer and std::cin's read, finds out whether keys
// come as UTF-8, and installs the signal handlers.
void con_init()
{
    con_output_init();
    con_input_init(read_input);
    utf8 = locale_utf8();

    if (pipe(wake) == 0)
        for (int fd : wake) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int sig : job_signals)
        sigaddset(&blocked, sig);
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        handle(sig, on_fatal_signal);
    handle(SIGTSTP, on_stop);
    handle(SIGCONT, on_continue);
    handle(SIGWINCH, on_resize);
}

// Erases the whole screen, which the terminal fills with the current
// background colour, and homes the cursor. What is drawn from here on is
// what a redraw shows.
void con_cls()
{
    con_put(VT_CLEAR);
    clear_at = con_pending();
    colours_at_clear = colours_now;
}

// Turns a Windows colour scheme into an SGR colour pair. A terminal applies
// it to text written from now on; text already on screen keeps its colours.
void con_color(const char* scheme)
{
    colours_now = vt_colours(scheme);
    con_put(colours_now);
    if (colours_at_clear.empty())
        colours_at_clear = colours_now;
    colours_changed = 1;
}

// Reads one whole key. On a terminal, canonical mode and echo are off only
// during the read and the key comes straight from the terminal, not from
// what is left of a typed answer line. Otherwise a byte is a key, taken
// from the same buffer as the answers, so piped input is read in order.
//
// Echo goes off before the output is flushed: a key typed as soon as the
// screen shows the previous one then never reaches the screen through the
// terminal's own echo.
int con_getch(std::string* echo)
{
    bool terminal = raw_enter();
    con_flush();
    std::string key;
    bool got;
    if (terminal) {
        got = key_read(key_bytes, key, utf8, next_key_byte);
        raw_leave();
    } else {
        int ch = std::cin.rdbuf()->sbumpc();
        got = ch != std::char_traits<char>::eof();
        if (got)
            key = static_cast<char>(ch);
    }
    if (!got)
        return CON_EOF;
    return key_result(key, terminal && utf8, echo);
}

// Whether the keys of a gap come from a terminal, in the key read's
// settings.
bool keys_from_terminal = false;

// Echo and line editing go off before the output is flushed, as for a key
// read, and stay off until the gap's keys are read.
void con_platform_keys_begin()
{
    keys_from_terminal = raw_enter();
}

void con_platform_keys_end()
{
    if (keys_from_terminal)
        raw_leave();
    keys_from_terminal = false;
}

// From a terminal a whole key, else a byte of the same buffer as the
// answers, so that piped input is read in order.
bool con_platform_key(std::string& key)
{
    con_flush();
    if (keys_from_terminal)
        return key_read(key_bytes, key, utf8, next_key_byte);
    int ch = std::cin.rdbuf()->sbumpc();
    if (ch == std::char_traits<char>::eof())
        return false;
    key.assign(1, static_cast<char>(ch));
    return true;
}

// A terminal in a locale of another character set gets ASCII.
std::string con_text(std::string_view text, int)
{
    static const bool shows_utf8 = locale_utf8();
    return shows_utf8 ? std::string(text) : text_ascii(text);
}

// A terminal has no page to tell.
void con_tell(std::string_view)
{
}

bool con_text_colours()
{
    const char* term = std::getenv("TERM");
    return isatty(STDOUT_FILENO) && !(term && std::strcmp(term, "dumb") == 0);
}

// Waits the whole time, also when a signal interrupts the waiting.
void con_sleep(unsigned ms)
{
    con_flush();
    wait_for(Waiting::pause, static_cast<int>(ms));
}

// Resets the colours and clears the screen in the user's own colours, so the
// shell prompt comes back on a screen the user knows.
void con_done()
{
    std::cout << std::flush;
}

void con_end()
{
    con_put(VT_RESET);
    con_put(VT_CLEAR);
    con_flush();
    colours_changed = 0;
}
