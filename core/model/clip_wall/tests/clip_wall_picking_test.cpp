// Picking a clip-wall tile without naming it: the wall found on the main canvas through nested
// scenes, its tiles mapped onto the canvas, the margin, and the centre and random picks.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/clip_wall/clip_wall_picking.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

constexpr int64_t t0 = 1'700'000'000'000;

using namespace testing;

class ClipWallPicking : public ::testing::Test {
  protected:
    ModelState state = new_collection(1920, 1080, 30, "Top");
    const Uuid canvas = main_canvas_id(state);
    const Uuid top = *state.program.find(canvas);
    Uuid wall;

    void SetUp() override {
        wall = add_source(state, "Wall", "tandra.clip_wall");
        set_source_property(state, wall, "tiling", PropertyEnum{"grid"});
        set_source_property(state, wall, "drift_speed", 0.0);
        set_source_property(state, wall, "push_in", 0.0);
    }

    void put(const Uuid& scene, ItemContent content, Placement placement = FullCanvas{},
             bool visible = true) {
        const Uuid item = add_layer(state, scene, std::move(content));
        change_layer(state, scene, item, [&](Item& layer) {
            layer.placement = placement;
            layer.visible = visible;
        });
    }

    void clear(const Uuid& scene) {
        edit_scene(state, scene, [](Scene& s) { s.layouts.begin()->second.items.clear(); });
    }

    void put_on_program(std::optional<Uuid> scene) {
        state.program = scene ? std::move(state.program).set(canvas, *scene)
                              : std::move(state.program).erase(canvas);
    }
};

TEST_F(ClipWallPicking, AFullCanvasWallShowsEveryTile) {
    put(top, item_contents::Source{wall});
    const ModelState& m = state;
    const auto tiles = visible_wall_tiles(m, std::nullopt, wall, t0, 0.0, false);
    ASSERT_EQ(tiles.size(), 30u);
    EXPECT_EQ(tiles.front().tile, 1u);
    EXPECT_EQ(tiles.back().tile, 30u);
    // Columns 2 and 3 of the middle row are equally near the middle: the first one wins.
    EXPECT_EQ(centre_wall_tile(m, std::nullopt, wall, t0, 0.0, false), 15u);

    // A margin above 0.45 counts as 0.45: no tile lies wholly inside, four reach into it.
    EXPECT_TRUE(visible_wall_tiles(m, std::nullopt, wall, t0, 0.6, false).empty());
    std::vector<uint32_t> partly;
    for (const VisibleTile& t : visible_wall_tiles(m, std::nullopt, wall, t0, 0.6, true)) {
        partly.push_back(t.tile);
    }
    EXPECT_EQ(partly, (std::vector<uint32_t>{14, 15, 16, 17}));
    EXPECT_EQ(visible_wall_tiles(m, std::nullopt, wall, t0, -1.0, false).size(), 30u);

    const auto picked = random_wall_tile(m, std::nullopt, wall, t0, 0.0, false, 42);
    ASSERT_TRUE(picked);
    EXPECT_EQ(random_wall_tile(m, std::nullopt, wall, t0, 0.0, false, 42), picked);
    EXPECT_GE(*picked, 1u);
    EXPECT_LE(*picked, 30u);
    EXPECT_TRUE(random_wall_tile(m, std::nullopt, wall, t0, 0.0, false, std::nullopt));
}

TEST_F(ClipWallPicking, TheWallMustBeOnTheSceneAndVisible) {
    const Uuid elsewhere = add_scene(state, "Elsewhere");
    put(top, item_contents::Source{wall});
    put_on_program(elsewhere);
    EXPECT_TRUE(visible_wall_tiles(state, std::nullopt, wall, t0, 0, false).empty());
    EXPECT_FALSE(centre_wall_tile(state, std::nullopt, wall, t0, 0, false));
    EXPECT_EQ(visible_wall_tiles(state, top, wall, t0, 0, false).size(), 30u);
    put_on_program(std::nullopt);
    EXPECT_TRUE(visible_wall_tiles(state, std::nullopt, wall, t0, 0, false).empty());
    put_on_program(top);

    // A hidden copy is passed over for a visible one later in the item order.
    Transform half;
    half.scale = {0.5, 0.5};
    clear(top);
    put(top, item_contents::Source{wall}, FullCanvas{}, false);
    put(top, item_contents::Source{wall}, Free{half});
    const auto tiles = visible_wall_tiles(state, std::nullopt, wall, t0, 0, false);
    ASSERT_EQ(tiles.size(), 30u);
    EXPECT_NEAR(tiles.back().corners[2].first, 16.0 / 9.0 / 2.0, 0.01);
    EXPECT_NEAR(tiles.back().corners[2].second, 0.5, 0.01);

    edit_source(state, wall, [](Source& s) { s.type_id = "tandra.media"; });
    EXPECT_TRUE(visible_wall_tiles(state, std::nullopt, wall, t0, 0, false).empty());
}

TEST_F(ClipWallPicking, NestedScenesAreSearchedSixteenLevelsDeep) {
    // Each scene holds the next one full canvas; the last one holds the wall.
    const auto nest = [&](int levels) {
        clear(top);
        Uuid holder = top;
        for (int n = 0; n < levels; ++n) {
            const Uuid nested =
                add_scene(state, "Level " + std::to_string(levels) + "." + std::to_string(n));
            put(holder, item_contents::Scene{nested});
            holder = nested;
        }
        put(holder, item_contents::Source{wall});
    };
    nest(16);
    EXPECT_EQ(visible_wall_tiles(state, std::nullopt, wall, t0, 0, false).size(), 30u);
    nest(17);
    EXPECT_TRUE(visible_wall_tiles(state, std::nullopt, wall, t0, 0, false).empty());
}

TEST(ClipWallItemPlacement, FreePlacementsRotateMirrorAndAnchor) {
    Item item;
    Transform t;
    t.pos = {1.0, 0.5};
    t.anchor = {0.5, 0.5};
    t.scale = {-1.0, 1.0};
    item.placement = Free{t};
    const auto p = item_placement(item, 0.4, 0.2, 16.0 / 9.0, 1.0, t0);
    ASSERT_TRUE(p);
    // Mirrored: the source's left edge lands on the right, the anchor stays at pos.
    const CanvasPoint centre = place_point(*p, {0.5, 0.5});
    EXPECT_NEAR(centre.first, 1.0, 1e-12);
    EXPECT_NEAR(centre.second, 0.5, 1e-12);
    EXPECT_NEAR(place_point(*p, {0.0, 0.0}).first, 1.2, 1e-12);
    EXPECT_FALSE(p->tilted);

    t.scale = {1.0, 1.0};
    t.rotation = 90;
    t.anchor = {0.0, 0.0};
    item.placement = Free{t};
    const auto r = item_placement(item, 0.4, 0.2, 16.0 / 9.0, 1.0, t0);
    const CanvasPoint corner = place_point(*r, {1.0, 0.0});
    EXPECT_NEAR(corner.first, 1.0, 1e-12);
    EXPECT_NEAR(corner.second, 0.9, 1e-12);

    t.three_d.yaw = 20;
    item.placement = Free{t};
    EXPECT_TRUE(item_placement(item, 0.4, 0.2, 16.0 / 9.0, 1.0, t0)->tilted);
}

}  // namespace
}  // namespace tandra
