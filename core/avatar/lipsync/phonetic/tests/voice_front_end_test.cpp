// The voice front end: block levels, the decimator, the mel bank's edges, and the band energies
// against a plain transform of the same window; then the feature frames made from it.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <vector>

#include "avatar/lipsync/phonetic/phonetic_features.h"
#include "avatar/lipsync/phonetic/voice_front_end.h"

namespace tandra::avatar {
namespace {

std::vector<float> sine(double hz, double amplitude, size_t samples, size_t start = 0) {
    std::vector<float> out(samples);
    for (size_t i = 0; i < samples; ++i) {
        out[i] = static_cast<float>(amplitude *
                                    std::sin(2 * std::numbers::pi * hz * double(start + i) / 48000));
    }
    return out;
}

TEST(VoiceFrontEnd, BlockLevels) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> spoiled = sine(1000, 1, 480);
    std::vector<float> cleaned = spoiled;
    for (size_t i : {3u, 77u, 400u}) {
        spoiled[i] = i == 77 ? -inf : i == 3 ? nan : inf;
        cleaned[i] = 0;
    }
    struct Case {
        const char* name;
        std::vector<float> samples;
        float gain;
        float level;
    };
    const Case cases[] = {
        {"nothing", {}, 1, -120},
        {"full-scale 1 kHz", sine(1000, 1, 480), 1, -3.0103f},
        {"twice as loud", sine(1000, 0.25, 480), 2, -3.0103f - 6.0206f},
        {"past the 480th ignored", sine(1000, 1, 960), 1, -3.0103f},
    };
    for (const Case& c : cases) {
        VoiceFrontEnd front = new_voice_front_end();
        EXPECT_NEAR(push_voice_block(front, c.samples, c.gain), c.level, 0.01) << c.name;
    }
    // Non-finite samples count as 0, for the level and for what the decimator hears.
    VoiceFrontEnd a = new_voice_front_end();
    VoiceFrontEnd b = new_voice_front_end();
    EXPECT_EQ(push_voice_block(a, spoiled, 1), push_voice_block(b, cleaned, 1));
    EXPECT_EQ(a.window, b.window);
}

TEST(VoiceFrontEnd, TheDecimatorPassesAConstantAndTheBankHasItsEdges) {
    VoiceFrontEnd front = new_voice_front_end();
    const std::vector<float> half(480, 0.5f);
    push_voice_block(front, half, 1);
    push_voice_block(front, half, 1);
    for (float x : front.new_samples) {
        EXPECT_NEAR(x, 0.5f, 1e-5f);
    }
    EXPECT_EQ(front.mel_bins[0][0], 1);
    EXPECT_EQ(front.mel_bins[0][1], 3);
    EXPECT_NEAR(mel_band_edges()[2], 121.9, 0.1);  // band 0 spans 30 Hz to 121.9 Hz
    EXPECT_EQ(front.mel_bins[39][1], 243);
    VoiceFrontEnd quiet = new_voice_front_end();
    for (float band : log_mel_energies(quiet)) {
        EXPECT_NEAR(band, -18.420681f, 1e-5f);
    }
}

TEST(VoiceFrontEnd, BandEnergiesMatchAPlainTransformOfTheWindow) {
    VoiceFrontEnd front = new_voice_front_end();
    for (int block = 0; block < 4; ++block) {
        std::vector<float> voice = sine(440, 0.3, 480, block * 480u);
        const std::vector<float> upper = sine(2500, 0.1, 480, block * 480u);
        for (size_t i = 0; i < 480; ++i) {
            voice[i] += upper[i];
        }
        push_voice_block(front, voice, 1);
    }
    const std::array<float, mel_bands> bands = log_mel_energies(front);
    std::vector<double> power(transform_bins);
    for (size_t k = 0; k < transform_bins; ++k) {
        std::complex<double> sum = 0;
        for (size_t n = 0; n < analysis_window; ++n) {
            sum += double(front.window[n]) * front.hann[n] *
                   std::polar(1.0, -2 * std::numbers::pi * double(k * n) / transform_length);
        }
        power[k] = std::norm(sum);
    }
    size_t loudest = 0;
    for (size_t b = 0; b < mel_bands; ++b) {
        double energy = 0;
        for (size_t k = 0; k < transform_bins; ++k) {
            energy += front.mel_weights[b][k] * power[k];
        }
        EXPECT_NEAR(bands[b], std::log(energy + 1e-8), 1e-3) << "band " << b;
        loudest = bands[b] > bands[loudest] ? b : loudest;
    }
    const std::array<double, mel_bands + 2> edges = mel_band_edges();
    EXPECT_LT(edges[loudest], 440);
    EXPECT_GT(edges[loudest + 2], 440);
}

TEST(PhoneticFeatures, AdaptOnlyAboveTheGateWithAFallingPeak) {
    std::vector<float> means(40, -5.0f);
    PhoneticFeatures f = make_phonetic_features(means);
    f.gate_db = -50;
    // Silence: no adaptation, the quietest loudness feature, the peak lifted to 12 dB over the gate.
    FrameResult silent = make_frame_features(f, {});
    EXPECT_EQ(silent.level_db, -120);
    EXPECT_EQ(f.heard_frames, 0u);
    EXPECT_EQ(f.band_means, f.reference_means);
    EXPECT_EQ(silent.features[41], -4);
    EXPECT_EQ(f.peak_db, -38);
    // A level exactly at the gate adapts.
    const std::vector<float> voice = sine(300, 0.05, 480);
    VoiceFrontEnd probe = new_voice_front_end();
    f.gate_db = push_voice_block(probe, voice, 1);
    FrameResult heard = make_frame_features(f, voice);
    EXPECT_EQ(f.heard_frames, 1u);
    for (size_t k = 0; k < 40; ++k) {
        EXPECT_FLOAT_EQ(f.band_means[k], -5 + (f.log_mel[k] + 5) / 51) << k;
        EXPECT_FLOAT_EQ(heard.features[k], f.log_mel[k] - f.band_means[k]) << k;
    }
    // A reset goes back to the reference.
    reset_phonetic_features(f);
    EXPECT_EQ(f.heard_frames, 0u);
    EXPECT_EQ(f.band_means, f.reference_means);
    EXPECT_EQ(f.peak_db, -120);
}

TEST(VoiceCalibration, SeedsTheMeansOnlyWhenTheyHaveNotMovedSince) {
    const std::vector<float> defaults(40, -5.0f);
    Calibration calibration{std::vector<float>(40, -2.0f), -30, -12, -70, 4};
    for (size_t wrong : {39u, 41u}) {
        PhoneticFeatures f = make_phonetic_features(defaults);
        seed_band_means(f, Calibration{std::vector<float>(wrong, -2.0f), -30, -12, -70, 4}, defaults);
        EXPECT_EQ(f.heard_frames, 0u) << wrong;
        EXPECT_EQ(f.band_means[0], -5) << wrong;
    }
    PhoneticFeatures fresh = make_phonetic_features(defaults);
    seed_band_means(fresh, calibration, defaults);
    EXPECT_EQ(fresh.heard_frames, 150u);
    EXPECT_EQ(fresh.band_means[7], -2);
    EXPECT_EQ(fresh.peak_db, -12);
    // Removed before anything was heard: the calibrated means stay until a reset.
    seed_band_means(fresh, std::nullopt, defaults);
    EXPECT_EQ(fresh.band_means[7], -2);
    reset_phonetic_features(fresh);
    EXPECT_EQ(fresh.band_means[7], -5);
    EXPECT_EQ(fresh.heard_frames, 0u);

    // After speech a calibration waits for the next reset.
    PhoneticFeatures spoken = make_phonetic_features(defaults);
    make_frame_features(spoken, sine(300, 0.3, 480));
    ASSERT_EQ(spoken.heard_frames, 1u);
    const BandValues learned = spoken.band_means;
    seed_band_means(spoken, calibration, defaults);
    EXPECT_EQ(spoken.band_means, learned);
    reset_phonetic_features(spoken);
    EXPECT_EQ(spoken.heard_frames, 150u);
    EXPECT_EQ(spoken.band_means[0], -2);
}

}  // namespace
}  // namespace tandra::avatar
