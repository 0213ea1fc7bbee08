#include <gtest/gtest.h>

#include <vector>

#include "render/generated/chat_overlay/services/effect_formulas.h"
#include "render/generated/chat_overlay/services/priority_policy.h"
#include "render/generated/chat_overlay/services/text_outline.h"

namespace tandra::chat_overlay {
namespace {

PropertyBag outline(Value width, Rgba color) {
    PropertyBag bag;
    bag.values.emplace("outline_width", std::move(width));
    bag.values.emplace("outline_color", Value(color));
    return bag;
}

TEST(TextOutline, WidthScaledHeldAndFloatOnly) {
    Rgba opaque{1, 0, 0, 1};
    EXPECT_EQ(text_outline(outline(Value(2.0), opaque), 1.5),
              (TextOutline{3.0f, {255, 0, 0, 255}}));
    EXPECT_EQ(text_outline(outline(Value(1000.0), opaque), 1)->width, 255.0f);
    EXPECT_EQ(text_outline(outline(Value(-2.0), opaque), 1), std::nullopt);
    EXPECT_EQ(text_outline(outline(Value(0.04), opaque), 1), std::nullopt);
    EXPECT_TRUE(text_outline(outline(Value(0.05), opaque), 1));
    EXPECT_EQ(text_outline(outline(Value(int64_t{2}), opaque), 1), std::nullopt);
    EXPECT_EQ(text_outline(outline(Value(2.0), Rgba{1, 1, 1, 0.0019f}), 1), std::nullopt);
    PropertyBag bg;
    bg.values.emplace("background", Value(Rgba{2, -1, 0.5f, 1}));
    EXPECT_EQ(text_background(bg), (Rgba8{255, 0, 128, 255}));
    bg.values.insert_or_assign("background", Value(Rgba{1, 1, 1, 0.001f}));
    EXPECT_EQ(text_background(bg), std::nullopt);
}

TEST(EffectFormulas, WheelsLevelsAndMixes) {
    ColourWheel zero{0, 0, 0, 0};
    ColourWheel ones{1, 1, 1, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(wheel_lift_factor(zero, i), 1);
        EXPECT_FLOAT_EQ(wheel_gamma_exponent(zero, i), 1);
        EXPECT_FLOAT_EQ(wheel_offset_term(zero, i), 0);
        EXPECT_FLOAT_EQ(wheel_gain_factor(ones, i), 1);
    }
    EXPECT_FLOAT_EQ(wheel_gamma_exponent({-0.5, 0, 0, 0}, 0), 1.5f);
    EXPECT_FLOAT_EQ(wheel_gamma_exponent({1, 0, 0, 0}, 0), 0.5f);
    std::vector<float> levels{-90, -30, 6};
    EXPECT_FLOAT_EQ(visualizer_band_level(levels, 0), 0);
    EXPECT_FLOAT_EQ(visualizer_band_level(levels, 1), 0.5f);
    EXPECT_FLOAT_EQ(visualizer_band_level(levels, 2), 1);
    std::array<double, 4> a{1, 2, 3, 4}, b{5, 6, 7, 8};
    EXPECT_EQ(transition_value_mix(a, b, 0, 2), 3);
    EXPECT_DOUBLE_EQ(transition_value_mix(a, b, 1, 2), 7);
    EXPECT_DOUBLE_EQ(transition_value_mix(a, b, 2, 0), 9);
    EXPECT_DOUBLE_EQ(capped_percentage(1000, 0.01), 4);
    EXPECT_TRUE(std::signbit(ambient_channel_mean({}, 1, 0)));
    EXPECT_EQ(fixed_point_position(0, 1, 0, 1), static_cast<int32_t>(0u - 32768u));
}

TEST(PriorityMode, WordsInAnyLetterCase) {
    EXPECT_EQ(parse_priority_mode("STREAM-FIRST"), PriorityMode::stream_first);
    EXPECT_EQ(parse_priority_mode("ReAlTiMe"), PriorityMode::stream_first);
    EXPECT_EQ(parse_priority_mode("Auto"), PriorityMode::stream_first);
    EXPECT_EQ(parse_priority_mode("0"), PriorityMode::windows_decides);
    EXPECT_EQ(parse_priority_mode("high"), PriorityMode::balanced);
    EXPECT_EQ(parse_priority_mode(" high"), std::nullopt);
    EXPECT_EQ(parse_priority_mode(""), std::nullopt);
}

using std::chrono::seconds;
const FrameStarvation starved{8.0, std::nullopt, 16.0};
const FrameStarvation calm{1.0, 0.0, 16.0};

TEST(OnAirTick, BalancedMovesUpWhenStarvedAndBackWhenCalm) {
    PriorityState s;
    EXPECT_EQ(on_air_tick(s, true, calm, seconds(1)), "on air");
    EXPECT_EQ(on_air_tick(s, true, starved, seconds(1)), std::nullopt);
    EXPECT_EQ(on_air_tick(s, true, starved, seconds(1)), "starved on air");
    EXPECT_EQ(priority_tier(s), 2);
    ASSERT_TRUE(s.note);
    EXPECT_EQ(*s.note,
              "on air, for 2 s Studio's frames waited 8.0 ms each on the graphics card (more "
              "than 4.0 ms, a quarter of a frame): something else is filling the card, and high "
              "wasn't enough. Balanced asks for realtime while it lasts");
    EXPECT_EQ(on_air_tick(s, true, calm, seconds(119)), std::nullopt);
    EXPECT_EQ(on_air_tick(s, true, calm, seconds(1)),
              "not starved for 120 s at realtime: trying high");
    // Relapses double the wait: 240, 480, 960, then 1800 at most.
    for (long long expected : {240, 480, 960, 1800, 1800}) {
        std::optional<std::string> m = on_air_tick(s, true, starved, seconds(0));
        ASSERT_TRUE(m);
        EXPECT_NE(m->find("high tried again after " + std::to_string(expected) + " s"),
                  std::string::npos)
            << *m;
        on_air_tick(s, true, calm, s.retry_high_after);
    }
}

TEST(OnAirTick, DropsAloneAndTheNextPeriodStartingAtRealtime) {
    PriorityState s;
    on_air_tick(s, true, calm, seconds(1));
    FrameStarvation dropping{std::nullopt, 0.5, 0.0};
    on_air_tick(s, true, dropping, seconds(3));
    EXPECT_EQ(priority_tier(s), 2);
    EXPECT_EQ(on_air_tick(s, false, calm, seconds(1)), "off air");
    on_air_tick(s, false, calm, seconds(20 * 60));
    EXPECT_EQ(on_air_tick(s, true, calm, seconds(1)),
              "on air, starting at realtime (it was needed the last time on air)");
    EXPECT_EQ(priority_tier(s), 2);

    PriorityState t = s;
    on_air_tick(t, false, calm, seconds(1));
    on_air_tick(t, false, calm, seconds(31 * 60));
    EXPECT_EQ(on_air_tick(t, true, calm, seconds(1)), "on air");

    FrameStarvation no_interval{8.0, std::nullopt, 0.0};
    PriorityState u;
    on_air_tick(u, true, calm, seconds(1));
    on_air_tick(u, true, no_interval, seconds(5));
    EXPECT_EQ(priority_tier(u), 1);

    PriorityState v;
    v.mode = PriorityMode::stream_first;
    EXPECT_EQ(on_air_tick(v, true, starved, seconds(5)), std::nullopt);
    EXPECT_TRUE(v.on_air);
}

}  // namespace
}  // namespace tandra::chat_overlay

namespace tandra::chat_overlay {
namespace {

TEST(PriorityTexts, AnswersStatusAndModes) {
    std::vector<std::string> refusals{"realtime refused: " + refusal_reason(0xC0000061u)};
    EXPECT_EQ(priorities_answer(gpu_class_name(4), refusals, "normal"),
              "scheduling class high (realtime refused: needs administrator), CPU normal");
    EXPECT_EQ(priorities_answer("normal", {}, "above normal"),
              "scheduling class normal, CPU above normal");
    EXPECT_EQ(refusal_reason(0xC0000022u), "access denied");
    EXPECT_EQ(refusal_reason(0x8000abcdu), "0x8000ABCD");
    EXPECT_EQ(gpu_class_name(std::nullopt), "unknown");
    EXPECT_EQ(gpu_class_name(6), "unknown");
    EXPECT_EQ(priority_status("high", "normal", "normal"), "gpu high, queue normal, cpu normal");
    PriorityState s;
    s.on_air = true;
    s.at_realtime = true;
    s.env_mode = PriorityMode::balanced;
    EXPECT_EQ(priority_mode_text(s), "balanced, on air, starved: realtime (TANDRA_GPU_PRIORITY)");
}

}  // namespace
}  // namespace tandra::chat_overlay

namespace tandra::chat_overlay {
namespace {

TEST(EffectFormulas, PointMappings) {
    EXPECT_EQ(affine_point({2, 0}, {0, 3}, {1, 1}, 1, 1), (std::pair<double, double>{3, 4}));
    EXPECT_EQ(scaled_point(1, 0.5, 2, 100, 50), (std::pair<double, double>{50, 25}));
    ParallelogramMap m;
    m.p0 = {0, 0};
    m.p1 = {10, 0};
    m.p3 = {2, 5};
    EXPECT_EQ(point_onto_parallelogram(m, 1, 1), (std::pair<double, double>{12, 5}));
    EXPECT_EQ(point_to_clip_space(0.5, 0.25, 1), (std::pair<float, float>{0, 0.5f}));
    EXPECT_FLOAT_EQ(clamp_to_unit(1.5f), 1);
    EXPECT_FLOAT_EQ(approach(0, 10, 0.25f), 2.5f);
    EXPECT_DOUBLE_EQ(unit_from_ten_thousandths(5000), 0.5);
}

}  // namespace
}  // namespace tandra::chat_overlay
