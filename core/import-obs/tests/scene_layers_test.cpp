// OBS scene items become layers: their transform on the canvas (or inside their group), crop,
// blend, visibility, lock and the numbers OBS gave them, and the items that can't be placed.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "base/uuid.h"
#include "import-obs/scenes/layer_placement.h"
#include "import_fixtures.h"

namespace tandra {
namespace {
namespace scene_layers_cases {


void expect_pair_near(std::pair<double, double> got, std::pair<double, double> want,
                 std::string_view what) {
    EXPECT_NEAR(got.first, want.first, 1e-9) << what;
    EXPECT_NEAR(got.second, want.second, 1e-9) << what;
}

TEST(ObsLayerPlacement, PositionScaleAndAnchorFollowTheItemsTransform) {
    struct Case {
        std::string_view item;
        std::pair<double, double> pos;
        std::pair<double, double> anchor;
        std::pair<double, double> scale;
    };
    const Case cases[] = {
        {R"({"pos":{"x":960,"y":540},"scale":{"x":1,"y":1},"align":0})", {960.0 / 1080, 0.5},
         {0.5, 0.5}, {1, 1}},
        {R"({"pos":{"x":10,"y":20}})", {10.0 / 1080, 20.0 / 1080}, {0, 0}, {1, 1}},
        {R"({"align":5,"scale":{"x":0,"y":0}})", {0, 0}, {0, 0}, {1, 1}},
        {R"({"align":10,"scale":{"x":2,"y":0.5}})", {0, 0}, {1, 1}, {2, 0.5}},
        {R"({"align":"5"})", {0, 0}, {0, 0}, {1, 1}},
        {R"({"align":18446744073709551615})", {0, 0}, {0, 0}, {1, 1}},
        {R"({"align":6})", {0, 0}, {1, 0}, {1, 1}},
        // A flipped axis turns about the picture's other side.
        {R"({"align":5,"scale":{"x":-1,"y":1}})", {0, 0}, {1, 0}, {-1, 1}},
        {R"({"align":9,"scale":{"x":1,"y":-2}})", {0, 0}, {0, 0}, {1, -2}},
        {R"({"align":5,"scale":{"x":-1,"y":1},"bounds_type":2})", {0, 0}, {0, 0}, {-1, 1}},
    };
    for (const Case& c : cases) {
        const Transform transform = transform_from_obs_item(fx::parsed(c.item), 1080);
        expect_pair_near(transform.pos, c.pos, c.item);
        expect_pair_near(transform.anchor, c.anchor, c.item);
        expect_pair_near(transform.scale, c.scale, c.item);
        EXPECT_EQ(transform.skew, 0) << c.item;
    }
    EXPECT_EQ(transform_from_obs_item(fx::parsed(R"({"rot":-45.5})"), 1080).rotation, -45.5);
}

TEST(ObsLayerPlacement, BoundingBoxesKeepTheirKindAlignmentAndStretch) {
    struct Case {
        std::string_view item;
        std::optional<BoundsKind> kind;
        std::pair<double, double> size;
        std::pair<double, double> stretch;
        std::pair<double, double> align;
    };
    const std::pair<double, double> wide{1920.0 / 1080, 1};
    const Case cases[] = {
        {R"({"bounds_type":2,"bounds":{"x":1920,"y":1080},"scale":{"x":0.5,"y":0.5}})",
         BoundsKind::fit, wide, {1, 1}, {0.5, 0.5}},
        {R"({"bounds_type":2,"bounds":{"x":1920,"y":1080},"scale":{"x":1,"y":0.5}})",
         BoundsKind::fit, {960.0 / 1080, 1}, {2, 1}, {0.5, 0.5}},
        {R"({"bounds_type":6,"bounds":{"x":1920,"y":1080},"scale":{"x":2,"y":2}})",
         BoundsKind::max_only, {960.0 / 1080, 0.5}, {2, 2}, {0.5, 0.5}},
        {R"({"bounds_type":6,"bounds":{"x":1920,"y":1080},"scale":{"x":1,"y":1}})",
         BoundsKind::max_only, wide, {1, 1}, {0.5, 0.5}},
        {R"({"bounds_type":1,"bounds":{"x":1920,"y":1080},"scale":{"x":3,"y":1},
             "bounds_align":5})",
         BoundsKind::stretch, wide, {1, 1}, {0, 0}},
        {R"({"bounds_type":3,"bounds":{"x":1080,"y":1080},"bounds_align":10})", BoundsKind::fill,
         {1, 1}, {1, 1}, {1, 1}},
        {R"({"bounds_type":4,"bounds_align":18446744073709551615})", BoundsKind::scale_to_width,
         {0, 0}, {1, 1}, {0.5, 0.5}},
        {R"({"bounds_type":5})", BoundsKind::scale_to_height, {0, 0}, {1, 1}, {0.5, 0.5}},
        {R"({"bounds_type":7,"bounds":{"x":10,"y":10}})", std::nullopt, {}, {}, {}},
        {R"({"bounds_type":0})", std::nullopt, {}, {}, {}},
        {R"({"bounds_type":-2})", std::nullopt, {}, {}, {}},
        {R"({"bounds_type":2.0})", std::nullopt, {}, {}, {}},
    };
    for (const Case& c : cases) {
        const Transform transform = transform_from_obs_item(fx::parsed(c.item), 1080);
        ASSERT_EQ(transform.bounds.has_value(), c.kind.has_value()) << c.item;
        if (!c.kind) {
            continue;
        }
        EXPECT_EQ(transform.bounds->kind, *c.kind) << c.item;
        expect_pair_near(transform.bounds->size, c.size, c.item);
        expect_pair_near(transform.bounds->stretch, c.stretch, c.item);
        expect_pair_near(transform.bounds->align, c.align, c.item);
    }
    EXPECT_TRUE(
        transform_from_obs_item(fx::parsed(R"({"bounds_type":2,"bounds_crop":true})"), 1080)
            .bounds->crop_to_bounds);
}

TEST(ObsLayerPlacement, CropsAreWholePixelsHeldToTheirRangeAndBlendsKeepTheirName) {
    EXPECT_EQ(crop_from_obs_item(fx::parsed(R"({"crop_left":10.7,"crop_top":-5,
                                            "crop_right":5000000000,"crop_bottom":"3"})")),
              (CropPx{10, 0, 4294967295u, 0}));
    EXPECT_EQ(crop_from_obs_item(fx::parsed(R"({"crop_top":12})")), (CropPx{0, 12, 0, 0}));
    struct Case {
        std::string_view item;
        BlendMode blend;
    };
    for (const Case& c : {Case{R"({"blend_type":"screen"})", BlendMode::screen},
                          Case{R"({"blend_type":"subtract"})", BlendMode::subtract},
                          Case{R"({"blend_type":"darken"})", BlendMode::darken},
                          Case{R"({"blend_type":"overlay"})", BlendMode::normal},
                          Case{R"({"blend_type":"Screen"})", BlendMode::normal},
                          Case{R"({})", BlendMode::normal}}) {
        EXPECT_EQ(blend_from_obs_item(fx::parsed(c.item)), c.blend) << c.item;
    }
}

constexpr std::string_view cam_uuid = "11111111-2222-4333-8444-555555555555";
constexpr std::string_view box_uuid = "21111111-2222-4333-8444-555555555555";

std::string collection_with(std::string_view main_items, std::string_view group_items = "[]") {
    return std::string(R"({"name":"L","sources":[
        {"id":"window_capture","name":"Cam","uuid":"11111111-2222-4333-8444-555555555555"},
        {"id":"color_source","name":"Card","uuid":"31111111-2222-4333-8444-555555555555"},
        {"id":"scene","name":"Main","uuid":"41111111-2222-4333-8444-555555555555",
         "settings":{"items":)") +
           std::string(main_items) + R"(}}],
        "groups":[{"id":"group","name":"Box","uuid":"21111111-2222-4333-8444-555555555555",
                   "settings":{"cx":960,"cy":540,"items":)" +
           std::string(group_items) + "}}]}";
}

TEST(ObsSceneLayers, ItemsBecomeLayersBottomFirstShowingTheirSourceOrGroup) {
    const ImportedCollection done = fx::imported(collection_with(
        R"([{"source_uuid":"11111111-2222-4333-8444-555555555555","name":"Cam","id":3,
             "visible":false,"locked":true,"blend_type":"multiply"},
            {"source_uuid":"21111111-2222-4333-8444-555555555555","name":"Box","id":7},
            {"source_uuid":"31111111-2222-4333-8444-555555555555","name":"Card","id":3,
             "group_item_backup":false},
            {"source_uuid":"31111111-2222-4333-8444-555555555555","group_item_backup":true},
            {"name":"no source"}, 5,
            {"source_uuid":"99999999-2222-4333-8444-555555555555","name":"Gone"}])",
        R"([{"source_uuid":"31111111-2222-4333-8444-555555555555","name":"Card",
             "pos":{"x":0,"y":270}}])"));
    const std::vector<Item>& main = fx::layers_of(done.collection, "Main");
    ASSERT_EQ(main.size(), 3u);
    EXPECT_EQ(main[0].content, ItemContent{item_contents::Source{*parse_uuid_opt(cam_uuid)}});
    EXPECT_FALSE(main[0].visible);
    EXPECT_TRUE(main[0].locked);
    EXPECT_EQ(main[0].blend, BlendMode::multiply);
    EXPECT_EQ(main[1].content, ItemContent{item_contents::Scene{*parse_uuid_opt(box_uuid)}});
    EXPECT_TRUE(main[1].visible);
    EXPECT_FALSE(main[1].locked);
    EXPECT_FALSE(main[0].label.has_value());
    // OBS's item numbers stay; the second claim of 3 is numbered after the kept ones.
    EXPECT_EQ(main[0].scene_item_id, 3);
    EXPECT_EQ(main[1].scene_item_id, 7);
    EXPECT_EQ(main[2].scene_item_id, 8);
    EXPECT_GE(fx::scene_named(done.collection, "Main")->next_item_id, 9);

    // Inside the group a placement unit is the group's height.
    const std::vector<Item>& box = fx::layers_of(done.collection, "Box");
    ASSERT_EQ(box.size(), 1u);
    EXPECT_NEAR(std::get<Free>(box[0].placement).transform.pos.second, 0.5, 1e-12);
    EXPECT_EQ(done.report.layer_count, 4u);
    // An item that names neither a uuid nor a known name is reported as well.
    EXPECT_EQ(done.report.problems,
              (std::vector<std::string>{
                  "a layer points at a source that isn't in the collection (no source)",
                  "a layer points at a source that isn't in the collection "
                  "(99999999-2222-4333-8444-555555555555)"}));
}

TEST(ObsSceneLayers, SourcesSizedOnlyOnceConnectedAreListedOnceWhenPlacedWithoutABox) {
    const ImportedCollection done = fx::imported(collection_with(
        R"([{"source_uuid":"11111111-2222-4333-8444-555555555555","bounds_type":0},
            {"source_uuid":"11111111-2222-4333-8444-555555555555"},
            {"source_uuid":"31111111-2222-4333-8444-555555555555"}])"));
    EXPECT_EQ(done.report.sized_on_connect, std::vector<std::string>{"Cam"});
    const ImportedCollection boxed = fx::imported(collection_with(
        R"([{"source_uuid":"11111111-2222-4333-8444-555555555555","bounds_type":7}])"));
    EXPECT_TRUE(boxed.report.sized_on_connect.empty());
}

TEST(ObsSceneLayers, ALayerOfASourceThatWasRefusedLeavesItsLine) {
    // The nameless source is refused, so its layer has nothing to show.
    const ImportedCollection done = fx::imported(R"({"sources":[
        {"id":"color_source","name":"","uuid":"51111111-2222-4333-8444-555555555555"},
        {"id":"scene","name":"Main","settings":{"items":[
            {"source_uuid":"51111111-2222-4333-8444-555555555555","name":"Blank"}]}}]})");
    ASSERT_EQ(done.report.problems.size(), 2u);
    EXPECT_TRUE(done.report.problems[1].starts_with("layer \"Blank\": "))
        << done.report.problems[1];
    EXPECT_EQ(done.report.layer_count, 0u);
}

}  // namespace scene_layers_cases
}  // namespace
}  // namespace tandra
