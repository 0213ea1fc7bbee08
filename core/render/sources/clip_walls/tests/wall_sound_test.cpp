#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "render/sources/clip_walls/wall_sound.h"

namespace tandra::render::clip_walls {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(ClipWallSound, TheGainReachesOneExactly500msAfterTheFocus) {
    struct Case {
        int64_t focus_at;
        int64_t now;
        float gain;
    };
    const Case cases[] = {
        {0, 123456, 1.0f},  // a focus time of 0 plays at full gain at once
        {1000, 1000, 0.0f},
        {1000, 1100, 0.05792f},
        {1000, 1250, 0.5f},
        {1000, 1499, 0.99999f},
        {1000, 1500, 1.0f},
        {1000, 9000, 1.0f},
        {1000, 900, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(sound_target_gain(c.focus_at, c.now), c.gain, 1e-5) << c.now - c.focus_at;
    }
    EXPECT_EQ(sound_target_gain(1000, 1500), 1.0f);
    EXPECT_FLOAT_EQ(sound_fade_gain(1.0f, 1000, 1250), 0.5f);
    EXPECT_FLOAT_EQ(sound_fade_gain(0.6f, 1000, 1100), 0.4f);
    EXPECT_EQ(sound_fade_gain(1.0f, 1000, 1600), 0.0f);
}

TEST(ClipWallSound, AGapOf201msGivesA17msBlockAndNoBlockPasses9600Frames) {
    struct Case {
        int64_t last;
        int64_t now;
        SoundSpan span;
        int64_t frames;
    };
    const Case cases[] = {
        {0, 50000, {49983, 50000}, 816},  // never produced
        {49800, 50000, {49800, 50000}, 9600},
        {49799, 50000, {49983, 50000}, 816},
        {49990, 50000, {49990, 50000}, 480},
        {50000, 50000, {50000, 50000}, 0},
        {50010, 50000, {50010, 50000}, 0},  // a clock that went back makes no block
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sound_block_span(c.last, c.now), c.span) << c.last;
        EXPECT_EQ(sound_block_frames(c.span), c.frames) << c.last;
    }
    EXPECT_EQ(sound_block_frames({0, 1000}), 9600);
}

// Ten frames whose left sample is the frame's index and whose right is its negative.
std::vector<float> ten_frames() {
    std::vector<float> samples;
    for (int k = 0; k < 10; ++k) {
        samples.push_back(static_cast<float>(k));
        samples.push_back(static_cast<float>(-k));
    }
    return samples;
}

// A speed that is not a finite positive number plays at 1: a negative or NaN speed once made
// negative offsets, which read before the samples.
TEST(ClipWallSound, EverySpeedReadsInsideTheClip) {
    struct Case {
        double speed;
        int64_t clip_start;
        int first_frame;  // source frame of output frame 0
        int step;         // source frames per output frame; 0: see `then`
        int then;         // source frame of every later output frame when step is 0
    };
    const Case cases[] = {
        {1, 1000, 0, 1, 0},
        {1, 999, 8, 1, 0},    // 1 ms in: 48 frames, modulo 10
        {1, 2000, 0, 1, 0},   // a clip that starts later begins at its start
        {2, 1000, 0, 2, 0},
        {2, 999, 6, 2, 0},    // 96 frames in
        {nan, 999, 8, 1, 0},
        {-3, 999, 8, 1, 0},
        {-inf, 999, 8, 1, 0},
        {0, 999, 8, 1, 0},
        {inf, 999, 8, 1, 0},
        // Saturated offsets still land inside: INT64_MAX modulo 10 is 7.
        {1e300, 999, 7, 0, 4},
    };
    const std::vector<float> samples = ten_frames();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        const auto block = mix_wall_sound_block(samples, c.clip_start, {1000, 1001}, c.speed, 1, 1);
        ASSERT_EQ(block.size(), 96u);
        for (int i = 0; i < 48; ++i) {
            const int expected =
                c.step != 0 ? (c.first_frame + i * c.step) % 10 : (i == 0 ? c.first_frame : c.then);
            ASSERT_EQ(block[i * 2], static_cast<float>(expected)) << i;
            ASSERT_EQ(block[i * 2 + 1], -static_cast<float>(expected)) << i;
        }
    }
}

TEST(ClipWallSound, TheGainRampsAcrossTheBlock) {
    const std::vector<float> samples(20, 1.0f);
    const auto block = mix_wall_sound_block(samples, 0, {1000, 1001}, 1, 0.0f, 1.0f);
    ASSERT_EQ(block.size(), 96u);
    EXPECT_EQ(block[0], 0.0f);
    EXPECT_FLOAT_EQ(block[24 * 2], 0.5f);
    EXPECT_FLOAT_EQ(block[47 * 2 + 1], 47.0f / 48.0f);
    EXPECT_TRUE(mix_wall_sound_block({samples.data(), 1}, 0, {1000, 1001}, 1, 1, 1).empty());
    EXPECT_TRUE(mix_wall_sound_block(samples, 0, {1000, 1000}, 1, 1, 1).empty());
}

}  // namespace
}  // namespace tandra::render::clip_walls
