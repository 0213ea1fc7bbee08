#include "audio/denoise/denoiser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace tandra::audio {
namespace {

double energy(std::span<const float> samples) {
    double sum = 0.0;
    for (float x : samples) {
        sum += static_cast<double>(x) * x;
    }
    return sum;
}

// Two seconds of steady hiss, in the 16-bit range.
std::vector<float> hiss(std::size_t frames, float level, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<float> normal(0.0f, level);
    std::vector<float> out(frames * denoise_frame);
    for (float& x : out) {
        x = normal(random);
    }
    return out;
}

TEST(Denoiser, SteadyHissIsSuppressedOnceTheFloorIsLearnt) {
    Denoiser denoiser;
    std::vector<float> sound = hiss(200, 300.0f, 1);
    const std::vector<float> before = sound;
    for (std::size_t f = 0; f < 200; ++f) {
        denoiser.process(
            std::span<float, denoise_frame>(sound.data() + f * denoise_frame, denoise_frame));
    }
    // The last second, after the suppressor has learnt the noise: at least 10 dB quieter.
    const std::size_t from = 100 * denoise_frame;
    const double kept = energy(std::span(sound).subspan(from));
    const double was = energy(std::span(before).subspan(from));
    EXPECT_LT(kept, was / 10.0);
}

TEST(Denoiser, SilenceAndUnreadableSamplesStaySilent) {
    Denoiser denoiser;
    std::vector<float> frame(denoise_frame, 0.0f);
    frame[7] = std::nanf("");
    denoiser.process(std::span<float, denoise_frame>(frame.data(), denoise_frame));
    for (float x : frame) {
        EXPECT_EQ(x, 0.0f);
    }
}

TEST(Denoiser, AMovedSuppressorKeepsWhatItLearnt) {
    Denoiser learnt;
    Denoiser twin;
    std::vector<float> sound = hiss(101, 300.0f, 2);
    auto frame = [&](std::vector<float>& v, std::size_t f) {
        return std::span<float, denoise_frame>(v.data() + f * denoise_frame, denoise_frame);
    };
    std::vector<float> copy = sound;
    for (std::size_t f = 0; f < 100; ++f) {
        learnt.process(frame(sound, f));
        twin.process(frame(copy, f));
    }
    Denoiser moved = std::move(learnt);
    Denoiser fresh;
    std::vector<float> next(sound.begin() + 100 * denoise_frame, sound.end());
    std::vector<float> by_twin = next;
    std::vector<float> by_fresh = next;
    moved.process(frame(next, 0));
    twin.process(frame(by_twin, 0));
    fresh.process(frame(by_fresh, 0));
    EXPECT_EQ(next, by_twin);
    EXPECT_NE(next, by_fresh);
}

}  // namespace
}  // namespace tandra::audio
