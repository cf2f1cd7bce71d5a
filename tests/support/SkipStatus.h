// The exit status of a test executable: ctest shows an executable whose tests all passed but
// some were skipped (no root, no terminal, a file system that cannot lock files) as skipped,
// with the reasons repeated at the end of its output, instead of as a plain pass.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>

namespace quillon::test {

// ctest's SKIP_RETURN_CODE of every test executable.
inline constexpr int kSkipStatus = 77;

inline int finishRun(int result)
{
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    if (result != 0 || unit.skipped_test_count() == 0) return result;
    std::printf("skipped %d of %d tests:\n", unit.skipped_test_count(), unit.test_to_run_count());
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            const ::testing::TestInfo& info = *suite.GetTestInfo(j);
            const ::testing::TestResult& r = *info.result();
            if (!r.Skipped()) continue;
            const char* why = r.total_part_count() > 0 ? r.GetTestPartResult(0).message() : "";
            std::printf("  %s.%s: %s\n", suite.name(), info.name(), why);
        }
    }
    std::fflush(stdout);
    return kSkipStatus;
}

} // namespace quillon::test
