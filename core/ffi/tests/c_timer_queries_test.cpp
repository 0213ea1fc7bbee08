// The timer questions through the C interface: refusals answered, never a crash, and the answer
// block released by core_free_string.

#include <gtest/gtest.h>

#include <string>

#include "ffi/tandra_core.h"
#include "tests/c_interface_support.h"

namespace {

using tandra::ffi_testing::take;

TEST(CTimerQueries, DurationsAndRefusals) {
    EXPECT_EQ(core_timer_parse_duration("1:30"), 90'000);
    EXPECT_EQ(core_timer_parse_duration(nullptr), -1);
    EXPECT_EQ(core_timer_parse_duration("\xc3"), -1);
    EXPECT_EQ(core_timer_parse_duration("10001h"), -1);
}

TEST(CTimerQueries, StateOfNoSource) {
    EXPECT_EQ(take(core_timer_state(nullptr)), R"({"error":"not a source"})");
    EXPECT_EQ(take(core_timer_state("{\"type_id\":")), R"({"error":"not a source"})");
}

}  // namespace
