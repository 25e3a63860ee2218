// poll() as macOS has it, for programs started with this library in
// LD_PRELOAD: a terminal among the descriptors makes poll() answer at once
// with POLLNVAL for it, as macOS's poll(), which does not support devices,
// does. Other descriptors are polled as usual.
#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>

extern "C" int poll(struct pollfd* fds, nfds_t count, int timeout)
{
    int terminals = 0;
    for (nfds_t i = 0; i < count; ++i)
        if (fds[i].fd >= 0 && isatty(fds[i].fd))
            ++terminals;
    if (terminals == 0) {
        using Poll = int (*)(struct pollfd*, nfds_t, int);
        static Poll real = reinterpret_cast<Poll>(dlsym(RTLD_NEXT, "poll"));
        return real(fds, count, timeout);
    }
    for (nfds_t i = 0; i < count; ++i)
        fds[i].revents = fds[i].fd >= 0 && isatty(fds[i].fd) ? POLLNVAL : 0;
    return terminals;
}

// The name poll() goes by in programs built with _FORTIFY_SOURCE.
extern "C" int __poll_chk(struct pollfd* fds, nfds_t count, int timeout, unsigned long)
{
    return poll(fds, count, timeout);
}
