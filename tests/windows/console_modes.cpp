// A test program linked against the Windows console layer: it writes the
// output handle's console mode, as GetConsoleMode reports it, into the file
// named by its argument, one line at each step of the program's life: before
// con_init, after it, after a colour command and a clear (each a run of the
// command interpreter), and after con_end. A line reads "STEP OK MODE",
// OK being 1 when the handle is a console.
#include "console.h"

#include <cstdio>
#include <windows.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    std::FILE* report = std::fopen(argv[1], "w");
    if (!report)
        return 2;
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    auto step = [&](const char* name) {
        DWORD mode = 0;
        BOOL ok = GetConsoleMode(out, &mode);
        std::fprintf(report, "%s %d %lu\n", name, ok ? 1 : 0, static_cast<unsigned long>(mode));
    };
    step("before");
    con_init();
    step("start");
    con_color("1B");
    step("color");
    con_cls();
    step("cls");
    con_end();
    step("end");
    std::fclose(report);
    return 0;
}
