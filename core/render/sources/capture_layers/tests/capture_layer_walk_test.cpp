// The capture layers of a laid-out scene: which layers count (by their source or the source it
// shows), which hide what lies under them, and how nested scenes clip and place the captures
// inside them.

#include "render/sources/capture_layers/capture_layer_walk.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/state/tests/model_fixtures.h"

namespace tandra::render {
namespace {

using namespace tandra::testing;

PlacedLayer layer_at(double x0, double y0, double x1, double y1, float opacity = 1) {
    PlacedLayer layer;
    layer.corners = {LayoutPoint{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    layer.tint[3] = opacity;
    return layer;
}

struct Scenes {
    ModelState model = new_collection(200, 100, 30, "Scene");
    Uuid camera = add_source(model, "Camera", "tandra.camera");
    Uuid lamp = add_source(model, "Lamp", "tandra.color");
    Uuid mirror = add_source(model, "Mirror", "tandra.mirror");
    SceneGroups groups;
    Scenes() {
        set_node_ref(model, mirror, "source", camera);
        groups.top.scene = new_id();
        groups.top.layout.width = 200;
        groups.top.layout.height = 100;
    }
    static void add(SceneGroup& group, PlacedLayer layer, std::optional<Uuid> source) {
        group.layout.layers.push_back(layer);
        group.layer_sources.push_back(source ? std::optional(LayerSourcePicture{*source, {}, 0, 0})
                                             : std::nullopt);
    }
};

TEST(CaptureLayerWalk, CaptureLayersCountByTheirSourceAndCoverOnlyWhenPlainAndOpaque) {
    struct Row {
        const char* name;
        float opacity;
        uint8_t blend;
        bool rounded;
        bool mirror;
        bool live;  // laid out as the source's live picture, as the program lays out captures
        bool collected;
        bool covers;
    };
    const Row rows[] = {
        {"opaque", 1, 0, false, false, false, true, true},
        {"half seen", 0.5f, 0, false, false, false, true, false},
        {"all but gone", 0.0005f, 0, false, false, false, false, false},
        {"added onto what is under it", 1, 1, false, false, false, true, false},
        {"with rounded corners", 1, 0, true, false, false, true, false},
        {"a mirror of the camera", 1, 0, false, true, false, true, true},
        {"its live picture", 1, 0, false, false, true, true, true},
        {"a mirror showing its live picture", 1, 0, false, true, true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scenes s;
        PlacedLayer layer = layer_at(0, 0, 1, 1, row.opacity);
        layer.pipeline = row.blend;
        if (row.rounded) {
            layer.look = Look{};
            layer.look->radii = {4, 4, 4, 4};
        }
        const Uuid shown = row.mirror ? s.mirror : s.camera;
        if (row.live) {
            layer.live_source = shown;
        }
        Scenes::add(s.groups.top, layer, row.live ? std::nullopt : std::optional(shown));
        Scenes::add(s.groups.top, layer_at(1, 0, 2, 1), s.lamp);  // not a capture
        std::vector<CaptureLayer> out;
        collect_capture_layers(out, s.groups, s.model);
        ASSERT_EQ(out.size(), row.collected ? 1u : 0u);
        if (row.collected) {
            EXPECT_EQ(out[0].source_id, s.camera);
            EXPECT_EQ(out[0].covers, row.covers);
            EXPECT_EQ(out[0].corners[2], (CanvasPoint{1, 1}));
        }
    }
}

// A nested scene as wide as the canvas is shown by a layer over the canvas's left half, cropped
// to its own left half: its camera, filling it, is stretched twice as wide and seen only where
// the layer is.
TEST(CaptureLayerWalk, ACaptureInACroppedNestedSceneCountsOnlyWhereTheLayerShowsIt) {
    Scenes s;
    SceneGroup nested;
    nested.scene = new_id();
    nested.layout.width = 200;
    nested.layout.height = 100;
    Scenes::add(nested, layer_at(0, 0, 2, 1), s.camera);
    s.groups.nested.push_back(nested);
    PlacedLayer shows = layer_at(0, 0, 1, 1, 0.5f);
    shows.nested_scene = nested.scene;
    shows.crop = {0, 0, 0.5f, 1};
    Scenes::add(s.groups.top, shows, std::nullopt);
    // An opaque camera over the right quarter of the canvas, drawn above.
    Scenes::add(s.groups.top, layer_at(1.5, 0, 2, 1), s.camera);
    std::vector<CaptureLayer> out;
    collect_capture_layers(out, s.groups, s.model);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].corners[0], (CanvasPoint{0, 0}));
    EXPECT_EQ(out[0].corners[2], (CanvasPoint{2, 1}));
    EXPECT_FALSE(out[0].covers);  // seen through a half-opaque layer
    const CaptureCoverage seen = measure_coverage(out, 0);
    EXPECT_EQ(seen.inside, 64u * 32u);
    // The camera above covers none of what the nested one shows.
    EXPECT_EQ(seen.covered, 0u);
    EXPECT_NEAR(seen.centre[0], 0.5, 1e-9);
    EXPECT_NEAR(seen.centre[1], 0.5, 1e-9);
}

TEST(CaptureLayerWalk, ScenesNestedDeeperThanThirtyTwoLevelsShowNothing) {
    Scenes s;
    SceneGroup nested;
    nested.scene = new_id();
    nested.layout.width = 200;
    nested.layout.height = 100;
    Scenes::add(nested, layer_at(0, 0, 2, 1), s.camera);
    PlacedLayer itself = layer_at(0, 0, 2, 1);
    itself.nested_scene = nested.scene;
    Scenes::add(nested, itself, std::nullopt);
    s.groups.nested.push_back(nested);
    Scenes::add(s.groups.top, itself, std::nullopt);
    std::vector<CaptureLayer> out;
    collect_capture_layers(out, s.groups, s.model);
    // Its camera at each level from 1 to 32, each seen through one more pair of clips.
    ASSERT_EQ(out.size(), 32u);
    EXPECT_EQ(out.back().clips.size(), 1u + 2u * 32u);
}

}  // namespace
}  // namespace tandra::render
