// Crashes at once with a page fault. The native windows_smoke_test runs it
// in the test prefix, to show that a crash there ends the process at once,
// with wine's line that names the crash and no debugger.
#include <cstdio>

int main()
{
    volatile int* nowhere = nullptr;
    std::fputs("crash_at_once: reading address 0\n", stderr);
    std::fflush(stderr); // a file's stderr is buffered in the C runtime
    return *nowhere;
}
