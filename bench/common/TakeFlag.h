#pragma once
// A benchmark's own command-line flag, taken out of the arguments before Google Benchmark reads
// them (it refuses flags it does not know).
#include <algorithm>
#include <cstring>

// Whether flag was given; it is removed from argv.
inline bool TakeFlag(int& argc, char** argv, const char* flag)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], flag) == 0) {
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            return true;
        }
    return false;
}
