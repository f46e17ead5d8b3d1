// Contract checks of the container templates that stay active in every build type.
// A failed check prints the condition's text and aborts, like assert, but also under NDEBUG.
#pragma once

#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void tpl_assert_failed(const char* text, const char* file, int line, const char* func) {
    fprintf(stderr, "%s:%d: %s: Assertion `%s' failed.\n", file, line, func, text);
    fflush(stderr);
    abort();
}

// Stops the program, naming text, when cond is false; independent of NDEBUG.
#define TPL_ASSERT(cond, text)                                                                               \
    do {                                                                                                     \
        if (!(cond)) tpl_assert_failed(text, __FILE__, __LINE__, __func__);                                  \
    } while (0)
