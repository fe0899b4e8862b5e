/*
 * Checks that ENGINE_ASSERT lets a true condition through, and that a failing one, plain or with a
 * given expression text and function name, prints its report and aborts.
 */
#include <gtest/gtest.h>

#include "memory/EngineAssert.h"

namespace {

int failIfNegative(int v)
{
    ENGINE_ASSERT(v >= 0);
    return v;
}

void failNamed() { ENGINE_ASSERT_AS(false, "handle", "McbPtrGet"); }

} // namespace

TEST(EngineAssertDeathTest, ReportsExpressionFunctionFileAndLineThenAborts)
{
    EXPECT_EQ(failIfNegative(3), 3);
    EXPECT_DEATH(failIfNegative(-1), "\\(v >= 0\\), function failIfNegative, file .*test_memory_engine_assert.cpp, line 9");
    EXPECT_DEATH(failNamed(), "\\(handle\\), function McbPtrGet, file ");
}
