/*
 * Reports a failed engine assertion on standard error, flushed so the message is out before
 * abort() ends the process.
 */
#include "memory/EngineAssert.h"

#include <cstdio>
#include <cstdlib>

void EngineAssertFail(const char *expression, const char *function, const char *file, int line)
{
    std::fprintf(stderr, "Assertion failed: (%s), function %s, file %s, line %d.\n", expression, function, file,
                 line);
    std::fflush(stderr);
    std::abort();
}
