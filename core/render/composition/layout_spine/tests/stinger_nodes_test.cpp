// What a scene brings on screen under a stinger: its showing sources, the scenes it reaches
// through nested scenes and clip walls' swapped tiles, and never what a hidden layer shows.

#include <gtest/gtest.h>

#include "model/clip_wall/clip_wall_ops.h"
#include "model/clip_wall/clip_wall_state.h"
#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"
#include "render/composition/layout_spine/showing_sets.h"
#include "render/composition/layout_spine/stinger_nodes.h"

namespace tandra::render {
namespace {

using namespace tandra::testing;

// A clip wall whose tiles 1 and 2 are swapped for `members`.
Uuid wall_showing(ModelState& state, std::vector<Uuid> members) {
    const Uuid wall = add_source(state, "Wall", "tandra.clip_wall");
    WallState swapped;
    for (size_t i = 0; i < members.size(); ++i)
        swapped.swaps.emplace(uint32_t(i + 1), members[i]);
    set_source_property(state, wall, "wall_state", *wall_state_value(swapped));
    return wall;
}

struct Fixture {
    ModelState state = new_collection(1920, 1080, 30, "A");
    Uuid main = main_canvas_id(state);
    Uuid a = state.scene_order[0];
    Uuid b = add_scene(state, "B");  // nested in A
    Uuid c = add_scene(state, "C");  // on the wall
    Uuid d = add_scene(state, "D");  // behind a hidden layer
    Uuid colour = add_source(state, "Colour", "tandra.color");
    Uuid on_c = add_source(state, "On C", "tandra.color");
    Uuid lamp = add_source(state, "Lamp", "tandra.color");  // a source on the wall
    Uuid wall = wall_showing(state, {c, lamp});

    Fixture() {
        add_layer(state, a, item_contents::Source{colour});
        add_layer(state, a, item_contents::Scene{b});
        add_layer(state, b, item_contents::Source{wall});
        add_layer(state, c, item_contents::Source{on_c});
        add_layer(state, c, item_contents::Scene{a});  // C shows A back: the walks still end
        const Uuid off = add_layer(state, a, item_contents::Scene{d});
        change_layer(state, a, off, [](Item& i) { i.visible = false; });
    }
};

TEST(StingerSceneNodes, TheShowingSourcesAndEveryReachableSceneOnceEach) {
    Fixture f;
    const std::set<Uuid> nodes = stinger_scene_nodes(f.state, f.main, f.a, 0);
    EXPECT_EQ(nodes, (std::set<Uuid>{f.a, f.b, f.c, f.colour, f.wall, f.on_c, f.lamp}));
    EXPECT_FALSE(nodes.contains(f.d));
    // From the nested scene alone, what lies above it is not reached but through the wall.
    EXPECT_EQ(stinger_scene_nodes(f.state, f.main, f.b, 0),
              (std::set<Uuid>{f.a, f.b, f.c, f.colour, f.wall, f.on_c, f.lamp}));
    EXPECT_EQ(stinger_scene_nodes(f.state, f.main, f.d, 0), (std::set<Uuid>{f.d}));
}

TEST(ShowingSets, AClipWallShowsTheScenesAndSourcesSwappedIntoItsTiles) {
    Fixture f;
    const ShowingSets sets = showing_sets(f.state, f.main, f.b, 0);
    EXPECT_EQ(sets.showing, (std::set<Uuid>{f.wall, f.lamp, f.on_c, f.colour}));
    EXPECT_TRUE(sets.upcoming.empty());
    // A wall with nothing swapped shows only itself.
    ModelState plain = new_collection(1920, 1080, 30, "A");
    const Uuid scene = plain.scene_order[0];
    const Uuid wall = add_source(plain, "Wall", "tandra.clip_wall");
    add_layer(plain, scene, item_contents::Source{wall});
    EXPECT_EQ(showing_sets(plain, main_canvas_id(plain), scene, 0).showing, (std::set<Uuid>{wall}));
}

}  // namespace
}  // namespace tandra::render
