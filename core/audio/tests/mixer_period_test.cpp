#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "audio/engine/mixer.h"
#include "mixer_fixture.h"

namespace tandra::audio {
namespace {

using testing::MixerFixture;
using testing::pushed_plan;

TEST(MixerPeriod, DcThroughGainAndPanLandsExactlyOnItsTrack) {
    MixerFixture mixer;
    InputPlan plan = pushed_plan("dc", 0b000101);  // tracks 1 and 3
    plan.gain = 0.5f;
    plan.pan = 0.25f;
    mixer.configure({plan});
    // A pushed input primes on 480 + 4 x 480 frames before its first read.
    mixer.prime(0.5f, 0.5f);
    EXPECT_EQ(mixer.state.index, 5u);
    // The first read starts from the silent history frame: one frame of delay.
    EXPECT_EQ(mixer.state.tracks[0][0], 0.0f);
    for (std::size_t k = 1; k < period_frames; ++k) {
        ASSERT_EQ(mixer.state.tracks[0][2 * k], 0.25f) << k;
        ASSERT_EQ(mixer.state.tracks[0][2 * k + 1], 0.125f) << k;
    }
    mixer.steady_period(0.5f, 0.5f);
    for (std::size_t k = 0; k < period_frames; ++k) {
        ASSERT_EQ(mixer.state.tracks[0][2 * k], 0.25f);
        ASSERT_EQ(mixer.state.tracks[0][2 * k + 1], 0.125f);
        ASSERT_EQ(mixer.state.tracks[2][2 * k], 0.25f);
        ASSERT_EQ(mixer.state.tracks[1][2 * k], 0.0f);  // not on track 2
    }
}

TEST(MixerPeriod, TwoSourcesSumOnASharedTrackAndMonitorOnlyStaysOffIt) {
    MixerFixture mixer;
    InputPlan a = pushed_plan("a");
    InputPlan b = pushed_plan("b");
    InputPlan monitor_only = pushed_plan("m");
    monitor_only.monitor = MonitorMode::HeadphonesOnly;
    mixer.configure({a, b, monitor_only});
    mixer.prime(0.25f, 0.125f);
    mixer.steady_period(0.25f, 0.125f);
    EXPECT_EQ(mixer.state.tracks[0][100], 0.5f);
    EXPECT_EQ(mixer.state.tracks[0][101], 0.25f);
    // The monitor-only source is heard on bus 1 at its fader level.
    EXPECT_EQ(mixer.state.buses[0][100], 0.25f);
    EXPECT_EQ(mixer.state.buses[1][100], 0.0f);
}

TEST(MixerPeriod, FullScaleSineMetersAtZeroPeakAndMinusThreeRms) {
    MixerFixture mixer;
    mixer.configure({pushed_plan("sine")});
    std::vector<float> samples;
    for (std::size_t i = 0; i < 480 * 12; ++i) {
        const float s = static_cast<float>(std::sin(2.0 * std::numbers::pi * 1000.0 * i / 48000.0));
        samples.push_back(s);
        samples.push_back(s);
    }
    for (int p = 0; p < 12; ++p) {
        mixer.writers[0].write(std::span<const float>(samples).subspan(p * 960, 960));
        mixer.period();
    }
    ASSERT_TRUE(mixer.state.sources[0].primed);
    const SourceLevels& levels = mixer.shared.levels.at(0);
    ASSERT_TRUE(levels.rms_db[0] && levels.peak_db[1]);
    EXPECT_NEAR(*levels.rms_db[0], -3.0103f, 0.001f);
    EXPECT_NEAR(*levels.rms_db[1], -3.0103f, 0.001f);
    EXPECT_NEAR(*levels.peak_db[0], 0.0f, 0.01f);
    EXPECT_EQ(levels.state, SourceStatus::Ok);
}

TEST(MixerPeriod, SilentAndMutedSourcesReportAbsentMetersNeverMinusInfinity) {
    MixerFixture mixer;
    InputPlan muted = pushed_plan("muted");
    muted.muted = true;
    mixer.configure({pushed_plan("quiet"), muted});
    for (int p = 0; p < 8; ++p) {
        mixer.feed(1, 0.5f, 0.5f, period_frames);
        mixer.period();
    }
    ASSERT_TRUE(mixer.state.sources[1].primed);
    for (const SourceLevels& levels : mixer.shared.levels) {
        EXPECT_FALSE(levels.peak_db[0]) << levels.source;
        EXPECT_FALSE(levels.rms_db[1]) << levels.source;
    }
    EXPECT_EQ(mixer.state.tracks[0][200], 0.0f);
}

TEST(MixerPeriod, NonFiniteInputSamplesNeverReachTheMix) {
    MixerFixture mixer;
    mixer.configure({pushed_plan("bad")});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> samples;
    for (std::size_t i = 0; i < 2880; ++i) {
        samples.push_back(i % 3 == 0 ? nan : 0.5f);
        samples.push_back(i % 5 == 0 ? -inf : 0.5f);
    }
    for (int p = 0; p < 6; ++p) {
        mixer.writers[0].write(std::span<const float>(samples).subspan(p * 960, 960));
        mixer.period();
    }
    ASSERT_TRUE(mixer.state.sources[0].primed);
    for (float sample : mixer.state.tracks[0]) {
        ASSERT_TRUE(std::isfinite(sample));
    }
    ASSERT_TRUE(mixer.shared.levels.at(0).peak_db[0]);
    EXPECT_NEAR(*mixer.shared.levels.at(0).peak_db[0], 20.0f * std::log10(0.5f), 1e-4f);
}

TEST(MixerPeriod, NonFiniteGainsPansAndSendsInAPlanAreTamedWhenTakenIn) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float gain, pan, send;
        float want_gain, want_pan, want_send;
    };
    for (const Case& c :
         {Case{nan, nan, nan, 0.0f, 0.5f, 0.0f}, Case{inf, -inf, inf, 0.0f, 0.5f, 0.0f},
          Case{-2.0f, 3.0f, 2.0f, 0.0f, 1.0f, 1.0f},
          Case{1e30f, -1.0f, -1.0f, max_input_gain, 0.0f, 0.0f},
          Case{0.5f, 0.25f, 0.75f, 0.5f, 0.25f, 0.75f}}) {
        InputPlan plan;
        plan.gain = c.gain;
        plan.pan = c.pan;
        plan.bus_sends = {c.send, c.send, c.send, c.send};
        plan.sync_delay_ms = 5000;
        plan.tracks = 0xffff;
        const InputPlan taken = sanitized_plan(plan);
        EXPECT_EQ(taken.gain, c.want_gain) << c.gain;
        EXPECT_EQ(taken.pan, c.want_pan) << c.pan;
        EXPECT_EQ(taken.bus_sends[3], c.want_send) << c.send;
        EXPECT_EQ(taken.sync_delay_ms, 2000u);
        EXPECT_EQ(taken.tracks, 0x3fu);
    }
}

TEST(MixerPeriod, OnAirOffWithNoFadeTimeStillFadesOverThirtyMilliseconds) {
    MixerFixture mixer;
    mixer.configure({pushed_plan("s")});
    mixer.prime(1.0f, 1.0f);
    InputPlan off = sanitized_plan(pushed_plan("s"));
    off.on_air = false;
    MixerInputList list;
    list.push_back(MixerInput{off, std::nullopt, 1, std::nullopt});
    mixer.pending.push_back(std::move(list));
    mixer.period();
    MixerSource& source = mixer.state.sources.at(0);
    EXPECT_EQ(source.fade_length, 1440u);
    EXPECT_EQ(source.fade_remaining, 960u);
    mixer.period();
    mixer.period();
    EXPECT_EQ(source.fade_remaining, 0u);
    EXPECT_EQ(source.on_air_gain, 0.0f);
}

TEST(MixerPeriod, AnOnAirLevelIsReachedAtTheFadesPaceAndOneNotFiniteStandsForWhole) {
    struct Case {
        float level;
        uint32_t fade_ms;
        uint64_t fade_length;  // frames: the distance from 1 at 48 frames a ms of the pace
        float gain;
    };
    const Case cases[] = {
        {0.5f, 100, 2400, 0.5f},
        {0.25f, 20, 1080, 0.25f},  // a pace under 30 ms is taken as 30
        {std::nanf(""), 100, 0, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        MixerFixture mixer;
        mixer.configure({pushed_plan("s")});
        mixer.prime(1.0f, 1.0f);
        InputPlan weighed = pushed_plan("s");
        weighed.on_air_level = c.level;
        weighed.on_air_fade_ms = c.fade_ms;
        MixerInputList list;
        list.push_back(MixerInput{sanitized_plan(weighed), std::nullopt, 1, std::nullopt});
        mixer.pending.push_back(std::move(list));
        mixer.period();
        MixerSource& source = mixer.state.sources.at(0);
        EXPECT_EQ(source.fade_length, c.fade_length);
        for (int p = 0; p < 6; ++p) {
            mixer.period();
        }
        EXPECT_FLOAT_EQ(source.on_air_gain, c.gain);
    }
}

TEST(MixerPeriod, ANewGenerationStartsTheSourceAfresh) {
    MixerFixture mixer;
    mixer.configure({pushed_plan("s")});
    mixer.prime(1.0f, 1.0f);
    EXPECT_TRUE(mixer.state.sources.at(0).primed);
    MixerInputList list;
    list.push_back(MixerInput{sanitized_plan(pushed_plan("s")), std::nullopt, 7, std::nullopt});
    mixer.pending.push_back(std::move(list));
    mixer.period();
    ASSERT_EQ(mixer.state.sources.size(), 1u);
    EXPECT_EQ(mixer.state.sources[0].generation, 7u);
    EXPECT_FALSE(mixer.state.sources[0].ring.valid());
    EXPECT_EQ(mixer.state.retired.sources.size(), 1u);  // freed later, off the mixer thread
}

TEST(MixerPeriod, LatePeriodsAreCountedWithTheirLargestLateness) {
    MixerFixture mixer;
    mix_period(mixer.state, mixer.pending,
               period_deadline(mixer.state) + std::chrono::milliseconds(25));
    mix_period(mixer.state, mixer.pending, period_deadline(mixer.state));
    EXPECT_EQ(mixer.shared.late_periods.load(), 1u);
    EXPECT_EQ(mixer.shared.max_lateness_us.load(), 25000u);
    EXPECT_EQ(mixer.state.index, 2u);
}

}  // namespace
}  // namespace tandra::audio
