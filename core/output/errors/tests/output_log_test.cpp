#include "output/errors/output_log.h"

#include <gtest/gtest.h>

#include <string>

namespace tandra::output {
namespace {

TEST(OutputLog, KeepsTheLastLinesOldestFirst) {
    for (size_t n = 0; n < kept_output_lines + 3; ++n) {
        log_output_line("[tandra-out] line " + std::to_string(n));
    }
    const auto lines = recent_output_lines();
    ASSERT_EQ(lines.size(), kept_output_lines);
    EXPECT_EQ(lines.front(), "[tandra-out] line 3");
    EXPECT_EQ(lines.back(), "[tandra-out] line " + std::to_string(kept_output_lines + 2));
}

}  // namespace
}  // namespace tandra::output
