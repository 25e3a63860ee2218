// A test program linked against the Windows console layer: it writes the
// output handle's console mode, as GetConsoleMode reports it, into the file
// named by its first argument, one line at each step of the program's life:
// before con_init, after it, after a colour command and a clear (each a run
// of the command interpreter), and after con_end. A line reads
// "STEP OK MODE", OK being 1 when the handle is a console.
//
// With the second argument "ctrl-c" it raises Ctrl-C instead of calling
// con_end. Its own handler, installed before the console layer's and so
// called after it, writes the step "ctrl-c" before the program ends.
#include "console.h"

#include <cstdio>
#include <cstring>
#include <windows.h>

namespace {

std::FILE* report;

void step(const char* name)
{
    DWORD mode = 0;
    BOOL ok = GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode);
    std::fprintf(report, "%s %d %lu\n", name, ok ? 1 : 0, static_cast<unsigned long>(mode));
    std::fflush(report);
}

BOOL WINAPI after_the_layer(DWORD)
{
    step("ctrl-c");
    std::fclose(report);
    ExitProcess(0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || !(report = std::fopen(argv[1], "w")))
        return 2;
    bool ctrl_c = argc > 2 && std::strcmp(argv[2], "ctrl-c") == 0;
    if (ctrl_c)
        SetConsoleCtrlHandler(after_the_layer, TRUE);
    step("before");
    con_init();
    step("start");
    con_color("1B");
    step("color");
    con_cls();
    step("cls");
    if (ctrl_c) {
        GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
        Sleep(10000);
        return 3;
    }
    con_end();
    step("end");
    std::fclose(report);
    return 0;
}
