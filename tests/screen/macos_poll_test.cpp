// The preloaded poll() of macos_poll.cpp does what the tests that use it
// rely on: on a terminal it answers POLLNVAL at once, as macOS's poll()
// does; on a pipe it waits as usual.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

namespace {

TEST(MacosPoll, AnswersPollnvalOnATerminalAndWaitsOnAPipe)
{
    void* library = dlopen(MACOS_POLL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using Poll = int (*)(struct pollfd*, nfds_t, int);
    auto shim = reinterpret_cast<Poll>(dlsym(library, "poll"));
    ASSERT_NE(shim, nullptr);

    int master, slave;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);

    struct pollfd terminal[2] = {{fds[0], POLLIN, 0}, {slave, POLLIN, 0}};
    EXPECT_EQ(shim(terminal, 2, 5000), 1);
    EXPECT_EQ(terminal[0].revents, 0);
    EXPECT_EQ(terminal[1].revents, POLLNVAL);

    struct pollfd plain = {fds[0], POLLIN, 0};
    EXPECT_EQ(shim(&plain, 1, 50), 0) << "an empty pipe has nothing to read";
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    EXPECT_EQ(shim(&plain, 1, 50), 1);
    EXPECT_EQ(plain.revents, POLLIN);

    for (int fd : {master, slave, fds[0], fds[1]})
        close(fd);
    dlclose(library);
}

} // namespace
