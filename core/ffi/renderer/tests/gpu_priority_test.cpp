#include "ffi/renderer/gpu_priority.h"

#include <gtest/gtest.h>

namespace tandra {
namespace {

TEST(GpuPriority, ModesAndTheOverrideAreSaidInTheLog) {
    EXPECT_EQ(gpu_priority_word(1), "stream first");
    EXPECT_EQ(gpu_priority_word(2), "Windows decides");
    EXPECT_EQ(gpu_priority_word(0), "balanced");
    EXPECT_EQ(gpu_priority_word(7), "balanced");
    EXPECT_EQ(gpu_priority_line(1, nullptr),
              "[gpu] GPU priority stream first (from the settings): this system has no GPU "
              "priority class, the card schedules as it does\n");
    EXPECT_NE(gpu_priority_line(0, "2").find("Windows decides (from TANDRA_GPU_PRIORITY)"),
              std::string::npos);
    EXPECT_NE(gpu_priority_line(2, "fast").find("Windows decides (from the settings)"),
              std::string::npos);
}

}  // namespace
}  // namespace tandra
