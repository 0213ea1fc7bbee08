#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/passes/layer_filters/background_removal_plan.h"
#include "render/passes/layer_filters/layer_filter_caches.h"

namespace tandra::render {
namespace {

PropertyBag bag_of(std::vector<std::pair<std::string, Value>> values) {
    PropertyBag bag;
    for (auto& [key, value] : values) {
        bag.values.emplace(key, std::move(value));
    }
    return bag;
}

TEST(BackgroundRemovalPlan, TheNetworkSeesAtMost1280) {
    struct Row {
        uint32_t width, height;
        SegmentationSize processing, matte;
    };
    for (Row row : {Row{3840, 2160, {960, 540}, {512, 288}}, Row{2560, 1440, {1280, 720}, {512, 288}},
                    Row{1281, 3, {641, 2}, {512, 2}}, Row{400, 300, {400, 300}, {400, 300}},
                    Row{0, 0, {0, 0}, {1, 1}}}) {
        SCOPED_TRACE(row.width);
        EXPECT_EQ(segmentation_size(row.width, row.height), row.processing);
        EXPECT_EQ(matte_size(row.processing), row.matte);
    }
    EXPECT_TRUE(segmentation_landscape(1300, 1000));
    EXPECT_FALSE(segmentation_landscape(1299, 1000));
}

TEST(BackgroundRemovalPlan, SettingsAreClamped) {
    BackgroundRemovalSettings s = read_background_removal_settings(bag_of(
        {{"threshold", Value(2.0)}, {"softness", Value(0.0)}, {"interval", Value(99.0)},
         {"background", Value(PropertyText{"blur"})}, {"edges", Value(PropertyText{"fast"})},
         {"quality", Value(PropertyEnum{"high"})}, {"blur_radius", Value(-1.0)}}));
    EXPECT_FLOAT_EQ(s.threshold, 0.95f);
    EXPECT_FLOAT_EQ(s.softness, 0.001f);
    EXPECT_EQ(s.interval, 30u);
    EXPECT_EQ(s.background, 1);
    EXPECT_FALSE(s.detailed_edges);
    EXPECT_TRUE(s.high_quality);
    EXPECT_EQ(s.blur_radius, 0);
    EXPECT_EQ(read_background_removal_settings({}), BackgroundRemovalSettings{});
    FilterParams p = background_removal_params(s, 0, 100, 50, {512, 256}, true);
    EXPECT_EQ(p.a[0], 10);
    EXPECT_EQ(p.b, (std::array<float, 4>{0.95f, 0.001f, 3, 0}));
    EXPECT_EQ(p.d, (std::array<float, 4>{1, 1.0f / 512, 1.0f / 256, 0}));
}

TEST(BackgroundRemovalPlan, StatesPerFilterAndLayerWithTheirInterval) {
    SegmentationStates states;
    Uuid filter;
    filter.bytes[0] = 1;
    BackgroundRemovalSettings s;
    s.interval = 3;
    std::vector<bool> runs;
    for (uint64_t frame = 0; frame < 6; ++frame) {
        SegmentationTurn turn = take_segmentation_turn(states, {filter, 1}, s, 1920, 1080, frame);
        EXPECT_EQ(turn.fresh, frame == 0);
        runs.push_back(turn.network_runs);
    }
    EXPECT_EQ(runs, (std::vector<bool>{true, false, false, true, false, false}));
    // Another layer keeps a state of its own; turning to portrait, or another quality, remakes.
    EXPECT_TRUE(take_segmentation_turn(states, {filter, 2}, s, 1920, 1080, 6).fresh);
    EXPECT_TRUE(take_segmentation_turn(states, {filter, 1}, s, 1080, 1920, 6).fresh);
    s.high_quality = true;
    SegmentationTurn remade = take_segmentation_turn(states, {filter, 1}, s, 1080, 1920, 7);
    EXPECT_TRUE(remade.fresh);
    EXPECT_TRUE(remade.network_runs);
    EXPECT_EQ(states.size(), 2u);

    // Swept with the other per-filter entries: gone filters and idle states go.
    LayerFilterCaches caches;
    caches.segmentation = states;
    caches.frame = 67;
    sweep_layer_filter_caches(caches, std::vector<Uuid>{filter});
    ASSERT_EQ(caches.segmentation.size(), 1u);
    EXPECT_EQ(caches.segmentation.begin()->first.second, 1u);  // used at 7; layer 2 at 6
    sweep_layer_filter_caches(caches, std::vector<Uuid>{});
    EXPECT_TRUE(caches.segmentation.empty());
}

}  // namespace
}  // namespace tandra::render
