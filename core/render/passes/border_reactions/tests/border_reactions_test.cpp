#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "render/passes/border_reactions/border_reactions.h"

namespace tandra::render {
namespace {

const Uuid layer{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};
const Uuid mic{{0xA}};
const Uuid music{{0xB}};

TEST(BorderReactions, TheSoundTargetAndTheSmoothingFollowTheirFormulas) {
    struct Target {
        std::optional<float> level;
        double threshold;
        double expected;
    };
    const Target targets[] = {
        {-6.0f, -7, 1},  // −6 − (−7) is below 1: divided by 1
        {-21.0f, -36, 0.5},
        {-40.0f, -36, 0},
        {std::nullopt, -36, 0},
        {std::numeric_limits<float>::infinity(), -36, 0},
        {std::numeric_limits<float>::quiet_NaN(), -36, 0},
    };
    for (const Target& t : targets) {
        EXPECT_DOUBLE_EQ(border_sound_target(t.level, t.threshold), t.expected)
            << (t.level ? *t.level : -999) << " over " << t.threshold;
    }
    EXPECT_EQ(border_smoothed_level(0.2, 0.9, 16, 0, 500), 0.9);  // attack 0 jumps
    EXPECT_NEAR(border_smoothed_level(1.0, 0.0, 500, 10, 500), std::exp(-1.0), 1e-12);
    EXPECT_EQ(border_smoothed_level(0.5, 0.5005, 1, 1000, 1000), 0.5005);  // within 0.001
    EXPECT_EQ(border_smoothed_level(0.5, 0.0, -100, 10, 10), 0.5);         // time never runs back

    EXPECT_DOUBLE_EQ(border_sound_width(10, 0.5, 8, 20, 0), 5);  // the base: width × floor
    EXPECT_DOUBLE_EQ(border_sound_width(10, 0.5, 8, 20, 1), 13);
    EXPECT_DOUBLE_EQ(border_sound_width(10, 0.5, 80, 20, 1), 20);  // capped
    EXPECT_DOUBLE_EQ(border_sound_width(10, 2, 0, 0, 1), 10);      // floor above 1 counts as 1
    EXPECT_DOUBLE_EQ(border_sound_width(10, -1, 5, 20, 1), 5);     // below 0 as 0
    EXPECT_DOUBLE_EQ(border_sound_width(10, 1, -5, 20, 1), 10);    // a negative amount adds nothing
    EXPECT_DOUBLE_EQ(border_sound_width(10, 1, 5, std::nan(""), 1), 10);  // no cap: the base
    EXPECT_DOUBLE_EQ(border_sound_width(10, 1, std::numeric_limits<double>::infinity(), 30, 0.5),
                     30);
}

TEST(BorderReactions, EachTickRebuildsTheTableAndSmoothsByTheRealElapsedTime) {
    std::map<Uuid, float> meters{{mic, -21.0f}};
    BorderPorts ports;
    ports.meter_db = [&](const Uuid& id) -> std::optional<float> {
        auto found = meters.find(id);
        return found != meters.end() ? std::optional(found->second) : std::nullopt;
    };
    ports.program_sources = {mic, music};
    BorderRow row;
    row.layer = layer;
    row.width = 10;
    row.sound = BorderSound{BorderSound::Follow::source, {mic}, 10, 100, 1, -36, 0, 500};
    BorderRow flat;
    flat.layer = Uuid{{0x77}};  // no sound, no glow, no tube: no entry
    flat.width = 4;
    BorderReactions state;
    run_border_reactions(state, {row, flat}, 10'000, ports);
    ASSERT_TRUE(state.reactions.contains(layer));
    EXPECT_FALSE(state.reactions.contains(flat.layer));
    // The first tick starts from 0 with no time passed: the base width.
    EXPECT_DOUBLE_EQ(*state.reactions.at(layer).sound_width, 10);
    run_border_reactions(state, {row, flat}, 10'016, ports);
    EXPECT_DOUBLE_EQ(*state.reactions.at(layer).sound_width, 15);  // attack 0: target 0.5 at once
    meters.clear();                                                // silence
    run_border_reactions(state, {row}, 12'016, ports);             // 2 s later
    EXPECT_NEAR(state.levels.at(layer).level, 0.5 * std::exp(-4.0), 1e-6);
    EXPECT_TRUE(any_border_level_above_zero(state));
    // Without a meter the border relaxes to its base; a border that stops following starts over.
    row.sound.reset();
    row.ambient = 0;
    run_border_reactions(state, {row}, 13'000, ports);
    EXPECT_TRUE(state.levels.empty());
    EXPECT_TRUE(state.reactions.empty());
    EXPECT_FALSE(any_border_level_above_zero(state));

    // "program" follows the loudest usable source; a NaN never beats a number.
    meters = {{mic, std::numeric_limits<float>::quiet_NaN()}, {music, -21.0f}};
    BorderRow program = row;
    program.sound = BorderSound{BorderSound::Follow::program, {}, 10, 100, 1, -36, 0, 0};
    run_border_reactions(state, {program}, 14'000, ports);
    run_border_reactions(state, {program}, 14'016, ports);
    EXPECT_DOUBLE_EQ(*state.reactions.at(layer).sound_width, 15);
}

TEST(BorderReactions, ATubeKeepsTheClockDrawingWhileItsIgnitionRunsAndGlowsAreScaled) {
    BorderPorts ports;
    ports.flash_start = [](const Uuid&) { return std::optional<int64_t>(9000); };
    std::vector<std::pair<uint64_t, int64_t>> asked;
    bool running = true;
    ports.flicker_running = [&](uint64_t seed, int64_t elapsed) {
        asked.emplace_back(seed, elapsed);
        return running;
    };
    ports.ambient = [](const std::optional<Uuid>& from,
                       const Uuid&) -> std::optional<AmbientAnswer> {
        if (!from) {
            return std::nullopt;
        }
        return AmbientAnswer{{0.1f, 0.2f, 0.3f}, 0.8f};
    };
    BorderRow tube;
    tube.layer = layer;
    tube.tube = true;
    tube.flicker_on = true;
    tube.ambient = 2;
    tube.ambient_from = music;
    BorderReactions state;
    run_border_reactions(state, {tube}, 10'000, ports);
    EXPECT_EQ(state.reactions.at(layer).lit_since, 9000);
    EXPECT_EQ(state.flicker_until, 10'200);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].second, 1000);
    EXPECT_EQ(asked[0].first, border_flicker_seed(layer));
    EXPECT_EQ(state.reactions.at(layer).glow, (BorderGlow{{0.1f, 0.2f, 0.3f}, 1.0f}));

    running = false;
    run_border_reactions(state, {tube}, 11'000, ports);
    EXPECT_EQ(state.flicker_until, std::numeric_limits<int64_t>::min());
    tube.ambient_from.reset();  // nothing usable: no glow this tick
    run_border_reactions(state, {tube}, 11'016, ports);
    EXPECT_FALSE(state.reactions.at(layer).glow);
}

TEST(BorderReactions, TheFlickerSeedMixesBothHalvesOfTheId) {
    // The SplitMix64 finalizer over the two big-endian words, worked out by hand for id 0.
    auto mix = [](uint64_t z) {
        z ^= z >> 30;
        z *= 0xBF58476D1CE4E5B9ULL;
        z ^= z >> 27;
        z *= 0x94D049BB133111EBULL;
        z ^= z >> 31;
        return z;
    };
    const uint64_t golden = 0x9E3779B97F4A7C15ULL;
    EXPECT_EQ(border_flicker_seed(Uuid{}), mix((0 ^ mix(0 + golden)) + golden));
    const uint64_t a = 0x0102030405060708ULL, b = 0x090A0B0C0D0E0F10ULL;
    EXPECT_EQ(border_flicker_seed(layer), mix((b ^ mix(a + golden)) + golden));
    EXPECT_NE(border_flicker_seed(layer), border_flicker_seed(Uuid{}));
}

}  // namespace
}  // namespace tandra::render
