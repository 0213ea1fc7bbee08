// Sources that capture the same thing, as the front end asks for them.

#include "model/devices/capture_overlaps.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using namespace testing;

class CaptureOverlaps : public ::testing::Test {
  protected:
    Uuid capture(std::string_view name, std::string_view type_id, std::string_view key,
                 std::string text) {
        const Uuid id = add_source(state, name, type_id);
        set_source_property(state, id, key, PropertyText{std::move(text)});
        return id;
    }

    ModelState state = new_collection(1920, 1080, 30, "Scene");
};

TEST_F(CaptureOverlaps, RowsListTheSourcesWithTheSameTargetInListOrder) {
    const Uuid desk = capture("Desk", "tandra.camera", "device", "Cam-A");
    const Uuid mic = capture("Cam mic", "tandra.audio_input", "device", "Cam-A");
    const Uuid angle = capture("angle", "tandra.camera", "device", "cam-a");
    const Uuid screen = capture("Screen", "tandra.display_capture", "display", "HDMI-1");
    const Uuid owned = capture("Owned", "tandra.camera", "device", "Cam-A");
    edit_source(state, owned, [&](Source& s) { s.owner = desk; });

    const std::vector<CaptureOverlap> expected = {
        {angle, "device", {angle, desk}, {angle, desk}},
        {mic, "microphone", {mic}, {mic}},
        {desk, "device", {angle, desk}, {angle, desk}},
        {screen, "display", {screen}, {screen}},
    };
    EXPECT_EQ(capture_overlaps(state), expected);
}

TEST_F(CaptureOverlaps, SourcesCapturingFindTheTargetOfGivenSettings) {
    const Uuid window = capture("Game", "tandra.window_capture", "window", "Title:Cls:game.exe");
    capture("Game hook", "tandra.game_capture", "window", "Other:Cls:GAME.EXE");
    const Uuid full = capture("Full", "tandra.game_capture", "capture_mode", "any_fullscreen");

    struct Case {
        std::string name;
        std::string type_id;
        std::string key;
        std::string text;
        std::vector<Uuid> expected;
    };
    const std::vector<Case> cases = {
        {"same window of another type", "tandra.window_capture", "window", "Title:X:game.exe",
         {window}},
        {"any full-screen game", "tandra.game_capture", "capture_mode", "any_fullscreen", {full}},
        {"not a capture", "tandra.text", "window", "Title:Cls:game.exe", {}},
        {"blank setting", "tandra.camera", "device", " ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PropertyBag settings;
        settings.values.emplace(c.key, PropertyText{c.text});
        EXPECT_EQ(sources_capturing(state, c.type_id, settings), c.expected);
    }
    EXPECT_EQ(capture_kind_word(capture_identities::AnyFullscreen{}), "game");
    EXPECT_EQ(capture_kind_word(capture_identities::Window{}), "window");
}

}  // namespace
}  // namespace tandra
