#include "audio/filters/filter_kinds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <numbers>
#include <thread>

#include "audio/engine/audio_engine.h"
#include "audio/filters/dynamics_filter.h"
#include "audio/filters/filter_plan.h"
#include "audio/filters/limiter_filter.h"
#include "audio/filters/noise_gate_filter.h"
#include "testing/poll_until.h"

namespace tandra::audio {
namespace {

using namespace std::chrono_literals;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

FilterEntry filter(std::string kind, std::vector<double> settings) {
    FilterEntry entry;
    entry.kind = std::move(kind);
    entry.settings = std::move(settings);
    return entry;
}

Block dc(float value) {
    Block block;
    block.fill(value);
    return block;
}

TEST(FilterKinds, CompressorNumbersAreLimitedOrReplacedBeforeTheyTuneIt) {
    struct Case {
        std::vector<double> settings;
        DynamicsState expected;
    };
    DynamicsState limited;
    limited.ratio = 1.0f;
    limited.threshold_db = 0.0f;
    limited.knee_db = 30.0f;
    limited.attack_coef = smoothing_coefficient(0.01f);
    limited.release_coef = 0.9999979f;
    limited.makeup_gain = 1000.0f;
    DynamicsState replaced;
    replaced.ratio = 4.0f;
    replaced.threshold_db = -18.0f;
    replaced.knee_db = 0.0f;
    replaced.attack_coef = smoothing_coefficient(60.0f);
    replaced.release_coef = smoothing_coefficient(60.0f);
    replaced.makeup_gain = 1.0f;
    const Case cases[] = {
        {{0.5, 6.0, 0.0, 20000.0, 80.0, 40.0}, limited},
        {{nan, nan, nan, nan, nan, nan}, replaced},
        {{}, replaced},
    };
    for (const Case& c : cases) {
        DynamicsFilter compressor(filter("compressor", c.settings), false);
        const DynamicsState& s = compressor.state();
        EXPECT_EQ(s.ratio, c.expected.ratio);
        EXPECT_EQ(s.threshold_db, c.expected.threshold_db);
        EXPECT_EQ(s.knee_db, c.expected.knee_db);
        EXPECT_EQ(s.attack_coef, c.expected.attack_coef);
        EXPECT_EQ(s.release_coef, c.expected.release_coef);
        EXPECT_FLOAT_EQ(s.makeup_gain, c.expected.makeup_gain);
    }
    EXPECT_NEAR(smoothing_coefficient(0.01f), std::exp(-1.0 / 0.48), 1e-7);
}

TEST(FilterKinds, ALimiterCeilingIsAtMostZeroDecibelsAndMinusOneWhenNotANumber) {
    LimiterFilter loud(filter("limiter", {3.0, 60.0}));
    EXPECT_EQ(loud.state().ceiling, 1.0f);
    LimiterFilter unknown(filter("limiter", {nan, nan}));
    EXPECT_FLOAT_EQ(unknown.state().ceiling, db_to_gain(-1.0f));
    EXPECT_EQ(unknown.state().release_coef, smoothing_coefficient(60.0f));
    EXPECT_EQ(unknown.limiter_gain(), 1.0f);
}

TEST(FilterKinds, TheLimiterDelaysBy240FramesAndNothingLeavesAboveTheCeiling) {
    LimiterFilter limiter(filter("limiter", {-6.0, 100.0}));
    const float ceiling = db_to_gain(-6.0f);
    Block block = dc(0.0f);
    // A sine at full scale, a quarter of the rate: peaks fall between samples.
    for (std::size_t k = 0; k < period_frames; ++k) {
        const float v = static_cast<float>(std::sin(0.5 * static_cast<double>(k) + 0.3));
        block[2 * k] = v;
        block[2 * k + 1] = -v;
    }
    Block first = block;
    limiter.process(first, false, nullptr);
    for (std::size_t i = 0; i < 2 * limiter_look_ahead; ++i) {
        ASSERT_EQ(first[i], 0.0f) << i;  // 5 ms of silence from the delay line
    }
    for (int period = 0; period < 20; ++period) {
        Block out = block;
        limiter.process(out, false, nullptr);
        for (float sample : out) {
            ASSERT_LE(std::fabs(sample), ceiling * 1.0001f);
        }
    }
    EXPECT_LT(*limiter.limiter_gain(), ceiling * 1.01f);
}

TEST(FilterKinds, TheLimiterCatchesAPeakBetweenSamplesAndLeavesQuietSoundAlone) {
    // A quarter-rate sine whose samples fall at 45 degrees: they read 0.707, the wave reaches 1.
    Block between = dc(0.0f);
    for (std::size_t k = 0; k < period_frames; ++k) {
        const float v = static_cast<float>(
            std::sin(std::numbers::pi / 2 * static_cast<double>(k) + std::numbers::pi / 4));
        between[2 * k] = v;
        between[2 * k + 1] = v;
    }
    LimiterFilter limiter(filter("limiter", {-1.0, 60.0}));
    for (int period = 0; period < 4; ++period) {
        Block out = between;
        limiter.process(out, false, nullptr);
    }
    EXPECT_LT(*limiter.limiter_gain(), 0.95f);

    LimiterFilter calm(filter("limiter", {-1.0, 60.0}));
    const Block quiet = dc(0.25f);
    Block out = quiet;
    calm.process(out, false, nullptr);
    out = quiet;
    calm.process(out, false, nullptr);
    EXPECT_EQ(out, quiet);  // 5 ms late and untouched
    EXPECT_EQ(calm.limiter_gain(), 1.0f);
}

TEST(FilterKinds, ACompressorAboveItsThresholdTakesOffWhatTheRatioSays) {
    // 0.5 is -6.02 dB: 11.98 dB over -18, ratio 4 leaves a quarter of it.
    DynamicsFilter compressor(filter("compressor", {4.0, -18.0, 0.01, 60.0, 0.0, 0.0}), false);
    Block block = dc(0.5f);
    for (int i = 0; i < 5; ++i) {
        block = dc(0.5f);
        compressor.process(block, false, nullptr);
    }
    const float over = 20.0f * std::log10(0.5f) + 18.0f;
    EXPECT_NEAR(*compressor.gain_reduction_db(), -0.75f * over, 1e-3);
    EXPECT_NEAR(block[100], 0.5f * db_to_gain(-0.75f * over), 1e-5);

    // Keyed by a quiet sidechain it leaves the loud block alone.
    DynamicsFilter keyed(filter("compressor", {4.0, -18.0, 0.01, 0.01, 0.0, 0.0}), false);
    const Block quiet = dc(0.01f);
    block = dc(0.5f);
    keyed.process(block, false, &quiet);
    EXPECT_EQ(block[959], 0.5f);
}

TEST(FilterKinds, AnExpanderLowersSoundBelowItsThreshold) {
    DynamicsFilter expander(filter("expander", {2.0, -20.0, 0.01, 0.01, 0.0, 0.0}), true);
    Block block = dc(0.01f);  // -40 dB: 20 dB under, doubled
    expander.process(block, false, nullptr);
    EXPECT_NEAR(*expander.gain_reduction_db(), -20.0f, 1e-3);
    EXPECT_NEAR(block[959], 0.001f, 1e-6);
    block = dc(0.5f);
    expander.process(block, false, nullptr);
    EXPECT_NEAR(block[959], 0.5f, 1e-6);
}

TEST(FilterKinds, ANoiseGateStartsShutOpensOnSoundAndFadesAfterItsHold) {
    // Opens at -30 dB, closes under -40 dB, 1 ms attack, 20 ms hold, 1 ms release.
    NoiseGateFilter gate(filter("noise_gate", {-30.0, -40.0, 1.0, 20.0, 1.0}));
    EXPECT_EQ(gate.state().gain, 0.0f);
    Block block = dc(0.001f);
    gate.process(block, false, nullptr);
    EXPECT_EQ(block[959], 0.0f);
    block = dc(0.1f);
    gate.process(block, false, nullptr);
    EXPECT_TRUE(gate.state().open);
    EXPECT_EQ(block[959], 0.1f);  // fully open after 48 frames
    // The level falls from 0.1 under the close level in about 55 ms; the gate closes there and
    // holds its gain for 20 ms, then fades in 1 ms.
    int quiet_periods = 0;
    while (gate.state().open && quiet_periods < 20) {
        block = dc(0.001f);
        gate.process(block, false, nullptr);
        ++quiet_periods;
    }
    EXPECT_FALSE(gate.state().open);
    EXPECT_EQ(quiet_periods, 6);
    EXPECT_EQ(block[959], 0.001f);  // held
    for (int i = 0; i < 2; ++i) {
        block = dc(0.001f);
        gate.process(block, false, nullptr);
    }
    EXPECT_EQ(block[959], 0.0f);
}

TEST(FilterKinds, AReorderedChainKeepsEveryFilterAndItsState) {
    const std::vector<FilterEntry> old = {filter("compressor", {4.0, -18.0, 1.0, 60.0, 0, 0}),
                                          filter("gain", {-6.0}),
                                          filter("noise_gate", {-30.0, -40.0, 1, 20, 1})};
    FilterChain running = build_filter_chain({}, old, false);
    ASSERT_EQ(running.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        Block block = dc(0.5f);
        for (auto& f : running) {
            f->process(block, false, nullptr);
        }
    }
    const RuntimeFilter* compressor = running[0].get();
    const RuntimeFilter* gate = running[2].get();

    const std::vector<FilterEntry> reordered = {old[2], old[0], old[1]};
    FilterChain next = build_filter_chain(old, reordered, false);
    for (const auto& place : next) {
        auto* kept = dynamic_cast<KeptFilter*>(place.get());
        ASSERT_NE(kept, nullptr);
        EXPECT_FALSE(kept->retune());
    }
    merge_filter_chain(running, next);
    EXPECT_EQ(next[0].get(), gate);
    EXPECT_EQ(next[1].get(), compressor);
    EXPECT_GT(static_cast<const DynamicsFilter*>(compressor)->state().envelope, 0.0f);
    EXPECT_TRUE(static_cast<const NoiseGateFilter*>(gate)->state().open);
}

TEST(FilterKinds, AnEditedCompressorIsRetunedInThePlaceOfTheFirstFreeOne) {
    const FilterEntry a = filter("compressor", {4.0, -18.0, 1.0, 60.0, 0, 0});
    const FilterEntry b = filter("compressor", {2.0, -10.0, 1.0, 60.0, 0, 0});
    FilterChain running = build_filter_chain({}, {a, b}, false);
    const RuntimeFilter* first = running[0].get();
    const RuntimeFilter* second = running[1].get();
    FilterEntry edited = a;
    edited.settings[0] = 8.0;
    FilterChain next = build_filter_chain({a, b}, {edited, b}, false);
    merge_filter_chain(running, next);
    EXPECT_EQ(next[0].get(), first);  // the first free compressor, retuned
    EXPECT_EQ(next[1].get(), second);
    EXPECT_EQ(static_cast<const DynamicsFilter*>(next[0].get())->state().ratio, 8.0f);
    EXPECT_EQ(static_cast<const DynamicsFilter*>(next[1].get())->state().ratio, 2.0f);

    // A number that is not a number never equals itself: paired by kind and retuned each time.
    FilterEntry wild = a;
    wild.settings[1] = nan;
    FilterChain again = build_filter_chain({wild}, {wild}, false);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_TRUE(dynamic_cast<KeptFilter*>(again[0].get())->retune());

    EXPECT_TRUE(build_filter_chain({a, b}, {}, false).empty());
    FilterChain fresh = build_filter_chain({}, {a, filter("eq", {3, 0, -3})}, false);
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_EQ(dynamic_cast<KeptFilter*>(fresh[1].get()), nullptr);
    EXPECT_EQ(fresh[1]->kind(), "eq");
}

TEST(FilterKinds, TheEngineRunsASourcesFiltersBeforeItsFader) {
    auto engine = start_audio_engine(EngineOptions{});
    ASSERT_TRUE(engine);
    AudioEngine& audio = **engine;
    InputPlan plan;
    plan.id = "voice";
    plan.name = "voice";
    plan.kind = input_kind::Pushed{48000, 2};
    plan.tracks = 1;
    plan.on_air = true;
    plan.filters = {filter("gain", {20.0 * std::log10(0.5)})};
    Receiver<TapBlock> filtered = audio.add_filtered_tap("voice", 400);
    audio.set_audio_inputs({plan});
    const std::vector<float> samples(960, 0.5f);
    bool heard = false;
    for (int i = 0; i < 300 && !heard; ++i) {
        audio.push_input_samples("voice", samples);
        auto block = filtered.recv_timeout(hang_limit);
        ASSERT_TRUE(block);
        heard = std::fabs((*block->samples)[600] - 0.25f) < 1e-6f;
    }
    EXPECT_TRUE(heard);
}

}  // namespace
}  // namespace tandra::audio
