// The visualizer's analysis: the transform against a direct DFT, band levels, and how bars,
// caps, the pulse, the quiet flag and the waveform move from one analysis to the next.

#include "render/generated/visualizer/visualizer_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "render/generated/visualizer/band_levels.h"
#include "render/generated/visualizer/fft.h"

namespace tandra::visualizer {
namespace {

std::vector<float> sine(float hz, float amplitude, size_t n) {
    std::vector<float> s(n);
    for (size_t i = 0; i < n; ++i) {
        s[i] = amplitude *
               static_cast<float>(std::sin(2.0 * M_PI * hz * static_cast<double>(i) / 48000.0));
    }
    return s;
}

TEST(VisualizerFft, TheTransformMatchesADirectDft) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    for (size_t n : {2u, 8u, 512u}) {
        std::vector<float> re(n), im(n);
        for (size_t i = 0; i < n; ++i) {
            re[i] = sample(random);
            im[i] = sample(random);
        }
        std::vector<std::complex<double>> expected(n);
        for (size_t k = 0; k < n; ++k) {
            for (size_t j = 0; j < n; ++j) {
                const double angle =
                    -2.0 * M_PI * static_cast<double>(j * k % n) / static_cast<double>(n);
                expected[k] += std::complex<double>(re[j], im[j]) * std::polar(1.0, angle);
            }
        }
        const FftPlan plan = fft_plan(n);
        fft_in_place(plan, re, im);
        for (size_t k = 0; k < n; ++k) {
            EXPECT_NEAR(re[k], expected[k].real(), 1e-3 * static_cast<double>(n)) << n << " " << k;
            EXPECT_NEAR(im[k], expected[k].imag(), 1e-3 * static_cast<double>(n)) << n << " " << k;
        }
    }
}

TEST(VisualizerFft, ThePlanHoldsBitReversedIndicesAndTwiddles) {
    const FftPlan plan = fft_plan(8);
    EXPECT_EQ(plan.bit_reverse, (std::vector<uint32_t>{0, 4, 2, 6, 1, 5, 3, 7}));
    ASSERT_EQ(plan.cosines.size(), 4u);
    EXPECT_FLOAT_EQ(plan.cosines[2], std::cos(6.2831855f * 2.0f / 8.0f));
    EXPECT_FLOAT_EQ(plan.minus_sines[1], -std::sin(6.2831855f / 8.0f));
}

TEST(VisualizerFftDeathTest, ASizeThatIsNoPowerOfTwoStopsTheProgram) {
    EXPECT_DEATH(fft_plan(12), "assertion failed: n.is_power_of_two\\(\\) && n >= 2");
    EXPECT_DEATH(fft_plan(1), "assertion failed");
}

TEST(VisualizerBands, BandsPastHalfAndSilenceReadMinus180AndNarrowBandsInterpolate) {
    // Bins 0 ... 8 of a 16-point block; bin width 10 Hz.
    std::vector<float> re(16, 0.0f), im(16, 0.0f);
    re[3] = 1.0f;  // magnitude 2 / gain = 1 with gain 2
    re[4] = 3.0f;  // magnitude 3
    const float edges[] = {21, 39, 41, 41.5f, 200, 300};
    const std::vector<float> db = band_levels_db(edges, re, im, 10.0f, 8, 2.0f);
    ASSERT_EQ(db.size(), 5u);
    EXPECT_NEAR(db[0], 0.0f, 1e-4);                   // 21-39 Hz: bin 3 alone
    EXPECT_NEAR(db[1], 20 * std::log10(3.0f), 1e-4);  // 39-41 Hz: bin 4 alone
    // 41-41.5 Hz lies inside one bin: interpolated at its centre, bin 4.125.
    EXPECT_NEAR(db[2], 20 * std::log10(0.875f * 3.0f), 1e-4);
    EXPECT_NEAR(db[3], -180.0f, 1e-3);  // starts above half
    EXPECT_NEAR(db[4], -180.0f, 1e-3);
    const std::vector<float> zeros(16, 0.0f);
    for (float level : band_levels_db(edges, zeros, zeros, 10.0f, 8, 2.0f)) {
        EXPECT_NEAR(level, -180.0f, 1e-3);
    }
    EXPECT_TRUE(band_levels_db(std::span<const float>(edges, 1), re, im, 10, 8, 2).empty());
}

TEST(VisualizerWaveform, PointsStartAtTheLatestRisingZeroCrossingAndAverageTheirSpan) {
    // Two periods of a square wave of 8 samples; the window of 8 starts where -1 turns to +1.
    const std::vector<float> x = {1, 1, 1, 1, -1, -1, -1, -1, 1, 1, 1, 1, -1, -1, -1, -1, 1, 1};
    EXPECT_EQ(waveform_points(x, 8, 4), (std::vector<float>{1, 1, -1, -1}));
    EXPECT_EQ(waveform_points(x, 1, 3), (std::vector<float>{0, 0, 0}));
    // More points than samples: each point still averages one sample.
    const std::vector<float> ramp = {0.5f, 0.25f};
    EXPECT_EQ(waveform_points(ramp, 2, 4), (std::vector<float>{0.5f, 0.5f, 0.25f, 0.25f}));
}

struct Analysis : ::testing::Test {
    VisualizerSettings settings;
    VisualizerAnalyser analyser = new_visualizer_analyser(SpectrumWindow::hann, 2048);
    std::vector<float> tone = sine(1000, 1.0f, 4096);
    std::vector<float> silence = std::vector<float>(4096, 0.0f);

    VisualizerFrame run(const std::vector<float>& left, const std::vector<float>& right,
                        int64_t now, uint32_t bars = 8) {
        return analyse_visualizer(analyser, settings, left, right, 1.0f, bars, now);
    }
};

float highest(const std::vector<float>& levels) {
    float top = 0;
    for (float v : levels) {
        top = std::max(top, v);
    }
    return top;
}

TEST_F(Analysis, SmoothingZeroJumpsToTheTargetAndGravitySetsTheFallSpeed) {
    const VisualizerFrame loud = run(tone, tone, 1000);
    EXPECT_NEAR(highest(loud.bars_left), 1.0f, 0.02f);
    struct Row {
        float gravity;
        float fall_per_second;
    };
    for (const Row row : {Row{1.0f, 0.15f}, Row{0.0f, 4.15f}}) {
        settings.gravity = row.gravity;
        analyser = new_visualizer_analyser(SpectrumWindow::hann, 2048);
        const float before = highest(run(tone, tone, 1000).bars_left);
        // 100 ms later, in silence: the bar falls by speed x 0.1 s.
        const float after = highest(run(silence, silence, 1100).bars_left);
        EXPECT_NEAR(before - after, std::min(before, row.fall_per_second * 0.1f), 1e-4)
            << row.gravity;
    }
}

TEST_F(Analysis, TheFirstStepIsASixtiethAndALongGapCountsAsAQuarterSecond) {
    settings.gravity = 1.0f;  // falls 0.15 per second
    settings.smoothing = 0.5f;
    run(tone, tone, 0);
    const float first = highest(analyser.bars[0]);
    // A first step of 1/60 s rises by 1 - 0.5^1 of the way.
    EXPECT_NEAR(first, 0.5f * 1.0f, 0.02f);
    const float before = highest(run(tone, tone, 16).bars_left);
    const float after = highest(run(silence, silence, 2016).bars_left);
    EXPECT_NEAR(before - after, 0.15f * 0.25f, 1e-4);
}

TEST_F(Analysis, SilenceTurnsQuietAfter300MsAndThenShowsNothing) {
    settings.gravity = 0.0f;
    run(tone, tone, 0);
    VisualizerFrame frame;
    int64_t quiet_at = -1;
    for (int64_t t = 16; t <= 2000; t += 16) {
        frame = run(silence, silence, t);
        if (frame.quiet && quiet_at < 0) {
            quiet_at = t;
        }
    }
    // 4.15 per second from 1: below 0.01 after about 240 ms, quiet 300 ms later.
    EXPECT_GE(quiet_at, 500);
    EXPECT_LE(quiet_at, 600);
    EXPECT_FALSE(frame_shows_something(frame));
    const VisualizerFrame again = run(tone, tone, 2016);
    EXPECT_FALSE(again.quiet);
    EXPECT_TRUE(frame_shows_something(again));
}

TEST_F(Analysis, CapsHoldThenFallAtHalfTheBarSpeedNeverBelowTheBar) {
    settings.hold = true;
    settings.hold_ms = 100;
    settings.gravity = 1.0f;  // bars fall 0.15 per second, caps 0.075
    const VisualizerFrame loud = run(tone, tone, 0);
    const float peak = highest(loud.caps_left);
    EXPECT_NEAR(peak, highest(loud.bars_left), 1e-6);
    const VisualizerFrame held = run(silence, silence, 100);
    EXPECT_EQ(highest(held.caps_left), peak);  // hold-until is not yet past
    const VisualizerFrame falling = run(silence, silence, 200);
    EXPECT_NEAR(highest(falling.caps_left), peak - 0.075f * 0.1f, 1e-4);
    EXPECT_GE(highest(falling.caps_left), highest(falling.bars_left));
    settings.hold = false;
    EXPECT_TRUE(run(silence, silence, 300).caps_left.empty());
}

TEST_F(Analysis, StereoGivesTwoListsAndMonoEmptiesTheSecond) {
    settings.channels = VisualizerChannels::stereo;
    const VisualizerFrame both = run(tone, silence, 0);
    EXPECT_EQ(both.bars_right.size(), 8u);
    EXPECT_GT(highest(both.bars_left), 0.9f);
    EXPECT_EQ(highest(both.bars_right), 0.0f);
    settings.channels = VisualizerChannels::mono;
    const VisualizerFrame one = run(tone, silence, 16);
    EXPECT_TRUE(one.bars_right.empty());
    EXPECT_TRUE(analyser.bars[1].empty());
}

TEST_F(Analysis, ReverseTurnsBarsButNotTheWaveform) {
    settings.shape = VisualizerShape::waveform;
    const std::vector<float> rising = [] {
        std::vector<float> r(4096);
        for (size_t i = 0; i < r.size(); ++i) {
            r[i] = -0.5f + static_cast<float>(i % 2048) / 2048.0f;
        }
        return r;
    }();
    const VisualizerFrame forward = run(rising, rising, 0, 16);
    settings.reverse = true;
    analyser = new_visualizer_analyser(SpectrumWindow::hann, 2048);
    const VisualizerFrame reversed = run(rising, rising, 0, 16);
    EXPECT_EQ(reversed.wave_left, forward.wave_left);
    std::vector<float> turned = forward.bars_left;
    std::reverse(turned.begin(), turned.end());
    EXPECT_EQ(reversed.bars_left, turned);
    ASSERT_EQ(forward.wave_left.size(), 16u);
    // 30 ms is a window of 1440 samples; the ramp rises through it.
    EXPECT_LT(forward.wave_left.front(), forward.wave_left.back());
}

TEST_F(Analysis, ANewWindowOrSizeStartsTheAnalyserOver) {
    run(tone, tone, 0);
    settings.fft_size = 4096;
    run(tone, tone, 16);
    EXPECT_EQ(analyser.fft_size, 4096u);
    EXPECT_EQ(analyser.real.size(), 4096u);
    EXPECT_EQ(analyser.last_ms, 16);
}

TEST_F(Analysis, NormalizeRaisesAQuietToneByUpTo30Db) {
    settings.normalize = true;
    settings.gravity = 1.0f;
    const std::vector<float> quiet = sine(1000, 0.01f, 4096);  // about -40 dB
    VisualizerFrame frame;
    for (int64_t t = 0; t < 3000; t += 16) {
        frame = run(quiet, quiet, t);
    }
    // Without normalizing, -40 dB on a -60 dB floor shows a third of the way up.
    EXPECT_GT(highest(frame.bars_left), 0.8f);
    EXPECT_NEAR(analyser.loudness_db, -40.0f, 2.0f);
    run(tone, tone, 3016);
    EXPECT_NEAR(analyser.loudness_db, 0.0f, 1.0f);  // a loud burst resets the follower at once
}

TEST(VisualizerThreeBands, SilenceReadsZeroAndAToneFillsItsBand) {
    VisualizerAnalyser analyser = new_visualizer_analyser(SpectrumWindow::hann, 2048);
    const std::vector<float> silence(2048, 0.0f);
    EXPECT_EQ(three_band_reading(analyser, silence, silence), (ThreeBands{0, 0, 0}));
    const std::vector<float> tone = sine(1000, 1.0f, 2048);
    const ThreeBands bands = three_band_reading(analyser, tone, tone);
    EXPECT_GT(bands[1], 0.95f);
    EXPECT_LT(bands[0], 0.6f);
}

}  // namespace
}  // namespace tandra::visualizer
