// A small job-control shell for the screen tests. It runs a program in a
// process group of its own as the terminal's foreground job, as an
// interactive shell does, so that Ctrl-Z stops the program. When the program
// stops, the shell takes the terminal back as it is (a plain shell does not
// repair the terminal's settings), writes "[1]+  Stopped" and a prompt, and
// reads a line; "fg" gives the terminal back to the program and continues
// it. The shell ends as the program ends: with its status, or of its signal.
//
// Usage: jobshell PROGRAM [ARGUMENT...]
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void say(const char* text)
{
    ssize_t ignored = write(STDOUT_FILENO, text, std::strlen(text));
    (void)ignored;
}

// Reads one line from the terminal, byte by byte, whatever its settings.
std::string read_line()
{
    std::string line;
    char c;
    while (read(STDIN_FILENO, &c, 1) == 1 && c != '\n' && c != '\r')
        line += c;
    return line;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    // A shell is not stopped or ended by the keys meant for its jobs, nor by
    // taking the terminal while it is not in the foreground.
    for (int sig : {SIGTTOU, SIGTTIN, SIGTSTP, SIGINT, SIGQUIT})
        std::signal(sig, SIG_IGN);

    pid_t job = fork();
    if (job < 0)
        return 2;
    if (job == 0) {
        setpgid(0, 0);
        tcsetpgrp(STDIN_FILENO, getpid());
        for (int sig : {SIGTTOU, SIGTTIN, SIGTSTP, SIGINT, SIGQUIT})
            std::signal(sig, SIG_DFL);
        execv(argv[1], argv + 1);
        _exit(127);
    }
    setpgid(job, job);
    tcsetpgrp(STDIN_FILENO, job);

    for (;;) {
        int status;
        if (waitpid(job, &status, WUNTRACED) < 0) {
            if (errno == EINTR)
                continue;
            return 2;
        }
        if (WIFEXITED(status))
            return WEXITSTATUS(status);
        if (WIFSIGNALED(status)) {
            std::signal(WTERMSIG(status), SIG_DFL);
            kill(getpid(), WTERMSIG(status));
            return 2;
        }
        tcsetpgrp(STDIN_FILENO, getpgrp());
        say("\r\n[1]+  Stopped\r\n$ ");
        while (read_line() != "fg")
            say("$ ");
        tcsetpgrp(STDIN_FILENO, job);
        kill(-job, SIGCONT);
    }
}
