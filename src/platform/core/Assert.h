/*
 * Stops the process when a condition fails, after printing the condition and its place to stderr.
 */
#pragma once
// Programmer mistakes: an assert with a message, on in every build.

#include <cstdio>
#include <cstdlib>

// The do/while (0) makes the macro one statement, so it fits an unbraced if/else. The condition is
// evaluated once, msg only on failure.
#define TT_ASSERT(cond, msg)                                                                            \
    do {                                                                                                \
        if (!(cond)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", __FILE__, __LINE__, #cond, msg); \
            std::abort();                                                                               \
        }                                                                                               \
    } while (0)
