// The front end reports each permission it knows; only the three kinds, spelt exactly, move a
// flag, and each moves its own.

#include <gtest/gtest.h>

#include <array>

#include "audio/control/audio_microphone_permission.h"
#include "capture/permissions/capture_permissions.h"
#include "ffi/tandra_core.h"

namespace tandra {
namespace {

std::array<bool, 3> flags() {
    return {camera_permission(), microphone_permission(), screen_permission()};
}

TEST(PermissionReport, EachKindSetsItsOwnFlagAndOtherTextsNone) {
    struct Case {
        const char* kind;
        int32_t allowed;
        std::array<bool, 3> after;  // camera, microphone, screen
    };
    const Case cases[] = {
        {"camera", 0, {false, true, true}},
        {"Camera", 1, {false, true, true}},
        {"screen", 0, {false, true, false}},
        {"microphone", 0, {false, false, false}},
        {nullptr, 1, {false, false, false}},
        {"\xff", 1, {false, false, false}},
        {"", 1, {false, false, false}},
        {"camera ", 1, {false, false, false}},
        {"camera", -7, {true, false, false}},
        {"microphone", 2, {true, true, false}},
        {"screen", 1, {true, true, true}},
    };
    ASSERT_EQ(flags(), (std::array<bool, 3>{true, true, true})) << "all start allowed";
    for (const Case& c : cases) {
        core_permission_report(nullptr, c.kind, c.allowed);
        EXPECT_EQ(flags(), c.after) << (c.kind == nullptr ? "null" : c.kind) << " " << c.allowed;
    }
}

}  // namespace
}  // namespace tandra
