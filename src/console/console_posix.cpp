// The console layer for POSIX terminals (Linux, macOS).
//
// The terminal stays in its normal line mode with echo, so answers are typed
// and edited as the user is used to. Only a single key read switches
// canonical mode and echo off, and switches them back before it returns.
// Signals stay enabled throughout, so Ctrl-C interrupts; the handlers give
// the terminal back (line mode, echo, default colours) before the program
// dies of the signal.
#include "console.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <termios.h>
#include <unistd.h>

namespace {

// Terminal settings saved by a key read while it has changed them.
struct termios saved_termios;
// Set while the key read has changed the terminal settings. Read by the
// signal handlers, hence volatile sig_atomic_t.
volatile std::sig_atomic_t raw_active = 0;
// Set once the program has sent a colour, so that the colours are reset.
volatile std::sig_atomic_t colours_changed = 0;

const char SGR_RESET[] = "\x1b[0m";
// Erase the whole screen, then home the cursor.
const char CLEAR[] = "\x1b[2J\x1b[H";

// Puts back the settings saved by the key read; harmless when nothing is
// saved. Async-signal-safe.
void raw_leave()
{
    if (raw_active) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
        raw_active = 0;
    }
}

// Switches canonical mode and echo off for one key read. Returns false when
// stdin is not a terminal.
bool raw_enter()
{
    if (tcgetattr(STDIN_FILENO, &saved_termios) != 0)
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

// Restores the terminal and dies of the same signal, so that the shell sees
// the usual cause of death. Uses async-signal-safe calls only.
void on_fatal_signal(int sig)
{
    raw_leave();
    if (colours_changed) {
        ssize_t ignored = write(STDOUT_FILENO, SGR_RESET, sizeof SGR_RESET - 1);
        (void)ignored;
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// SGR colour numbers (0 to 7) in the order of the Windows colour digits:
// black, blue, green, aqua, red, purple, yellow, white.
const int ansi_of_windows[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Value of one hex digit of a colour scheme, 0 to 15.
int hex_digit(char ch)
{
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return 0;
}

} // namespace

// Uses one large buffer for stdout, flushed before every wait, so that a
// screen leaves in few writes; installs the signal handlers.
void con_init()
{
    static char buffer[1 << 14];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    struct sigaction sa {};
    sa.sa_handler = on_fatal_signal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        sigaction(sig, &sa, nullptr);
}

// Erases the whole screen, which the terminal fills with the current
// background colour, and homes the cursor.
void con_cls()
{
    std::fputs(CLEAR, stdout);
    std::fflush(stdout);
}

// Turns a Windows colour scheme into an SGR colour pair. A terminal applies
// it to text written from now on; text already on screen keeps its colours.
void con_color(const char* scheme)
{
    int bg = hex_digit(scheme[0]);
    int fg = hex_digit(scheme[1]);
    std::printf("\x1b[%d;%dm", (bg & 8 ? 100 : 40) + ansi_of_windows[bg & 7],
                (fg & 8 ? 90 : 30) + ansi_of_windows[fg & 7]);
    colours_changed = 1;
    std::fflush(stdout);
}

// Reads one byte. On a terminal, canonical mode and echo are off only during
// the read and the byte comes straight from the terminal, not from what is
// left of a typed answer line. Otherwise the byte comes from the same stdio
// buffer as the answers, so piped input is read in order.
//
// Echo goes off before the output is flushed: a key typed as soon as the
// screen shows the previous one then never reaches the screen through the
// terminal's own echo.
int con_getch()
{
    bool raw = raw_enter();
    std::fflush(stdout);
    if (!raw) {
        int ch = std::getchar();
        return ch == EOF ? CON_EOF : static_cast<unsigned char>(ch);
    }
    unsigned char ch;
    ssize_t n;
    do {
        n = read(STDIN_FILENO, &ch, 1);
    } while (n < 0 && errno == EINTR);
    raw_leave();
    return n == 1 ? ch : CON_EOF;
}

// Sleeps for the whole time, also when a signal interrupts the sleep.
void con_sleep(unsigned ms)
{
    std::fflush(stdout);
    struct timespec left = {static_cast<time_t>(ms / 1000),
                            static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

// Resets the colours and clears the screen in the user's own colours, so the
// shell prompt comes back on a screen the user knows.
void con_end()
{
    std::fputs(SGR_RESET, stdout);
    std::fputs(CLEAR, stdout);
    std::fflush(stdout);
    colours_changed = 0;
}
