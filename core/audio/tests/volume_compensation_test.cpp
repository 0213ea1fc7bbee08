#include "audio/application/volume_compensation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tandra::audio {
namespace {

TEST(VolumeCompensation, LevelsAndGains) {
    struct Case {
        std::vector<AppStreamLevel> streams;
        float level;
        float gain;
    };
    const std::optional<bool> yes = true;
    const std::optional<bool> no = false;
    const Case cases[] = {
        {{{no, 0.5f, yes}}, 0.5f, 2.0f},
        {{{no, 0.01f, yes}}, 0.01f, max_compensation_gain},     // +30 dB, not 100
        {{{yes, 0.5f, yes}}, -1.0f, 1.0f},                      // muted stays silent
        {{{no, 0.3f, no}, {no, 0.6f, no}}, 0.6f, 1.0f / 0.6f},  // none active: the loudest
        {{{no, 0.2f, yes}, {no, 0.9f, no}}, 0.2f, 5.0f},        // an active one wins
        {{}, -1.0f, 1.0f},                                      // no stream yet
        {{{std::nullopt, 0.5f, yes}, {no, std::nullopt, yes}}, -1.0f, 1.0f},  // unreadable
        {{{no, 1.0f, yes}}, 1.0f, 1.0f},
        {{{no, 0.0f, yes}}, 0.0f, max_compensation_gain},
    };
    for (const Case& c : cases) {
        const float level = target_app_level(c.streams);
        EXPECT_FLOAT_EQ(level, c.level);
        EXPECT_FLOAT_EQ(compensation_gain(true, level), c.gain) << level;
        EXPECT_EQ(compensation_gain(false, level), 1.0f);
    }
    EXPECT_EQ(compensation_gain(true, std::numeric_limits<float>::quiet_NaN()), 1.0f);
}

// Frames until the smoother's gain is `gain`, at most `limit`.
int frames_until(GainSmoother& smoother, float gain, int limit) {
    for (int frame = 0; frame < limit; ++frame) {
        if (smoother.next() == gain) {
            return frame;
        }
    }
    return -1;
}

TEST(VolumeCompensation, ARaiseWaits2400FramesAndALowerGainRampsAtOnce) {
    GainSmoother smoother;
    smoother.request(2.0f);
    // 2400 frames of asking, then a 480-frame ramp; the gain of a frame is the one before its
    // step, so 2.0 is first given on frame 2400 + 480.
    EXPECT_EQ(frames_until(smoother, 2.0f, 5000), 2400 + 480 - 1);
    smoother.request(1.0f);
    GainSmoother copy = smoother;
    EXPECT_EQ(frames_until(copy, 1.0f, 5000), 480);
    // Halfway down the ramp the gain is halfway.
    for (int i = 0; i < 240; ++i) {
        smoother.next();
    }
    EXPECT_NEAR(smoother.current, 1.5f, 1e-3f);
}

TEST(VolumeCompensation, AChangingRequestRestartsTheWaitAndWildValuesAreHeld) {
    GainSmoother smoother;
    for (int pass = 0; pass < 10; ++pass) {
        smoother.request(pass % 2 == 0 ? 3.0f : 4.0f);  // a level that keeps moving
        for (int i = 0; i < 480; ++i) {
            smoother.next();
        }
    }
    EXPECT_EQ(smoother.current, 1.0f);  // never held still for 2400 frames
    smoother.request(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(smoother.requested, 1.0f);
    smoother.request(1000.0f);
    EXPECT_EQ(smoother.requested, max_compensation_gain);
    smoother.request(0.25f);
    EXPECT_EQ(smoother.requested, 1.0f);  // never turns an application down
}

}  // namespace
}  // namespace tandra::audio
