// Fuzz target: the whole drill in one process, from start to farewell, with
// the fuzzer's bytes as everything typed (menu keys, answer lines, the key
// that closes the rating). console_fuzz.cpp keeps the screen and checks
// the drill's rules as it goes; here the drill is run and its end checked.
#include "console_fuzz.h"
#include "drill.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <iostream>

// The drill's main, renamed by the fuzz build.
int kopfrechnen_main(int argc, char** argv);

namespace {

// A clock that starts at the same second in every run and goes on one
// second at each reading, so that a run is repeatable and its tasks still
// differ.
std::time_t now;
std::time_t clock_of_the_run()
{
    return now++;
}

// The finer clock, fixed: a set draws alike in every run.
unsigned long long no_ticks()
{
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    now = 1700000000;
    uhr = clock_of_the_run;
    feine_uhr = no_ticks;
    // A first byte 1 or 2 plays a set whose tasks have gaps, 3 one of
    // year 3 (to 1000, with tens, with remainder in two gaps), the rest of
    // the bytes typed; any other the standard drill, every byte typed.
    char name[] = "kopfrechnen", tasks[] = "--tasks", gaps[] = "a20p,s100up,m2.5.10p,d1-10p", ergaenzen[] = "a100e",
         jahr3[] = "a1000h,s1000u,m3-9z,d3-9zp,d2-9r";
    const int satz = size > 0 && data[0] >= 1 && data[0] <= 3 ? data[0] : 0;
    char* argv[] = {name, tasks, satz == 1 ? gaps : satz == 2 ? ergaenzen : jahr3, nullptr};
    int argc = satz ? 3 : 1;
    if (argc == 3) {
        ++data;
        --size;
    }
    fuzz_console_start(data, size);
    std::cin.clear();
    kopfrechnen_main(argc, argv);
    fuzz_console_finish();
    // Whatever the drill left unread must not reach the next run.
    std::cin.clear();
    std::cin.ignore(std::cin.rdbuf()->in_avail());
    std::cin.clear();
    return 0;
}
