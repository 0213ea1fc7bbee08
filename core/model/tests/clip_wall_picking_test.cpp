// Picking a clip-wall tile without naming it: the wall found on the main canvas through nested
// scenes, its tiles mapped onto the canvas, the margin, and the centre and random picks.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "model/clip_wall_picking.h"

namespace tandra {
namespace {

constexpr int64_t t0 = 1'700'000'000'000;

Uuid id(uint8_t n) {
    Uuid u{};
    u.bytes[15] = n;
    return u;
}

Item showing(ItemContent content, Placement placement = FullCanvas{}, bool visible = true) {
    Item item;
    item.content = std::move(content);
    item.placement = std::move(placement);
    item.visible = visible;
    return item;
}

class ClipWallPicking : public ::testing::Test {
  protected:
    Canvas canvas;
    std::map<Uuid, SceneLayout> layouts;  // by scene, all on the main canvas
    std::map<Uuid, Source> sources;
    const Uuid wall = id(200);
    const Uuid top = id(1);

    void SetUp() override {
        canvas.id = id(100);
        canvas.resolution = {1920, 1080};
        Source s;
        s.id = wall;
        s.type_id = "tandra.clip_wall";
        s.props.values.insert_or_assign("tiling", Value(PropertyEnum{"grid"}));
        s.props.values.insert_or_assign("drift_speed", Value(0.0));
        s.props.values.insert_or_assign("push_in", Value(0.0));
        sources[wall] = s;
    }

    void put(const Uuid& scene, std::vector<Item> items) {
        layouts[scene] = SceneLayout{canvas.id, frame_sizes::Canvas{}, std::move(items)};
    }

    WallPickModel model(std::optional<Uuid> program) {
        WallPickModel m;
        m.main_canvas = &canvas;
        m.program_scene = program;
        m.layout = [this](const Uuid& scene, const Uuid& on) -> const SceneLayout* {
            const auto it = layouts.find(scene);
            return it != layouts.end() && on == canvas.id ? &it->second : nullptr;
        };
        m.source = [this](const Uuid& source) -> const Source* {
            const auto it = sources.find(source);
            return it != sources.end() ? &it->second : nullptr;
        };
        return m;
    }
};

TEST_F(ClipWallPicking, AFullCanvasWallShowsEveryTile) {
    put(top, {showing(item_contents::Source{wall})});
    const WallPickModel m = model(top);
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
    put(top, {showing(item_contents::Source{wall})});
    EXPECT_TRUE(visible_wall_tiles(model(std::nullopt), std::nullopt, wall, t0, 0, false).empty());
    EXPECT_FALSE(centre_wall_tile(model(id(9)), std::nullopt, wall, t0, 0, false));
    EXPECT_EQ(visible_wall_tiles(model(std::nullopt), top, wall, t0, 0, false).size(), 30u);

    // A hidden copy is passed over for a visible one later in the item order.
    Transform half;
    half.scale = {0.5, 0.5};
    put(top, {showing(item_contents::Source{wall}, FullCanvas{}, false),
              showing(item_contents::Source{wall}, Free{half})});
    const auto tiles = visible_wall_tiles(model(top), std::nullopt, wall, t0, 0, false);
    ASSERT_EQ(tiles.size(), 30u);
    EXPECT_NEAR(tiles.back().corners[2].first, 16.0 / 9.0 / 2.0, 0.01);
    EXPECT_NEAR(tiles.back().corners[2].second, 0.5, 0.01);

    sources[wall].type_id = "tandra.media";
    EXPECT_TRUE(visible_wall_tiles(model(top), std::nullopt, wall, t0, 0, false).empty());
}

TEST_F(ClipWallPicking, NestedScenesAreSearchedSixteenLevelsDeep) {
    // Scene n holds scene n + 1 full canvas; the last one holds the wall.
    const auto nest = [&](uint8_t levels) {
        layouts.clear();
        for (uint8_t n = 1; n <= levels; ++n) {
            put(id(n), {showing(item_contents::Scene{id(static_cast<uint8_t>(n + 1))})});
        }
        put(id(static_cast<uint8_t>(levels + 1)), {showing(item_contents::Source{wall})});
    };
    nest(16);
    EXPECT_EQ(visible_wall_tiles(model(top), std::nullopt, wall, t0, 0, false).size(), 30u);
    nest(17);
    EXPECT_TRUE(visible_wall_tiles(model(top), std::nullopt, wall, t0, 0, false).empty());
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
