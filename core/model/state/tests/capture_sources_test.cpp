// Which sources the automation engine treats as captures: by the source's type, looked up by id
// in the snapshot.

#include <gtest/gtest.h>

#include <string>

#include "model/state/live_source_kinds.h"
#include "tests/model_fixtures.h"

namespace tandra {
namespace {

TEST(CaptureSources, OnlyCaptureTypesOfSourcesInTheSnapshotCount) {
    ModelState state = new_collection(1920, 1080, 60, "Start");
    struct Case {
        const char* type;
        bool capture;
    };
    int named = 0;
    for (const Case& c : {Case{"tandra.ndi", true}, Case{"tandra.spout", true},
                          Case{"tandra.camera", true}, Case{"tandra.game_capture", true},
                          Case{"tandra.media", false}, Case{"tandra.image", false},
                          Case{"tandra.Camera", false}, Case{"tandra.camera ", false},
                          Case{"plugin.tandra/camera", false}}) {
        const Uuid id = testing::add_source(state, "Source " + std::to_string(++named), c.type);
        EXPECT_EQ(is_capture_source(state, id), c.capture) << c.type;
        EXPECT_EQ(source_type_is_capture(c.type), c.capture) << c.type;
    }
    const Uuid scene = testing::add_scene(state, "Game");
    EXPECT_FALSE(is_capture_source(state, scene));
    const Uuid gone = testing::add_source(state, "Gone", "tandra.camera");
    state.sources = state.sources.erase(gone);
    EXPECT_FALSE(is_capture_source(state, gone));
}

}  // namespace
}  // namespace tandra
