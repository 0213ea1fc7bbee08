// The capture settings asked of a whole collection: the crops of a capture's layers and the
// camera repairs made when a collection opens.

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "model/collection/capture_settings_collection.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using namespace testing;

bool crop_less(const CropPx& a, const CropPx& b) {
    return std::tie(a.left, a.top, a.right, a.bottom) < std::tie(b.left, b.top, b.right, b.bottom);
}

TEST(CaptureSettingsCollection, CropsComeFromEveryLayerShowingTheCapture) {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    const Uuid scene = *state.program.find(main_canvas_id(state));
    const Uuid other_scene = add_scene(state, "Other");
    const Uuid capture = add_source(state, "Screen", "tandra.display_capture");
    const Uuid mirror = add_source(state, "Mirror", "tandra.mirror");
    set_node_ref(state, mirror, "source", capture);
    const Uuid unrelated = add_source(state, "Logo");

    const auto layer = [&](const Uuid& in, const Uuid& shows, CropPx crop,
                           std::vector<CropPx> framings = {}) {
        const Uuid item = add_layer(state, in, item_contents::Source{shows});
        change_layer(state, in, item, [&](Item& i) {
            i.crop = crop;
            for (const CropPx& framing : framings) {
                Framing saved;
                saved.crop = framing;
                i.framings.push_back(saved);
            }
        });
    };
    layer(scene, capture, {1, 0, 0, 0}, {{2, 0, 0, 0}, {3, 0, 0, 0}});
    layer(other_scene, mirror, {4, 0, 0, 0});
    layer(other_scene, unrelated, {5, 0, 0, 0});
    // A nested scene counts where its own layers stand, not again through the layer showing it.
    add_layer(state, scene, item_contents::Scene{other_scene});

    std::vector<CropPx> crops = source_crops(state, capture);
    std::ranges::sort(crops, crop_less);
    EXPECT_EQ(crops, (std::vector<CropPx>{{1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}, {4, 0, 0, 0}}));
    EXPECT_TRUE(source_crops(state, new_id()).empty());
    // The mirror's own layers are its crops too; the capture's own layer is not.
    EXPECT_EQ(source_crops(state, mirror), (std::vector<CropPx>{{4, 0, 0, 0}}));
}

TEST(CaptureSettingsCollection, RepairsRunSourceBySourceInMapOrder) {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    const Uuid first = add_source(state, "First", "tandra.camera");
    set_source_property(state, first, "capture_fps", PropertyText{"0"});
    set_source_property(state, first, "layout_size", PropertyText{"83886080x720"});
    const Uuid screen = add_source(state, "Screen", "tandra.display_capture");
    set_source_property(state, screen, "capture_fps", PropertyText{"0"});
    const Uuid second = add_source(state, "Second", "tandra.camera");
    set_source_property(state, second, "capture_resolution", PropertyText{"125829120x1080"});

    const Name first_name = test_name("First");
    const Name second_name = test_name("Second");
    const std::vector<CaptureSizeRepair> expected = {
        {first, first_name, "layout_size", "83886080x720", "1280x720"},
        {first, first_name, "capture_fps", "0", "auto"},
        {second, second_name, "capture_resolution", "125829120x1080", "1920x1080"},
    };
    EXPECT_EQ(capture_size_repairs(state), expected);
}

}  // namespace
}  // namespace tandra
