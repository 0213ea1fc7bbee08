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

// The pickers' other name gives the same answers; its chooser 2 is the system's picker for
// screens, and a number past 2 is the studio's own list, as 0 is.
TEST(CCaptureTargetList, TheChoosersNameAnswersAsTheList) {
    const char* display = R"({"type_id":"tandra.display_capture"})";
    const char* displays =
        R"([{"id":"d1","name":"Screen","x":0,"y":0,"width":1920,"height":1080,"primary":true}])";
    for (const uint32_t chooser : {0u, 1u, 2u}) {
        EXPECT_EQ(take(core_capture_targets(display, displays, "[]", chooser)),
                  take(core_list_capture_targets(display, displays, "[]",
                                                 static_cast<int32_t>(chooser))))
            << chooser;
    }
    EXPECT_NE(take(core_capture_targets(display, displays, "[]", 2)).find("\"screens_only\":true"),
              std::string::npos);
    EXPECT_EQ(take(core_capture_targets(display, displays, "[]", 7)),
              take(core_list_capture_targets(display, displays, "[]", 0)));
    EXPECT_EQ(take(core_capture_targets(R"({"type_id":"tandra.media"})", "[]", "[]", 0)),
              R"({"error":"that source isn't a display, window or game capture"})");
}

}  // namespace
