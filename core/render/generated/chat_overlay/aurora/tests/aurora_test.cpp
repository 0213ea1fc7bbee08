#include <gtest/gtest.h>

#include <cstring>

#include "render/generated/chat_overlay/aurora/aurora_points.h"
#include "render/generated/chat_overlay/aurora/aurora_settings.h"
#include "render/generated/chat_overlay/aurora/aurora_state.h"

namespace tandra::chat_overlay {
namespace {

PropertyBag bag_with(std::string key, Value value) {
    PropertyBag bag;
    bag.values.emplace(std::move(key), std::move(value));
    return bag;
}

float float_at(const AuroraParams& block, size_t offset) {
    float v = 0;
    std::memcpy(&v, block.data() + offset, 4);
    return v;
}

TEST(AuroraSettings, NumbersWordsAndPalettes) {
    for (auto [v, points] : {std::pair{2.5, 4u}, std::pair{16.5, 16u}, std::pair{9.5, 10u}}) {
        EXPECT_EQ(read_aurora_settings(bag_with("points", Value(v))).points, points);
    }
    EXPECT_EQ(read_aurora_settings(bag_with("edges", Value(PropertyText{"Top"}))).edges,
              AuroraEdges::bottom);
    EXPECT_EQ(read_aurora_settings(bag_with("edges", Value(PropertyEnum{"all"}))).edges,
              AuroraEdges::all);
    EXPECT_EQ(read_aurora_settings(bag_with("mix", Value(PropertyText{"most_active"}))).mix,
              AuroraMix::most_active);
    EXPECT_FLOAT_EQ(read_aurora_settings(bag_with("reach", Value(0.0))).reach, 0.05f);
    EXPECT_FLOAT_EQ(read_aurora_settings(bag_with("intensity", Value(std::nan("")))).intensity,
                    0.85f);
    std::vector<AuroraRgb> defaults = aurora_palette(PropertyBag{});
    ASSERT_EQ(defaults.size(), 4u);
    EXPECT_EQ(aurora_palette(bag_with("palette", Value(PropertyText{"#ff0000,#nothex"}))),
              defaults);
    std::vector<AuroraRgb> two = aurora_palette(
        bag_with("palette", Value(PropertyOpaque{json::Array{json::Value("#ff0000"), json::Value(3),
                                                             json::Value("#0000ffzz")}})));
    EXPECT_EQ(two, (std::vector<AuroraRgb>{{1, 0, 0}, {0, 0, 1}}));
    EXPECT_EQ(parse_palette_color("#12345"), std::nullopt);
    EXPECT_EQ(parse_palette_color("#1234567"), std::nullopt);
    EXPECT_EQ(parse_palette_color("12345678"), std::nullopt);
    EXPECT_EQ(parse_palette_color("#123456\xC3\xA9"), std::nullopt);
}

TEST(AuroraSettings, TheSoundsToReactToComeFromTheListOrTheOneSource) {
    const std::string id = "0190d5a4-0000-7000-8000-000000000007";
    const Uuid source = *parse_uuid_opt(id);
    PropertyBag both = bag_with("audio_list", Value(PropertyText{" stream_mix," + id + "," + id}));
    both.values.emplace(
        "audio", Value(PropertyNodeRef{*parse_uuid_opt("0190d5a4-0000-7000-8000-000000000008")}));
    EXPECT_EQ(read_aurora_settings(both).audio,
              (std::vector<AudioSourceRef>{{1, Uuid{}}, {0, source}}));
    // An empty list decides: the one source of "audio" is not taken.
    PropertyBag empty = bag_with("audio_list", Value(PropertyText{""}));
    empty.values.emplace("audio", Value(PropertyNodeRef{source}));
    EXPECT_TRUE(read_aurora_settings(empty).audio.empty());
    EXPECT_EQ(read_aurora_settings(bag_with("audio", Value(PropertyNodeRef{source}))).audio,
              (std::vector<AudioSourceRef>{{0, source}}));
}

TEST(AuroraSettings, Questions) {
    Source aurora;
    aurora.type_id = "tandra.aurora";
    EXPECT_TRUE(aurora_is_animated(aurora));
    aurora.props = bag_with("drift", Value(0.0));
    EXPECT_FALSE(aurora_is_animated(aurora));
    Source other;
    other.type_id = "tandra.color";
    EXPECT_FALSE(aurora_is_animated(other));
    Source reacting;
    reacting.type_id = "tandra.aurora";
    reacting.props.values.emplace("react", Value(true));
    EXPECT_FALSE(aurora_needs_audio(reacting));
    Uuid id = *parse_uuid_opt("0192f3a0-7a5e-7000-8000-7472616e7369");
    reacting.props.values.emplace("audio", Value(PropertyNodeRef{id}));
    EXPECT_TRUE(aurora_needs_audio(reacting));
}

TEST(AuroraPoints, AllEdgesAtSixteenByNine) {
    std::vector<AuroraPoint> points = layout_aurora_points(AuroraEdges::all, 8, 16.0f / 9.0f);
    ASSERT_EQ(points.size(), 26u);
    int per_side[4] = {};
    for (const AuroraPoint& p : points) {
        ++per_side[p.side];
    }
    EXPECT_EQ(per_side[0], 8);
    EXPECT_EQ(per_side[1], 5);
    EXPECT_EQ(per_side[2], 8);
    EXPECT_EQ(per_side[3], 5);
    EXPECT_EQ(points[8].side, 1);  // numbered top first, then right
    EXPECT_EQ(points[25].lane, 25u % 3);
    std::vector<AuroraPoint> bottom = layout_aurora_points(AuroraEdges::bottom, 8, 1);
    EXPECT_FLOAT_EQ(bottom[0].run, bottom[0].along);
    EXPECT_FLOAT_EQ(bottom[0].y, 1);
}

TEST(AuroraParams, LayoutOfTheBlock) {
    AuroraSettings s;
    s.edges = AuroraEdges::all;
    s.points = 16;
    std::vector<AuroraPoint> points = layout_aurora_points(s.edges, s.points, 1);
    ASSERT_EQ(points.size(), 64u);  // the block is exactly full
    std::vector<std::array<float, 4>> colours{{0.5f, 0.25f, 1, 1}};
    AuroraParams block = build_aurora_params(s, points, colours, 0, 1000, 1000);
    EXPECT_FLOAT_EQ(float_at(block, 0), 64);
    EXPECT_FLOAT_EQ(float_at(block, 4), 1);
    EXPECT_FLOAT_EQ(float_at(block, 24), 5);            // ceil(4.7988)
    EXPECT_FLOAT_EQ(float_at(block, 32 + 16 * 1), 16);  // the right side starts at 16
    EXPECT_FLOAT_EQ(float_at(block, 32 + 16 * 1 + 4), 16);
    EXPECT_FLOAT_EQ(float_at(block, 96), 0.5f);
    EXPECT_FLOAT_EQ(float_at(block, 96 + 16 + 12), 0);  // no colour given: (1, 1, 1, 0)
    EXPECT_FLOAT_EQ(float_at(block, 96 + 16), 1);
    EXPECT_EQ(build_aurora_params(s, points, colours, 600, 1000, 1000), block);
    EXPECT_EQ(hash_aurora_params(block),
              hash_aurora_params(build_aurora_params(s, points, colours, 600, 1000, 1000)));
    EXPECT_NE(hash_aurora_params(block),
              hash_aurora_params(build_aurora_params(s, points, colours, 12, 1000, 1000)));
}

TEST(AuroraState, ColourFadesFollowTheEase) {
    std::vector<PointColorState> states;
    std::vector<AuroraRgba> red{{1, 0, 0, 1}};
    std::vector<AuroraRgba> blue{{0, 0, 1, 1}};
    update_point_colours(states, 1, std::span<const AuroraRgba>(red), 2, 0);
    EXPECT_EQ(states[0].shown, (AuroraRgba{1, 0, 0, 0}));  // jumps in colour, fades in alpha
    update_point_colours(states, 1, std::span<const AuroraRgba>(red), 2, 20000);
    EXPECT_EQ(states[0].shown, red[0]);
    update_point_colours(states, 1, std::span<const AuroraRgba>(blue), 2, 22000);
    EXPECT_NEAR(states[0].shown[2], 1 - std::exp(-3.0), 1e-5);  // 95 % of the way in 2 s
    update_point_colours(states, 1, std::nullopt, 2, 24000);
    EXPECT_NEAR(states[0].shown[2], 1 - std::exp(-3.0), 1e-5);  // no targets: kept
}

TEST(AuroraState, ReactAndClockStepAtMostOneSecond) {
    AuroraReact react;
    smooth_react(react, true, 1, 1, 0);
    EXPECT_EQ(react.level, 0);
    smooth_react(react, false, 1, 1, 5000);
    EXPECT_EQ(react.level, 1);  // 1000 ms at a 60 ms rise is within 0.001
    smooth_react(react, false, 0, 0, 5450);
    EXPECT_NEAR(react.level, std::exp(-1.0), 1e-5);

    AuroraSettings s;
    s.drift = 0.4f;
    AuroraClock clock;
    advance_clock(clock, true, s, std::nullopt, 1000);
    advance_clock(clock, false, s, std::nullopt, 6000);
    EXPECT_NEAR(clock.seconds, 1.0, 1e-6);  // 0.4 x 2.5 x 1 s, not 5 s
}

TEST(AuroraState, MostActiveSwitchesAfterHoldingAhead) {
    Uuid a = *parse_uuid_opt("0192f3a0-7a5e-7000-8000-000000000001");
    Uuid b = *parse_uuid_opt("0192f3a0-7a5e-7000-8000-000000000002");
    std::vector<Uuid> followed{a, b};
    bool has[2] = {true, true};
    MostActiveState state;
    std::vector<float> levels{0.5f, 0.1f};
    EXPECT_EQ(choose_most_active(state, followed, has, levels, 0), 0u);
    levels = {0.1f, 0.5f};
    EXPECT_EQ(choose_most_active(state, followed, has, levels, 100), 0u);
    EXPECT_EQ(choose_most_active(state, followed, has, levels, 1000), 0u);
    levels = {0.1f, 0.12f};  // one frame below: the wait restarts
    EXPECT_EQ(choose_most_active(state, followed, has, levels, 1100), 0u);
    levels = {0.1f, 0.5f};
    EXPECT_EQ(choose_most_active(state, followed, has, levels, 1200), 0u);
    EXPECT_EQ(choose_most_active(state, followed, has, levels, 2400), 1u);
}

TEST(AuroraState, WeightsGridsAndBlocks) {
    std::vector<AuroraRect> rects{{0, 0, 1, 1}, {2, 0, 3, 1}};
    std::vector<double> w = position_weights(0.5, 0.5, rects, 0.01, true);
    EXPECT_NEAR(w[0] + w[1], 1, 1e-12);
    EXPECT_GT(w[0], 0.99);
    std::vector<AuroraRgba> grid(64, AuroraRgba{0, 0, 0, 1});
    grid[7] = {1, 1, 1, 1};
    EXPECT_FLOAT_EQ(sample_color_grid(grid, 1, 0)[0], 1);
    EXPECT_EQ(sample_color_grid(std::vector<AuroraRgba>(10), 0.5f, 0.5f), (AuroraRgba{}));

    AuroraState state;
    Uuid id{};
    AuroraSettings s;
    auto blocks = aurora_param_blocks(state, id, s, 1920, 1080);
    EXPECT_EQ(blocks[0], blocks[1]);  // no clock yet
    state.clocks[id] = {123, 0};
    blocks = aurora_param_blocks(state, id, s, 1920, 1080);
    EXPECT_NE(blocks[0], blocks[1]);
    EXPECT_FALSE(aurora_fading(state));
    state.react[id] = {0.2f, 0, 0};
    EXPECT_TRUE(aurora_fading(state));
}

}  // namespace
}  // namespace tandra::chat_overlay
