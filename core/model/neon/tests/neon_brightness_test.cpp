// The brightness of a neon sign's parts over time: shimmer, stutters, ignites and power downs.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "model/neon/neon_brightness.h"

namespace tandra {
namespace {

// Inside a test body `Run` names the fixture's own member function.
using NeonRun = Run;

constexpr uint64_t seed7 = 0x59539a87a5dcbed1;
constexpr int64_t t0 = 1700000000000;

// The stutter of slot 1888888888 for seed7: it dips part pick mod 4 = 0.
constexpr int64_t stutter_start = 1699999999369;
constexpr int64_t stutter_end = 1699999999480;
constexpr float stutter_depth = 0.4047732651233673f;

NeonRun run(NeonOp op, int64_t at, uint32_t ms, bool from_lit = false) {
    NeonRun r;
    r.op = op;
    r.at_ms = at;
    r.ms = ms;
    r.from_lit = from_lit;
    return r;
}

NeonSettings steady() {
    NeonSettings s;
    s.flicker = 0;
    return s;
}

std::vector<float> levels_at(const NeonSettings& s, size_t n, int64_t now,
                             const std::vector<NeonRun>& runs = {},
                             const std::vector<Burst>& bursts = {}) {
    const std::vector<PartColor> colors(n);
    return neon_part_levels(s, seed7, n, runs, bursts, colors, now);
}

std::vector<uint32_t> bits(const std::vector<float>& levels) {
    std::vector<uint32_t> out;
    for (float l : levels) {
        out.push_back(std::bit_cast<uint32_t>(l));
    }
    return out;
}

TEST(NeonLevels, AnEmptySignHasNoLevels) {
    EXPECT_TRUE(levels_at(NeonSettings{}, 0, stutter_start + 40).empty());
    EXPECT_TRUE(levels_at(NeonSettings{}, 0, t0 + 100, {run(NeonOp::ignite, t0, 2050)}).empty());
    const NeonFrame frame = neon_frame_state(NeonSettings{}, seed7, 0, {}, {}, {}, t0, 1, 1);
    EXPECT_TRUE(frame.colors.empty());
    EXPECT_TRUE(frame.levels.empty());
}

TEST(NeonLevels, ACalmSignWithoutRunsIsFullyLit) {
    NeonSettings s = steady();
    s.stutter = 0;
    for (int64_t t = t0; t < t0 + 60000; t += 333) {
        EXPECT_EQ(levels_at(s, 6, t), std::vector<float>(6, 1.0f)) << t;
    }
}

TEST(NeonLevels, AFinishedPowerDownLeavesTheSignOut) {
    NeonSettings s;
    s.flicker = 1;
    s.stutter = 1;
    const std::vector<NeonRun> out = {run(NeonOp::power_down, t0, 2400)};
    EXPECT_EQ(levels_at(s, 3, t0 + 2400, out), std::vector<float>(3, 0.0f));
    EXPECT_EQ(levels_at(s, 3, t0 + 86400000, out), std::vector<float>(3, 0.0f));
    // A later ignite keeps each part dark until its own start.
    const std::vector<NeonRun> relit = {out[0], run(NeonOp::ignite, t0 + 5000, 1600)};
    EXPECT_EQ(levels_at(s, 3, t0 + 5000, relit), std::vector<float>(3, 0.0f));
}

TEST(NeonLevels, ShimmerDimsByAtMostNinePercent) {
    EXPECT_EQ(std::bit_cast<uint32_t>(shimmer(0.35, seed7, 3, 1700000000123, 1.0)), 0x3f7b31c2u);
    EXPECT_EQ(std::bit_cast<uint32_t>(shimmer(0.35, seed7, 3, -1234567, 1.0)), 0x3f7ed1c9u);
    EXPECT_EQ(shimmer(0, seed7, 3, t0, 1.0), 1.0f);
    EXPECT_EQ(shimmer(1, seed7, 3, t0, 0.0), 1.0f);
    for (int64_t t = t0; t < t0 + 20000; t += 37) {
        for (uint64_t part = 0; part < 4; ++part) {
            const float level = shimmer(1, seed7, part, t, 1.0);
            EXPECT_GE(level, 0.91f);
            EXPECT_LE(level, 1.0f);
        }
    }
}

TEST(NeonLevels, ReddishPartsFlickerLess) {
    EXPECT_EQ(red_factor({*parse_hex_color("#ff2a3a"), 1}), 1.0f);
    EXPECT_EQ(red_factor({*parse_hex_color("#39ff6a"), 1}), 0.0f);
    EXPECT_EQ(std::bit_cast<uint32_t>(red_factor({*parse_hex_color("#ff7878"), 1})), 0x3e36d57eu);
    EXPECT_EQ(red_factor({*parse_hex_color("#ff7878"), 0.9f}), 0.0f);
    EXPECT_EQ(red_factor({{1, 0, 0}, 0}), 0.0f);
    EXPECT_EQ(red_factor({{0, 0, 0}, 1}), 0.0f);
    // The same seed and time, a red part and a green one: the red one dims less.
    NeonSettings s;
    s.flicker = 1;
    s.stutter = 0;
    const std::vector<PartColor> colors = {{{1, 0, 0}, 1}, {{0, 1, 0}, 1}};
    const std::vector<PartColor> greens = {colors[1], colors[1]};
    float red_dip = 0;
    float green_dip = 0;
    for (int64_t t = t0; t < t0 + 10000; t += 50) {
        const std::vector<float> levels = neon_part_levels(s, seed7, 2, {}, {}, colors, t);
        red_dip = std::max(red_dip, 1 - levels[0]);
        const std::vector<float> green = neon_part_levels(s, seed7, 2, {}, {}, greens, t);
        green_dip = std::max(green_dip, 1 - green[0]);
    }
    EXPECT_LT(red_dip, green_dip);
}

TEST(NeonLevels, AStutterDipsItsPartOnceItHasStarted) {
    const NeonSettings s = steady();
    EXPECT_EQ(levels_at(s, 4, stutter_start - 1), std::vector<float>(4, 1.0f));
    std::vector<float> dipped(4, 1.0f);
    dipped[0] = 1.0f - stutter_depth;
    EXPECT_EQ(levels_at(s, 4, stutter_start + 40), dipped);
    EXPECT_EQ(levels_at(s, 4, stutter_end), std::vector<float>(4, 1.0f));
}

TEST(NeonLevels, AStutterKeepsASecondClearOfRunsAndBursts) {
    const NeonSettings s = steady();
    const int64_t now = stutter_start + 40;
    const std::vector<float> calm(4, 1.0f);
    EXPECT_EQ(levels_at(s, 4, now, {run(NeonOp::ignite, stutter_end + 999, 1600)}), calm);
    EXPECT_EQ(levels_at(s, 4, now, {run(NeonOp::ignite, stutter_start - 3049, 2050)}), calm);
    EXPECT_EQ(levels_at(s, 4, now, {}, {Burst{stutter_start - 1999, 1000, 1, std::nullopt}}), calm);
    EXPECT_EQ(levels_at(s, 4, now, {}, {Burst{stutter_end + 999, 1000, 1, std::nullopt}}), calm);
    EXPECT_NE(levels_at(s, 4, now, {run(NeonOp::ignite, stutter_end + 1000, 1600)}), calm);
    EXPECT_NE(levels_at(s, 4, now, {run(NeonOp::ignite, stutter_start - 3050, 2050)}), calm);
}

TEST(NeonLevels, ALitSignNeverDropsBelowFourTenths) {
    NeonSettings s;
    s.flicker = 1;
    s.stutter = 1;
    for (int64_t t = t0; t < t0 + 30000; t += 7) {
        for (float level : levels_at(s, 3, t)) {
            ASSERT_GE(level, 0.4f) << t;
            ASSERT_LE(level, 1.0f) << t;
        }
    }
}

TEST(NeonLevels, AFrameDependsOnlyOnItsTimeNotOnTheFramesBefore) {
    NeonSettings s;
    s.flicker = 1;
    s.stutter = 1;
    s.colors = ColorMode::light_ups;
    s.light_ups = 1;
    const std::vector<NeonRun> runs = {run(NeonOp::ignite, t0 + 9000, 2050, true)};
    const std::vector<Burst> bursts = {Burst{t0 + 14000, 2000, 3, std::nullopt}};
    std::vector<NeonFrame> fast;
    std::vector<NeonFrame> slow;
    for (int64_t t = t0; t < t0 + 20000; t += 16) {
        if ((t - t0) % 112 == 0) {
            fast.push_back(neon_frame_state(s, seed7, 5, runs, bursts, {}, t, 1, 1));
        }
    }
    // The same moments, visited backwards and far apart.
    for (int64_t k = 178; k >= 0; --k) {
        slow.insert(slow.begin(),
                    neon_frame_state(s, seed7, 5, runs, bursts, {}, t0 + 112 * k, 1, 1));
    }
    ASSERT_EQ(fast.size(), slow.size());
    for (size_t i = 0; i < fast.size(); ++i) {
        EXPECT_EQ(fast[i].colors, slow[i].colors) << i;
        EXPECT_EQ(fast[i].levels, slow[i].levels) << i;
    }
}

TEST(NeonIgnite, PartsStrikeOneByOneAfterTheDarkBeat) {
    const std::vector<NeonRun> runs = {run(NeonOp::ignite, t0, 2050, true)};
    const NeonSettings s = steady();
    struct Case {
        int64_t after;
        std::vector<uint32_t> expected;
    };
    const uint32_t one = 0x3f800000;
    const std::vector<Case> cases = {
        {0, {0, 0, 0, 0}},
        {100, {0, 0, 0, 0}},
        {449, {0, 0, 0, 0}},
        {500, {0x3f2f738f, 0, 0, 0}},
        {700, {0x3f0d16ea, 0, 0, 0}},
        {900, {one, 0x3f27647d, 0, 0}},
        {1400, {one, one, 0x3f6ded47, 0}},
        {1800, {one, one, one, one}},
        {2049, {one, one, one, one}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bits(levels_at(s, 4, t0 + c.after, runs)), c.expected) << c.after;
    }
}

TEST(NeonIgnite, AOnePartSignStrikesAfterTheBeatForAtMost560Ms) {
    const std::vector<NeonRun> runs = {run(NeonOp::ignite, t0, 2050, true)};
    const NeonSettings s = steady();
    EXPECT_EQ(levels_at(s, 1, t0 + 450, runs), std::vector<float>{0.0f});
    EXPECT_GT(levels_at(s, 1, t0 + 460, runs)[0], 0.0f);
    EXPECT_EQ(levels_at(s, 1, t0 + 450 + 560, runs), std::vector<float>{1.0f});
    // Without the beat, a short run lights its part over all of it.
    const std::vector<NeonRun> short_run = {run(NeonOp::ignite, t0, 150)};
    EXPECT_GT(levels_at(s, 1, t0 + 1, short_run)[0], 0.0f);
    EXPECT_LT(levels_at(s, 1, t0 + 1, short_run)[0], 1.0f);
}

TEST(NeonPowerDown, PartsGoOutInOrderAndTheLastLingers) {
    const std::vector<NeonRun> runs = {run(NeonOp::power_down, t0, 2400)};
    const NeonSettings s = steady();
    struct Case {
        int64_t after;
        std::vector<uint32_t> expected;
    };
    const uint32_t one = 0x3f800000;
    const std::vector<Case> cases = {
        {10, {one, one, one, one, one}},
        {300, {0x3f390067, one, one, one, one}},
        {700, {0, 0x3f47c400, one, one, one}},
        {1200, {0, 0, one, one, one}},
        {1700, {0, 0, 0, 0x3d557596, one}},
        {2100, {0, 0, 0, 0, 0x3ead3b2e}},
        {2399, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bits(levels_at(s, 5, t0 + c.after, runs)), c.expected) << c.after;
    }
    // A one-part sign ends a millisecond before the run does.
    EXPECT_GT(levels_at(s, 1, t0 + 2397, runs)[0], 0.0f);
    EXPECT_EQ(levels_at(s, 1, t0 + 2399, runs)[0], 0.0f);
}

TEST(NeonPowerDown, RandomOrderChangesBetweenRunsButNotBetweenViews) {
    NeonSettings s = steady();
    s.random_order = true;
    // The time each part goes out, for a run starting at `at`.
    const auto out_times = [&](int64_t at) {
        const std::vector<NeonRun> runs = {run(NeonOp::power_down, at, 2400)};
        std::vector<int64_t> out(8, -1);
        for (int64_t d = 0; d <= 2400; d += 5) {
            const std::vector<float> levels = levels_at(s, 8, at + d, runs);
            for (size_t j = 0; j < 8; ++j) {
                if (out[j] < 0 && levels[j] == 0.0f) {
                    out[j] = d;
                }
            }
        }
        return out;
    };
    const std::vector<int64_t> first = out_times(t0);
    EXPECT_EQ(out_times(t0), first);
    EXPECT_NE(out_times(t0 + 60000), first);
}

TEST(NeonIgniteGaps, RiseFromZeroToOneInRandomSteps) {
    EXPECT_EQ(ignite_gaps(seed7, 3),
              (std::vector<double>{0.0, 0.5638888985024166, 0.8758160304671971, 1.0}));
    EXPECT_EQ(ignite_gaps(seed7, 0), std::vector<double>{0.0});
}

}  // namespace
}  // namespace tandra
