// What the program's ambient sampler reads of a frame beside the samples: which followed nodes
// show a live source, and where the program scene's items sat on the canvas.

#include <gtest/gtest.h>

#include <string>

#include "render/frame/program/ambient_frame_facts.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using namespace tandra::testing;

TEST(AmbientFrameFacts, ANodeShowsALiveSourceThroughLinksAndScenes) {
    ModelState state = new_collection(160, 90, 30, "Scene");
    const Uuid camera = add_source(state, "Camera", "tandra.camera");
    const Uuid lamp = add_source(state, "Lamp", "tandra.color");
    const Uuid mirror = add_source(state, "Mirror", "tandra.mirror");
    set_node_ref(state, mirror, "source", camera);
    const Uuid with_camera = add_scene(state, "With camera");
    add_layer(state, with_camera, item_contents::Source{camera});
    const Uuid outer = add_scene(state, "Outer");
    add_layer(state, outer, item_contents::Source{lamp});
    add_layer(state, outer, item_contents::Scene{with_camera});
    const Uuid with_mirror = add_scene(state, "With mirror");
    add_layer(state, with_mirror, item_contents::Source{mirror});
    const Uuid lamps_only = add_scene(state, "Lamps only");
    add_layer(state, lamps_only, item_contents::Source{lamp});
    struct Row {
        const char* name;
        Uuid node;
        bool live;
    };
    const Row rows[] = {
        {"a camera", camera, true},
        {"a colour", lamp, false},
        {"a mirror of a camera", mirror, true},
        {"a scene showing a camera", with_camera, true},
        {"a scene nesting a scene with a camera", outer, true},
        {"a scene showing a mirror of a camera", with_mirror, true},
        {"a scene of colours", lamps_only, false},
        {"an id the collection does not have", new_id(), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(clock::node_shows_live_source(state, row.node), row.live);
    }
}

render::PlacedLayer layer_at(double x0, double y0, double x1, double y1,
                             std::array<float, 4> crop = {0, 0, 1, 1}) {
    render::PlacedLayer layer;
    layer.corners = {render::LayoutPoint{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    layer.crop = crop;
    return layer;
}

TEST(AmbientFrameFacts, TheProgramSceneItemsArePlacedWithTheMapFromTheirWholePicture) {
    ModelState state = new_collection(160, 90, 30, "Scene");
    const Uuid scene = state.program.begin()->second;
    const Uuid lamp = add_source(state, "Lamp", "tandra.color");
    const Uuid nested = add_scene(state, "Nested");
    const Uuid lamp_item = add_layer(state, scene, item_contents::Source{lamp});
    const Uuid nested_item = add_layer(state, scene, item_contents::Scene{nested});

    render::SceneGroups groups;
    groups.top.scene = scene;
    // The lamp is drawn in two layers (its border around its picture); the nested scene shows
    // its right half only.
    groups.top.layout.layers = {layer_at(0.2, 0.3, 0.6, 0.7), layer_at(0.1, 0.2, 0.7, 0.8),
                                layer_at(1.0, 0.0, 1.5, 0.5, {0.5f, 0, 1, 1})};
    groups.top.item_spans = {{lamp_item, 0, 2, {}, ""},
                             {nested_item, 2, 3, {}, ""},
                             {new_id(), 0, 1, {}, ""},    // not in the scene
                             {lamp_item, 3, 9, {}, ""}};  // past the layers
    // Inside the nested scene (2 wide, 1 high), a lamp over its right half: the layer shows the
    // nested scene's right half on the canvas from x 1 to 1.5, so the lamp lands there.
    const Uuid inner_lamp = add_layer(state, nested, item_contents::Source{lamp});
    render::SceneGroup inner;
    inner.scene = nested;
    inner.layout.width = 200;
    inner.layout.height = 100;
    inner.layout.layers = {layer_at(1, 0, 2, 1)};
    inner.item_spans = {{inner_lamp, 0, 1, {}, ""}};
    groups.nested.push_back(inner);
    groups.top.layout.layers[2].nested_scene = nested;
    const render::AmbientPlacements placed = clock::program_placements(state, groups, 16.0 / 9);
    EXPECT_EQ(placed.canvas_node, scene);
    EXPECT_DOUBLE_EQ(placed.aspect, 16.0 / 9);
    ASSERT_EQ(placed.records.size(), 3u);
    const render::AmbientPlacement& inside = placed.records[2];
    EXPECT_EQ(inside.item, inner_lamp);
    EXPECT_EQ(inside.node, lamp);
    const std::array<double, 4> inner_box{1.0, 0.0, 1.5, 0.5};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(inside.box[i], inner_box[i], 1e-9) << i;
    }
    // The lamp's picture spans the nested scene's x 1 to 2, half a canvas unit on the canvas.
    const std::array<double, 6> inner_map{0.5, 0, 0, 0.5, 1.0, 0};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(inside.transform[i], inner_map[i], 1e-9) << i;
    }
    const render::AmbientPlacement& first = placed.records[0];
    EXPECT_EQ(first.item, lamp_item);
    EXPECT_EQ(first.node, lamp);
    EXPECT_EQ(first.box, (std::array<double, 4>{0.1, 0.2, 0.7, 0.8}));
    const std::array<double, 6> lamp_map{0.4, 0, 0, 0.4, 0.2, 0.3};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(first.transform[i], lamp_map[i], 1e-9) << i;
    }
    const render::AmbientPlacement& second = placed.records[1];
    EXPECT_EQ(second.node, nested);
    EXPECT_EQ(second.box, (std::array<double, 4>{1.0, 0.0, 1.5, 0.5}));
    // u = 0.5 lands on the layer's left edge, u = 1 on its right: the whole picture spans 1.
    const std::array<double, 6> nested_map{1.0, 0, 0, 0.5, 0.5, 0};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(second.transform[i], nested_map[i], 1e-6) << i;
    }
}

TEST(AmbientFrameFacts, PlacementsAreNeededOnlyForAnEnabledEffectSpreadingByPosition) {
    struct Row {
        const char* name;
        const char* type;
        const char* spread;
        bool enabled;
        bool needed;
    };
    const Row rows[] = {
        {"by position", "tandra.filter.ambient", "by_position", true, true},
        {"turned off", "tandra.filter.ambient", "by_position", false, false},
        {"alike", "tandra.filter.ambient", "uniform", true, false},
        {"another kind of filter", "tandra.filter.blur", "by_position", true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ModelState state = new_collection(160, 90, 30, "Scene");
        const Uuid wall = add_source(state, "Wall", "tandra.color");
        edit_source(state, wall, [&](Source& s) {
            Filter filter;
            filter.id = new_id();
            filter.type_id = row.type;
            filter.enabled = row.enabled;
            filter.props.values.emplace("spread", Value(PropertyText{row.spread}));
            s.filters.push_back(std::move(filter));
        });
        EXPECT_EQ(clock::placements_needed(state), row.needed);
    }
}

}  // namespace
}  // namespace tandra
