#pragma once
// What a fuzz target asserts beyond "no crash": a broken promise aborts, so libFuzzer keeps the
// input as a crash and the replay test fails on it, with the reason printed first.

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, what)                                                                       \
    do {                                                                                                  \
        if (!(condition)) {                                                                               \
            std::fprintf(stderr, "%s:%d: check failed: %s (%s)\n", __FILE__, __LINE__, what, #condition); \
            std::abort();                                                                                 \
        }                                                                                                 \
    } while (false)
