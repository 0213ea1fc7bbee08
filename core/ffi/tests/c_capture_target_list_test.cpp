// The capture pickers' list through the C interface: null texts and foreign sources answered with
// the error reply, a list answered whole.

#include <gtest/gtest.h>

#include <string>

#include "ffi/tandra_core.h"
#include "tests/c_interface_support.h"

namespace {

using tandra::ffi_testing::take;

TEST(CCaptureTargetList, AnswersAndRefusals) {
    EXPECT_EQ(
        take(core_list_capture_targets(R"({"type_id":"tandra.window_capture"})", "[]", "[]", 1)),
        R"({"chooser":"system","current":null,"kind":"window","screens_only":false,)"
        R"("targets":[{"current":false,"group":"choose","id":"@choose","name":"Choose again…"}]})");
    EXPECT_EQ(take(core_list_capture_targets(nullptr, nullptr, nullptr, 0)),
              R"({"error":"the source isn't a JSON object"})");
    EXPECT_EQ(take(core_list_capture_targets(R"({"type_id":"tandra.media"})", "[]", "[]", 0)),
              R"({"error":"that source isn't a display, window or game capture"})");
}

}  // namespace
