// Capture layers clipped to the layers below them: a camera that clips to a lamp over the
// canvas's left half counts only there, a covering layer clipped the same way hides only that
// half, and the layout's own rules decide what clips (dividers are passed over, a first layer
// has nothing to clip to, a base that drew nothing shows nothing of what is clipped to it).

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "render/sources/capture_layers/scene_capture_shots.h"
#include "render/sources/capture_layers/tests/capture_scenes.h"

namespace tandra::render {
namespace {

using namespace tandra::testing;
using render::testing::ClipScenes;
using render::testing::every_sample;
using render::testing::left_half;

TEST(CaptureClipGroups, ACameraClippedToTheLayerBelowCountsOnlyWhereThatLayerIs) {
    struct Row {
        const char* name;
        bool base;          // a lamp over the left half comes first
        bool base_drawn;    // and drew a layer this frame
        bool divider;       // a divider between it and the camera
        bool clipped_lamp;  // a lamp clipped to it comes between them
        bool camera_clips;  // the camera clips to the layer below
        uint32_t inside;
    };
    const Row rows[] = {
        {"clipped to a lamp over the left half", true, true, false, false, true, left_half},
        {"not clipped", true, true, false, false, false, every_sample},
        {"clipped across a divider", true, true, true, false, true, left_half},
        {"clipped after another clipped layer", true, true, false, true, true, left_half},
        {"clipped with nothing below it", false, false, false, false, true, every_sample},
        {"clipped to a layer that drew nothing", true, false, false, false, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClipScenes s;
        if (row.base) {
            s.add(s.scene, s.groups.top, item_contents::Source{s.lamp}, 0, 1, false, 1,
                  row.base_drawn);
        }
        if (row.divider) {
            s.add(s.scene, s.groups.top, item_contents::Divider{}, 0, 0, false);
        }
        if (row.clipped_lamp) {
            s.add(s.scene, s.groups.top, item_contents::Source{s.lamp}, 0, 2, true);
        }
        s.add(s.scene, s.groups.top, item_contents::Source{s.camera}, 0, 2, row.camera_clips);
        const std::vector<CaptureLayer> found = s.captures();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(measure_coverage(found, 0).inside, row.inside);
    }
}

// An opaque lamp over the whole canvas drawn above a camera hides all of it; clipped to a
// half-seen lamp over the left half it hides only that half, and the camera still shows.
TEST(CaptureClipGroups, ACoveringLayerClippedToTheLayerBelowHidesOnlyWhereThatLayerIs) {
    for (const bool clips : {true, false}) {
        SCOPED_TRACE(clips ? "the cover clipped" : "the cover not clipped");
        ClipScenes s;
        s.add(s.scene, s.groups.top, item_contents::Source{s.camera}, 0, 2, false);
        const Uuid second = add_source(s.model, "Second camera", "tandra.camera");
        s.add(s.scene, s.groups.top, item_contents::Source{second}, 0, 1, false, 0.5f);
        s.add(s.scene, s.groups.top, item_contents::Source{second}, 0, 2, clips);
        const std::vector<CaptureLayer> found = s.captures();
        ASSERT_EQ(found.size(), 3u);
        const CaptureCoverage first = measure_coverage(found, 0);
        EXPECT_EQ(first.inside, every_sample);
        EXPECT_EQ(first.covered, clips ? left_half : every_sample);
        const std::vector<Uuid> showing = capture_sources_showing(found);
        EXPECT_EQ(std::ranges::count(showing, s.camera), clips ? 1 : 0);
    }
}

// A nested scene's layer clipped to a lamp over the canvas's left half: the camera filling the
// nested scene is seen only there.
TEST(CaptureClipGroups, ACaptureInsideAClippedNestedSceneCountsOnlyWhereTheClipLets) {
    ClipScenes s;
    const Uuid inner = add_scene(s.model, "Inner");
    SceneGroup nested = ClipScenes::group_of(inner);
    s.add(inner, nested, item_contents::Source{s.camera}, 0, 2, false);
    s.groups.nested.push_back(std::move(nested));
    s.add(s.scene, s.groups.top, item_contents::Source{s.lamp}, 0, 1, false);
    s.add(s.scene, s.groups.top, item_contents::Scene{inner}, 0, 2, true);
    const std::vector<CaptureLayer> found = s.captures();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(measure_coverage(found, 0).inside, left_half);
}

}  // namespace
}  // namespace tandra::render
