#pragma once
// Runs when the library is loaded, before Qt looks at it: appends the plugin's kind to the
// file named by QUILLON_PLANTED_MARKER, so a test sees whether the program loaded it at all.
#include <cstdio>
#include <cstdlib>

#define QUILLON_PLANTED_MARKER(kind)                                                                                             \
    __attribute__((constructor)) static void plantedLibraryLoaded()                                                              \
    {                                                                                                                            \
        if (const char* marker = std::getenv("QUILLON_PLANTED_MARKER"))                                                          \
            if (FILE* file = std::fopen(marker, "a")) {                                                                          \
                std::fputs(kind "\n", file);                                                                                     \
                std::fclose(file);                                                                                               \
            }                                                                                                                    \
    }
