// The capture sources the same-capture checks walk: which sources, with what identity, in which
// order.

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "model/devices/capture_sources.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using namespace capture_identities;
using namespace testing;

TEST(CaptureSources, CapturesComeByFoldedNameThenId) {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    const auto capture = [&](std::string_view name, std::string_view type_id, std::string_view key,
                             std::string text) {
        const Uuid id = add_source(state, name, type_id);
        set_source_property(state, id, key, PropertyText{std::move(text)});
        return id;
    };
    const Uuid big_c = capture("C", "tandra.display_capture", "display", "HDMI-1");
    const Uuid desk = capture("Desk Cam", "tandra.camera", "device", "Cam-A");
    const Uuid small_b = capture("b", "tandra.audio_input", "device", "Mic");
    const Uuid desk_lower = capture("desk cam", "tandra.camera", "device", "cam-b");
    // Neither a capture nor capturing anything, nor the user's own source.
    capture("A text", "tandra.text", "text", "Hello");
    capture("A blank camera", "tandra.camera", "device", "  ");
    const Uuid owned = capture("A companion", "tandra.audio_input", "device", "Mic");
    edit_source(state, owned, [&](Source& s) { s.owner = desk; });

    const std::vector<CaptureSource> expected = {
        {small_b, AudioInput{"Mic"}},
        {big_c, Display{"HDMI-1"}},
        {desk, Camera{"cam-a"}},
        {desk_lower, Camera{"cam-b"}},
    };
    EXPECT_EQ(capture_sources(state), expected);
    EXPECT_TRUE(capture_sources(new_collection(1920, 1080, 30, "Scene")).empty());
}

}  // namespace
}  // namespace tandra
