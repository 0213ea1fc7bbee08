// The dynamics filters against references written plainly in double precision, frame by frame,
// on signals that cross every threshold, and their edge cases with the numbers they must give.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "audio/filters/dynamics_filter.h"
#include "audio/filters/filter_chain.h"
#include "audio/filters/filter_kinds.h"
#include "audio/filters/limiter_filter.h"
#include "audio/filters/noise_gate_filter.h"

namespace tandra::audio {
namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

FilterEntry filter(std::string kind, std::vector<double> settings) {
    FilterEntry entry;
    entry.kind = std::move(kind);
    entry.settings = std::move(settings);
    return entry;
}

// The one-pole coefficients are single-precision numbers by rule; everything else is double.
double coefficient(double ms) {
    return static_cast<float>(ms > 10000.0 ? 0.999997914
                                           : std::exp(-1.0 / (ms * 48000.0 / 1000.0)));
}

// Stereo sound of `blocks` blocks: a tone whose level rises and falls over 60 dB, left and right
// a little apart, with some noise; loud and quiet stretches each last long enough to settle.
std::vector<float> test_sound(std::size_t blocks, double peak) {
    std::vector<float> sound(blocks * block_samples);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> noise(-0.01, 0.01);
    const std::size_t frames = blocks * period_frames;
    for (std::size_t f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / 48000.0;
        const double level_db =
            -60.0 + 60.0 * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * t * 2.0));
        const double level = peak * std::pow(10.0, level_db / 20.0);
        sound[2 * f] = static_cast<float>(level * std::sin(2 * std::numbers::pi * 997.0 * t) +
                                          level * noise(random));
        sound[2 * f + 1] = static_cast<float>(level * std::sin(2 * std::numbers::pi * 1499.0 * t));
    }
    return sound;
}

void run_blocks(RuntimeFilter& filter, std::vector<float>& sound) {
    for (std::size_t at = 0; at + block_samples <= sound.size(); at += block_samples) {
        filter.process(std::span<float, block_samples>(sound.data() + at, block_samples), false,
                       nullptr);
    }
}

// The compressor or expander, as the rules say, in double precision.
struct DynamicsReference {
    double ratio, threshold_db, attack, release, makeup, knee_db;
    bool expand, rms;
    double mean_square = 0, envelope = 0, last_gain_db = 0;

    void process(std::vector<float>& sound) {
        for (std::size_t f = 0; 2 * f + 1 < sound.size(); ++f) {
            double x =
                std::max(std::fabs(double{sound[2 * f]}), std::fabs(double{sound[2 * f + 1]}));
            if (rms) {
                mean_square = double{0.0020811558f} * x * x + double{0.99791884f} * mean_square;
                mean_square = mean_square < 1e-20 ? 0 : mean_square;
                x = std::sqrt(mean_square);
            }
            const double coef = x > envelope ? attack : release;
            envelope = coef * envelope + (1 - coef) * x;
            envelope = envelope < 1e-20 ? 0 : envelope;
            const double over = 20 * std::log10(std::max(envelope, 1e-20)) - threshold_db;
            double gain_db = 0;
            if (expand) {
                gain_db = std::max(std::min(over, 0.0) * (ratio - 1), -96.0);
            } else if (knee_db > 0 && std::fabs(over) < knee_db / 2) {
                gain_db =
                    (over + knee_db / 2) * (over + knee_db / 2) * (1 / ratio - 1) / (2 * knee_db);
            } else {
                gain_db = std::max(over, 0.0) * (1 / ratio - 1);
            }
            last_gain_db = gain_db;
            const double gain = std::pow(10.0, gain_db / 20) * makeup;
            sound[2 * f] = static_cast<float>(sound[2 * f] * gain);
            sound[2 * f + 1] = static_cast<float>(sound[2 * f + 1] * gain);
        }
    }
};

// Largest difference, relative to full scale.
double largest_difference(const std::vector<float>& a, const std::vector<float>& b) {
    double most = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        most = std::max(most, std::fabs(double{a[i]} - double{b[i]}));
    }
    return most;
}

TEST(FilterReference, CompressorAndExpanderFollowTheDoublePrecisionReference) {
    struct Case {
        const char* kind;
        std::vector<double> settings;  // ratio, threshold, attack, release, makeup, knee or rms
        DynamicsReference reference;
    };
    const Case cases[] = {
        {"compressor",
         {4, -18, 6, 60, 0, 6},
         {4, -18, coefficient(6), coefficient(60), 1, 6, false, false}},
        {"compressor",
         {10, -30, 0.5, 200, 6, 0},
         {10, -30, coefficient(0.5), coefficient(200), std::pow(10.0, 6.0 / 20), 0, false, false}},
        {"compressor",
         {2, -12, 20, 20000, -3, 30},
         {2, -12, coefficient(20), coefficient(20000), std::pow(10.0, -3.0 / 20), 30, false,
          false}},
        {"expander",
         {2, -40, 10, 50, 0, 1},
         {2, -40, coefficient(10), coefficient(50), 1, 0, true, true}},
        {"expander",
         {3, -30, 1, 100, 2, 0},
         {3, -30, coefficient(1), coefficient(100), std::pow(10.0, 2.0 / 20), 0, true, false}},
    };
    for (const Case& c : cases) {
        std::vector<float> sound = test_sound(60, 1.0);
        std::vector<float> expected = sound;
        DynamicsFilter running(filter(c.kind, c.settings), std::string_view(c.kind) == "expander");
        run_blocks(running, sound);
        DynamicsReference reference = c.reference;
        reference.process(expected);
        EXPECT_LT(largest_difference(sound, expected), 2e-5) << c.kind << " " << c.settings[0];
        EXPECT_NEAR(running.state().last_gain_db, reference.last_gain_db, 1e-3) << c.kind;
    }
}

TEST(FilterReference, DynamicsEdgeCasesGiveTheirNumbers) {
    // Ratio 1 changes nothing at any level; the make-up alone sets it.
    {
        DynamicsFilter flat(filter("compressor", {1, -40, 0, 60, 6, 0}), false);
        std::vector<float> sound(block_samples * 4, 0.9f);
        run_blocks(flat, sound);
        EXPECT_NEAR(sound.back(), 0.9f * db_to_gain(6.0f), 1e-6);
    }
    // A knee of 6 dB: exactly at the threshold 3^2 x (1/ratio - 1) / 12 dB; 3 dB above it the
    // knee and the straight line agree.
    {
        DynamicsFilter knee(filter("compressor", {4, -18, 6, 60, 0, 6}), false);
        EXPECT_NEAR(knee.gain_change_db(-18.0f), 9.0f * (0.25f - 1.0f) / 12.0f, 1e-6);
        EXPECT_NEAR(knee.gain_change_db(-15.0f), 3.0f * (0.25f - 1.0f), 1e-5);
        EXPECT_EQ(knee.gain_change_db(-21.0f), 0.0f);
    }
    // An expander 10 dB under its threshold at ratio 2 takes off 10 dB, never more than 96.
    {
        DynamicsFilter expander(filter("expander", {2, -40, 10, 50, 0, 0}), true);
        EXPECT_NEAR(expander.gain_change_db(-50.0f), -10.0f, 1e-5);
        EXPECT_EQ(expander.gain_change_db(-400.0f), -96.0f);
    }
    // An attack of 0 ms counts as 0.01 ms.
    EXPECT_NEAR(smoothing_coefficient(0.01f), 0.1245, 1e-4);
    // Silence decays the envelope to exact zero: a compressor then changes nothing, an
    // expander takes its full 96 dB.
    for (const bool expand : {false, true}) {
        DynamicsFilter dynamics(filter(expand ? "expander" : "compressor", {2, -20, 1, 1, 0, 0}),
                                expand);
        std::vector<float> sound(block_samples, 0.8f);
        run_blocks(dynamics, sound);
        std::vector<float> silence(block_samples * 20, 0.0f);
        run_blocks(dynamics, silence);
        EXPECT_EQ(dynamics.state().envelope, 0.0f) << expand;
        EXPECT_EQ(dynamics.state().last_gain_db, expand ? -96.0f : 0.0f) << expand;
    }
}

TEST(FilterReference, AKeyBlockDrivesTheDetectorButIsNeverChanged) {
    DynamicsFilter compressor(filter("compressor", {10, -30, 0.01, 60, 0, 0}), false);
    Block key;
    key.fill(0.9f);
    const Block key_before = key;
    Block block;
    block.fill(0.01f);  // quiet: on its own it is far under the threshold
    compressor.process(block, false, &key);
    EXPECT_EQ(key, key_before);
    EXPECT_LT(block[959], 0.01f * db_to_gain(-20.0f));
    EXPECT_LT(compressor.state().last_gain_db, -20.0f);
}

TEST(FilterReference, ADetectorThatIsNoLongerFiniteStartsAgainFromSilence) {
    // Both channels not a number, or an infinite frame, would hold the envelope there for good:
    // the level would read as -400 dB from then on. The detector starts again instead.
    struct Case {
        float left, right;
        bool expand;
    };
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case& c : {Case{nan, nan, false}, Case{nan, nan, true}, Case{inf, 0.5f, false},
                          Case{inf, -inf, true}}) {
        DynamicsFilter dynamics(
            filter(c.expand ? "expander" : "compressor", {4, -18, 1, 60, 0, c.expand ? 1.0 : 0.0}),
            c.expand);
        Block block;
        block.fill(0.5f);
        block[100] = c.left;
        block[101] = c.right;
        dynamics.process(block, false, nullptr);
        EXPECT_TRUE(std::isfinite(dynamics.state().envelope)) << c.left << " " << c.expand;
        EXPECT_TRUE(std::isfinite(dynamics.state().mean_square)) << c.left;
        block.fill(0.5f);
        dynamics.process(block, false, nullptr);
        // 0.5 is -6 dB, 12 dB over the threshold: a compressor works on it again.
        if (!c.expand) {
            EXPECT_NEAR(dynamics.state().last_gain_db, -12.04f * 0.75f, 0.1f) << c.left;
        } else {
            EXPECT_EQ(dynamics.state().last_gain_db, 0.0f) << c.left;
        }
    }
    // One channel not a number is passed over: the other drives the detector.
    DynamicsFilter compressor(filter("compressor", {4, -18, 0.01, 60, 0, 0}), false);
    Block block;
    for (std::size_t k = 0; k < period_frames; ++k) {
        block[2 * k] = nan;
        block[2 * k + 1] = 0.5f;
    }
    compressor.process(block, false, nullptr);
    EXPECT_NEAR(compressor.state().last_gain_db, -12.04f * 0.75f, 0.05f);
}

TEST(FilterReference, AGainFilterTakesMinus30To30DecibelsAndZeroForANonNumber) {
    struct Case {
        double db;
        float gain;
    };
    for (const Case& c :
         {Case{6, db_to_gain(6.0f)}, Case{-6, db_to_gain(-6.0f)}, Case{45, db_to_gain(30.0f)},
          Case{-100, db_to_gain(-30.0f)}, Case{std::nan(""), 1.0f},
          Case{std::numeric_limits<double>::infinity(), 1.0f}}) {
        std::unique_ptr<RuntimeFilter> gain = build_running_filter(filter("gain", {c.db}), false);
        Block block;
        block.fill(0.01f);
        gain->process(block, false, nullptr);
        EXPECT_FLOAT_EQ(block[0], 0.01f * c.gain) << c.db;
    }
}

// The noise gate, as the rules say, in double precision.
struct GateReference {
    double open_level, close_level, attack_step, release_step, level_decay, hold_seconds;
    double gain = 0, level = 0, hold_timer = 0;
    bool open = false;

    void process(std::vector<float>& sound) {
        for (std::size_t f = 0; 2 * f + 1 < sound.size(); ++f) {
            const double x =
                std::max(std::fabs(double{sound[2 * f]}), std::fabs(double{sound[2 * f + 1]}));
            if (!open && x > open_level) {
                open = true;
            }
            const bool closes = open && close_level > level;
            level = std::max(x, level) - level_decay;
            if (closes) {
                open = false;
                hold_timer = 0;
            }
            if (open) {
                gain = std::min(gain + attack_step, 1.0);
            } else {
                hold_timer += 1.0 / 48000;
                if (hold_timer > hold_seconds) {
                    gain = std::max(gain - release_step, 0.0);
                }
            }
            sound[2 * f] = static_cast<float>(sound[2 * f] * gain);
            sound[2 * f + 1] = static_cast<float>(sound[2 * f + 1] * gain);
        }
    }
};

// Bursts of a tone at 0.5 with silence between, long enough for the gate to hold and release.
std::vector<float> bursts(std::size_t blocks) {
    std::vector<float> sound(blocks * block_samples, 0.0f);
    for (std::size_t f = 0; f < blocks * period_frames; ++f) {
        const bool on = f % 38400 < 9600;  // 200 ms on, 600 ms off
        const float v =
            on ? static_cast<float>(0.5 * std::sin(0.07 * static_cast<double>(f))) : 0.0f;
        sound[2 * f] = v;
        sound[2 * f + 1] = 0.5f * v;
    }
    return sound;
}

TEST(FilterReference, TheNoiseGateFollowsTheDoublePrecisionReference) {
    // open, close dB; attack, hold, release ms.
    const std::vector<std::vector<double>> cases = {{-26, -32, 25, 200, 150},
                                                    {-20, -40, 1, 20, 5},
                                                    {-30, -30, 0, 0, 0},
                                                    {-40, -20, 10, 50, 10}};
    for (const std::vector<double>& settings : cases) {
        NoiseGateFilter gate(filter("noise_gate", settings));
        const double open_level = std::pow(10.0, settings[0] / 20);
        const double close_level = std::pow(10.0, settings[1] / 20);
        auto step = [](double ms) { return 1.0 / std::max(ms / 1000 * 48000, 1.0); };
        GateReference reference{open_level,
                                close_level,
                                step(settings[2]),
                                step(settings[4]),
                                (open_level - close_level) / 640,
                                settings[3] / 1000};
        std::vector<float> sound = bursts(100);
        std::vector<float> expected = sound;
        run_blocks(gate, sound);
        reference.process(expected);
        EXPECT_LT(largest_difference(sound, expected), 1e-4) << settings[0] << " " << settings[1];
        EXPECT_EQ(gate.state().open, reference.open) << settings[0];
    }
}

TEST(FilterReference, OneLoudFrameAfterSilenceDoesNotOpenTheGateTwoDo) {
    // Open at -30 dB, close under -40 dB, an attack of one frame, no hold.
    NoiseGateFilter gate(filter("noise_gate", {-30, -40, 0, 0, 0}));
    Block block{};
    block[100] = 0.5f;  // frame 50 alone
    gate.process(block, false, nullptr);
    EXPECT_EQ(block[100], 0.0f);
    EXPECT_FALSE(gate.state().open);

    NoiseGateFilter second(filter("noise_gate", {-30, -40, 0, 0, 0}));
    Block pair{};
    pair[100] = 0.5f;
    pair[102] = 0.5f;  // frames 50 and 51
    second.process(pair, false, nullptr);
    EXPECT_EQ(pair[100], 0.0f);
    EXPECT_EQ(pair[102], 0.5f);
    EXPECT_TRUE(second.state().open);
}

TEST(FilterReference, AGateWhoseOpenLevelIsUnderItsCloseLevelRisesInSilence) {
    NoiseGateFilter gate(filter("noise_gate", {-40, -20, 10, 0, 10}));
    EXPECT_LT(gate.state().level_decay, 0.0f);
    Block block{};
    gate.process(block, false, nullptr);
    EXPECT_GT(gate.state().level, 0.0f);
}

// The limiter, as the rules say, in double precision: the same kernels (as 32-bit taps, each
// phase divided by its sum), every sum and gain in double.
struct LimiterReference {
    double ceiling, release;
    std::vector<std::array<double, 64>> phases;
    std::vector<std::array<double, 2>> history = std::vector<std::array<double, 2>>(64);
    std::vector<std::array<double, 2>> delay = std::vector<std::array<double, 2>>(240);
    std::vector<double> peaks;  // by frame
    double gain = 1;

    LimiterReference(double ceiling_db, double release_ms)
        : ceiling(std::pow(10.0, std::max(ceiling_db, -60.0) / 20)),
          release(coefficient(release_ms)) {
        if (ceiling_db > 0) {
            ceiling = 1;
        }
        for (int p = 0; p < 8; ++p) {
            std::array<float, 64> taps{};
            float sum = 0;
            for (int k = 0; k < 64; ++k) {
                const double x = (k - 31) - p / 8.0;
                const double sinc = std::fabs(x) < 1e-12
                                        ? 1.0
                                        : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
                taps[k] =
                    static_cast<float>(sinc * (0.42 + 0.5 * std::cos(std::numbers::pi * x / 32) +
                                               0.08 * std::cos(std::numbers::pi * x / 16)));
                sum += taps[k];
            }
            std::array<double, 64> phase{};
            for (int k = 0; k < 64; ++k) {
                phase[k] = taps[k] / sum;
            }
            phases.push_back(phase);
        }
    }

    void process(std::vector<float>& sound) {
        for (std::size_t f = 0; 2 * f + 1 < sound.size(); ++f) {
            const double left = sound[2 * f];
            const double right = sound[2 * f + 1];
            history.erase(history.begin());
            history.push_back({left, right});
            double peak = std::max(std::fabs(left), std::fabs(right));
            for (const std::array<double, 64>& phase : phases) {
                for (int c = 0; c < 2; ++c) {
                    double positive = 0, negative = 0;
                    for (int k = 0; k < 64; ++k) {
                        const double v = history[k][c] * phase[k];
                        positive += std::max(0.0, v);
                        negative += std::max(0.0, -v);
                    }
                    peak = std::max({peak, positive, negative});
                }
            }
            peaks.push_back(peak);
            double highest = 0;
            for (std::size_t back = 0; back <= 240 && back <= f; ++back) {
                highest = std::max(highest, peaks[f - back]);
            }
            const double target = std::min(ceiling * 0.99 / std::max(highest, 1e-20), 1.0);
            gain = std::min(release * gain + (1 - release), target);
            const std::array<double, 2> out = delay[f % 240];
            delay[f % 240] = {left, right};
            sound[2 * f] = static_cast<float>(out[0] * gain);
            sound[2 * f + 1] = static_cast<float>(out[1] * gain);
        }
    }
};

TEST(FilterReference, TheLimiterFollowsTheDoublePrecisionReference) {
    struct Case {
        double ceiling_db, release_ms, peak;
    };
    for (const Case& c : {Case{-1, 60, 1.0}, Case{-6, 5, 2.0}, Case{3, 200, 1.5},
                          Case{-80, 60, 0.5}, Case{-1, 60, 0.5}}) {
        LimiterFilter limiter(filter("limiter", {c.ceiling_db, c.release_ms}));
        LimiterReference reference(c.ceiling_db, c.release_ms);
        std::vector<float> sound = test_sound(30, c.peak);
        std::vector<float> expected = sound;
        run_blocks(limiter, sound);
        reference.process(expected);
        EXPECT_LT(largest_difference(sound, expected), 1e-5 * c.peak) << c.ceiling_db;
        EXPECT_NEAR(*limiter.limiter_gain(), reference.gain, 1e-5) << c.ceiling_db;
        const double ceiling = reference.ceiling;
        for (float sample : sound) {
            ASSERT_LE(std::fabs(sample), 0.99 * ceiling + 1e-6) << c.ceiling_db;
        }
    }
}

TEST(FilterReference, TheLimiterLagsExactly240Frames) {
    // Quiet sound the limiter leaves alone comes out exactly 240 frames late, whatever the blocks.
    LimiterFilter limiter(filter("limiter", {-1, 60}));
    std::vector<float> sound = test_sound(5, 0.25);
    std::vector<float> out = sound;
    run_blocks(limiter, out);
    for (std::size_t i = 0; i < 2 * limiter_look_ahead; ++i) {
        ASSERT_EQ(out[i], 0.0f) << i;
    }
    for (std::size_t i = 2 * limiter_look_ahead; i < out.size(); ++i) {
        ASSERT_EQ(out[i], sound[i - 2 * limiter_look_ahead]) << i;
    }
    EXPECT_EQ(limiter.state().frame_counter, 5 * period_frames);
}

TEST(FilterReference, ALoneFullScaleSampleIsHeldUnderTheCeilingFromTheFrameItEnters) {
    const float ceiling = db_to_gain(-1.0f);
    // Frame 100 carries the sample; it enters at frame 100 and leaves at frame 340.
    {
        LimiterFilter limiter(filter("limiter", {-1, 60}));
        Block block{};
        block[2 * 100] = 1.0f;
        limiter.process(block, false, nullptr);
        EXPECT_NEAR(block[2 * 340], 0.99f * ceiling, 1e-6);
        float loudest = 0;
        for (float sample : block) {
            loudest = std::max(loudest, std::fabs(sample));
        }
        EXPECT_LE(loudest, 0.99f * ceiling + 1e-7f);
    }
    // The gain drops on the frame the sample enters: with the sample as a block's last frame,
    // the gain after that block is already down.
    {
        LimiterFilter limiter(filter("limiter", {-1, 60}));
        Block last{};
        last[958] = 1.0f;
        limiter.process(last, false, nullptr);
        EXPECT_NEAR(*limiter.limiter_gain(), 0.99f * ceiling, 1e-6);
    }
    // It stays down while the sample's estimates are in the window (frame 300 and the 63 after
    // it, all within the 240 frames before frame 479), then recovers to exactly 1.
    LimiterFilter limiter(filter("limiter", {-1, 60}));
    Block block{};
    block[600] = 1.0f;
    limiter.process(block, false, nullptr);
    EXPECT_LE(*limiter.limiter_gain(), 0.99f * ceiling + 1e-6f);
    for (int i = 0; i < 300; ++i) {
        Block silence{};
        limiter.process(silence, false, nullptr);
    }
    EXPECT_EQ(*limiter.limiter_gain(), 1.0f);
}

TEST(FilterReference, ANearNyquistSineUnderTheCeilingIsStillReduced) {
    // Samples at +-0.85 on a wave at 0.49 of the rate whose true peak passes 1.
    LimiterFilter limiter(filter("limiter", {-1, 60}));
    const float ceiling = db_to_gain(-1.0f);
    std::vector<float> sound(block_samples * 4);
    for (std::size_t f = 0; f < 4 * period_frames; ++f) {
        const double v = std::sin(std::numbers::pi * 0.98 * static_cast<double>(f) + 0.4);
        sound[2 * f] = static_cast<float>(0.85 * v);
        sound[2 * f + 1] = static_cast<float>(0.85 * v);
    }
    float sample_peak = 0;
    for (float s : sound) {
        sample_peak = std::max(sample_peak, std::fabs(s));
    }
    ASSERT_LT(sample_peak, ceiling * 0.99f);
    run_blocks(limiter, sound);
    EXPECT_LT(*limiter.limiter_gain(), 0.99f);
}

TEST(FilterReference, ARetunedLimiterKeepsItsDelayLineAndGain) {
    LimiterFilter limiter(filter("limiter", {-6, 60}));
    std::vector<float> sound = test_sound(3, 1.0);
    run_blocks(limiter, sound);
    const float gain = *limiter.limiter_gain();
    const uint64_t frames = limiter.state().frame_counter;
    limiter.retune(filter("limiter", {-80, 20000}));
    EXPECT_EQ(*limiter.limiter_gain(), gain);
    EXPECT_EQ(limiter.state().frame_counter, frames);
    EXPECT_FLOAT_EQ(limiter.state().ceiling, db_to_gain(-60.0f));
    EXPECT_FLOAT_EQ(limiter.state().release_coef, 0.999997914f);
}

}  // namespace
}  // namespace tandra::audio
