#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>

#include "audio/filters/filter_chain.h"
#include "audio/engine/mixer.h"
#include "mixer_fixture.h"

namespace tandra::audio {
namespace {

using namespace std::chrono_literals;
using testing::MixerFixture;
using testing::pushed_plan;

Receiver<TapBlock> keyed_tap(std::vector<KeyedTap>& list, std::string source,
                             std::size_t capacity = 100) {
    auto [sender, receiver] = make_channel<TapBlock>(capacity);
    list.push_back(KeyedTap{std::move(source), std::move(sender)});
    return std::move(receiver);
}

TEST(MixerOutputs, MonitorSendsCountOnlyPositiveFiniteLevelsAtMostOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::array<Block, 4> buses{};
    Block source;
    source.fill(0.5f);
    mix_into_monitor_buses(buses, source, {0.5f, 2.0f, nan, 1e-30f});
    mix_into_monitor_buses(buses, source, {-1.0f, inf, 0.0f, -inf});
    EXPECT_EQ(buses[0][7], 0.25f);
    EXPECT_EQ(buses[1][7], 0.5f);
    EXPECT_EQ(buses[2][7], 0.0f);
    EXPECT_GT(buses[3][7], 0.0f);  // very small levels still count
}

TEST(MixerOutputs, AFullMonitorRingTakesWhatFitsAndCountsTheDroppedFrames) {
    MixerFixture mixer;
    RingEnds ends = make_sample_ring(300);
    {
        std::lock_guard lock(mixer.shared.monitor_mutex);
        mixer.shared.monitor[2].ring = std::move(ends.writer);
    }
    mixer.period();
    EXPECT_EQ(ends.reader.readable(), 300u);
    EXPECT_EQ(mixer.shared.monitor_counters[2]->dropped_frames.load(), 330u);
}

TEST(MixerOutputs, MonitorOutputIsScaledByVolumeAndClampedToFullScale) {
    MixerFixture mixer;
    InputPlan loud = pushed_plan("loud");
    loud.monitor = MonitorMode::HeadphonesAndStream;
    loud.gain = 4.0f;
    mixer.configure({loud});
    RingEnds ends = make_sample_ring(96000);
    {
        std::lock_guard lock(mixer.shared.monitor_mutex);
        mixer.shared.monitor[0].ring = std::move(ends.writer);
        mixer.shared.monitor[0].volume = 0.5f;
    }
    mixer.prime(0.1f, 0.5f);
    mixer.steady_period(0.1f, 0.5f);
    const uint64_t held = ends.reader.readable();
    ASSERT_GE(held, 960u);
    EXPECT_FLOAT_EQ(ends.reader.at(held - 960), 0.2f);
    EXPECT_EQ(ends.reader.at(held - 959), 1.0f);
}

TEST(MixerOutputs, ACueOfAThousandFramesPlaysOverThreePeriodsOnBusOne) {
    MixerFixture mixer;
    auto samples = std::make_shared<const std::vector<float>>(2000, 0.5f);
    mixer.shared.cues.push_back(Cue{0, 0, samples, 0, 0.5f});
    mixer.period();
    EXPECT_EQ(mixer.state.buses[0][959], 0.25f);
    mixer.period();
    ASSERT_EQ(mixer.shared.cues.size(), 1u);
    mixer.period();
    EXPECT_EQ(mixer.state.buses[0][79], 0.25f);
    EXPECT_EQ(mixer.state.buses[0][80], 0.0f);
    EXPECT_TRUE(mixer.shared.cues.empty());
}

TEST(MixerOutputs, ACueLastsItsWholeFramesAndAnEmptyOneGoesAtOnce) {
    auto cue = [](size_t values, uint64_t position) {
        return Cue{0, 0, std::make_shared<const std::vector<float>>(values, 0.5f), position, 1.0f};
    };
    // 961 values are 480 frames: the odd last value is no frame.
    std::vector<Cue> cues = {cue(961, 479), cue(961, 480), cue(0, 0), cue(4, 1)};
    retain_unfinished_cues(cues);
    ASSERT_EQ(cues.size(), 2u);
    EXPECT_EQ(cues[0].position, 479u);
    EXPECT_EQ(cues[1].samples->size(), 4u);
}

TEST(MixerOutputs, AFadingCueFallsLinearlyToSilenceAndIsRemoved) {
    MixerFixture mixer;
    auto samples = std::make_shared<const std::vector<float>>(96000, 1.0f);
    mixer.shared.cues.push_back(Cue{1, 240, samples, 0, 1.0f});
    mixer.period();
    EXPECT_EQ(mixer.state.buses[0][0], 1.0f);
    EXPECT_EQ(mixer.state.buses[0][2 * 120], 0.5f);
    EXPECT_EQ(mixer.state.buses[0][2 * 240], 0.0f);
    EXPECT_TRUE(mixer.shared.cues.empty());
}

TEST(MixerOutputs, TapsOfAbsentOrMutedSourcesGetSilenceWithThePeriodAndItsTime) {
    MixerFixture mixer;
    InputPlan muted = pushed_plan("muted");
    muted.muted = true;
    mixer.configure({muted});
    Receiver<TapBlock> absent = keyed_tap(mixer.shared.clean_taps, "nobody");
    Receiver<TapBlock> clean = keyed_tap(mixer.shared.clean_taps, "muted");
    Receiver<TapBlock> filtered = keyed_tap(mixer.shared.filtered_taps, "muted");
    mixer.prime(0.5f, 0.5f);
    const uint64_t periods = mixer.state.index;

    auto first = absent.try_recv();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->period, 0u);
    EXPECT_EQ(first->start, std::chrono::seconds(100) - 10ms);
    EXPECT_EQ((*first->samples)[3], 0.0f);

    TapBlock last_clean;
    TapBlock last_filtered;
    for (uint64_t p = 0; p < periods; ++p) {
        last_clean = *clean.try_recv();
        last_filtered = *filtered.try_recv();
    }
    EXPECT_EQ(last_clean.period, periods - 1);
    EXPECT_EQ((*last_clean.samples)[300], 0.5f);  // the clean tap still hears it
    EXPECT_EQ((*last_filtered.samples)[300], 0.0f);
}

TEST(MixerOutputs, ATapWhoseReceiverWentAwayIsRemovedAndTheOthersKeepTheirOrder) {
    MixerFixture mixer;
    Receiver<TapBlock> first = keyed_tap(mixer.shared.clean_taps, "a");
    { Receiver<TapBlock> gone = keyed_tap(mixer.shared.clean_taps, "b"); }
    Receiver<TapBlock> third = keyed_tap(mixer.shared.clean_taps, "c");
    mixer.period();
    ASSERT_EQ(mixer.shared.clean_taps.size(), 2u);
    EXPECT_EQ(mixer.shared.clean_taps[0].source, "a");
    EXPECT_EQ(mixer.shared.clean_taps[1].source, "c");
}

TEST(MixerOutputs, ASlowSubscriberGetsTheFirstBlocksAndKeepsItsTap) {
    MixerFixture mixer;
    auto [sender, receiver] = make_channel<TapBlock>(50);
    mixer.shared.taps.push_back(TrackTap{0, std::move(sender)});
    for (int p = 0; p < 60; ++p) {
        mixer.period();
    }
    EXPECT_EQ(mixer.shared.taps.size(), 1u);
    for (uint64_t p = 0; p < 50; ++p) {
        auto block = receiver.try_recv();
        ASSERT_TRUE(block);
        EXPECT_EQ(block->period, p);
    }
    EXPECT_FALSE(receiver.try_recv());
}

// A track's blocks say when a source heard on it had no sound in time: a continuous source on
// air, not muted and sent to that track, whose ring ran dry. The steady source beside it on the
// second track keeps that track's blocks whole.
TEST(MixerOutputs, ATracksBlocksSayWhileASourceHeardOnItRunsDry) {
    struct Case {
        const char* name;
        std::function<void(InputPlan&)> change;
        bool filled;
    };
    for (const Case& c :
         {Case{"on air", [](InputPlan&) {}, true},
          Case{"muted", [](InputPlan& plan) { plan.muted = true; }, false},
          Case{"off air", [](InputPlan& plan) { plan.on_air = false; }, false},
          Case{"monitored only",
               [](InputPlan& plan) { plan.monitor = MonitorMode::HeadphonesOnly; }, false}}) {
        SCOPED_TRACE(c.name);
        MixerFixture mixer;
        InputPlan late = pushed_plan("late", 0b01);
        late.kind = input_kind::Pushed{48000, 2, 500};
        c.change(late);
        mixer.configure({late, pushed_plan("steady", 0b10)});
        std::array<Receiver<TapBlock>, 2> tracks;
        for (uint32_t t = 0; t < 2; ++t) {
            auto [sender, receiver] = make_channel<TapBlock>(200);
            mixer.shared.taps.push_back(TrackTap{t, std::move(sender)});
            tracks[t] = std::move(receiver);
        }
        mixer.prime(0.25f, 0.25f);
        for (int p = 0; p < 20; ++p) {
            mixer.feed(1, 0.25f, 0.25f, period_frames);  // the late source hands nothing over
            mixer.period();
        }
        std::array<int, 2> filled{};
        for (uint32_t t = 0; t < 2; ++t) {
            while (auto block = tracks[t].try_recv()) {
                filled[t] += block->filled ? 1 : 0;
            }
        }
        EXPECT_EQ(filled[0] > 0, c.filled) << filled[0];
        EXPECT_EQ(filled[1], 0);
    }
}

TEST(MixerOutputs, SourceTapsHearTheSumOfTheirMembers) {
    MixerFixture mixer;
    mixer.configure({pushed_plan("a"), pushed_plan("b"), pushed_plan("c")});
    auto members = std::make_shared<TapSources>();
    members->ids = {"a", "c"};
    auto [sender, receiver] = make_channel<TapBlock>(100);
    mixer.shared.source_taps.push_back(SourceTap{members, std::move(sender)});
    mixer.prime(0.25f, 0.125f);
    mixer.steady_period(0.25f, 0.125f);
    TapBlock last;
    while (auto block = receiver.try_recv()) {
        last = std::move(*block);
    }
    EXPECT_EQ((*last.samples)[10], 0.5f);
    EXPECT_EQ((*last.samples)[11], 0.25f);
}

TEST(MixerOutputs, ASyncOffsetDelaysTheSourceByWholeFrames) {
    MixerFixture mixer;
    InputPlan late = pushed_plan("late");
    late.sync_delay_ms = 5;  // 240 frames
    mixer.configure({late});
    mixer.prime(0.5f, 0.5f);
    EXPECT_EQ(mixer.state.sources[0].delay.size(), 240u);
    EXPECT_EQ(mixer.state.tracks[0][2 * 240], 0.0f);  // the history frame, delayed
    EXPECT_EQ(mixer.state.tracks[0][2 * 241], 0.5f);
    EXPECT_EQ(mixer.state.tracks[0][2 * 239], 0.0f);

    DelayLine line;
    line.resize(4800);  // 0 to 100 ms: silence at once
    EXPECT_EQ(line.size(), 4800u);
    EXPECT_EQ(line.push_pop({1.0f, 1.0f})[0], 0.0f);
    line.resize(0);
    EXPECT_EQ(line.size(), 0u);
}

class BlowsUp final : public RuntimeFilter {
  public:
    const std::string& kind() const override { return kind_; }
    void process(std::span<float, block_samples> block, bool, const Block*) override {
        for (float& sample : block) {
            sample *= state_;
        }
        state_ *= 1e30f;  // overflows to infinity in a couple of blocks
    }
    void reset() override {
        state_ = 1.0f;
        ++resets;
    }
    int resets = 0;

  private:
    std::string kind_ = "gain";
    float state_ = 1.0f;
};

TEST(MixerOutputs, AFilterWhoseOutputStopsBeingFiniteIsResetAndSilenced) {
    BlowsUp filter;
    Block block;
    for (int round = 0; round < 4; ++round) {
        block.fill(1e10f);
        run_filter_checked(filter, block, false, nullptr);
        for (float sample : block) {
            ASSERT_TRUE(std::isfinite(sample));
        }
    }
    EXPECT_GE(filter.resets, 1);
}

TEST(MixerOutputs, AVoiceTapGetsAMonoCopyAndFlagsItsSourceSilentWhenMonitorOnly) {
    MixerFixture mixer;
    InputPlan talk = pushed_plan("talk");
    talk.monitor = MonitorMode::HeadphonesOnly;
    mixer.configure({talk});
    RingEnds ends = make_sample_ring(24000);
    auto status = std::make_shared<VoiceTapStatus>();
    mixer.shared.voice_taps.push_back(VoiceTap{"talk", std::move(ends.writer), status});
    mixer.prime(0.5f, 0.25f);
    mixer.steady_period(0.5f, 0.25f);
    EXPECT_EQ(status->periods.load(), mixer.state.index);
    EXPECT_EQ(status->silent.load(), 1);
    EXPECT_EQ(status->has_input.load(), 1);
    const uint64_t held = ends.reader.readable();
    ASSERT_GE(held, 480u);
    EXPECT_EQ(ends.reader.at(held - 1), 0.375f);

    // A consumer that lets go of its end loses the tap.
    ends.reader.reset();
    mixer.period();
    EXPECT_TRUE(mixer.shared.voice_taps.empty());
}

TEST(MixerOutputs, ASourceWithoutARingGoesIdleAfterItsDelayInPeriodsPlus201) {
    for (uint32_t delay_ms : {0u, 2000u}) {
        MixerFixture mixer;
        InputPlan plan = pushed_plan("gone");
        plan.kind = input_kind::Device{"x"};
        plan.sync_delay_ms = delay_ms;
        plan.bus_sends_set = true;
        plan.bus_sends = {1.0f, 0.0f, 0.0f, 0.0f};
        MixerInputList list;
        list.push_back(MixerInput{plan, std::nullopt, 1, std::nullopt});
        mixer.pending.push_back(std::move(list));
        const uint32_t limit = delay_ms / 10 + 201;
        for (uint32_t p = 0; p < limit - 1; ++p) {
            mixer.period();
        }
        EXPECT_EQ(mixer.state.sources[0].delay.size(), delay_ms * 48u) << delay_ms;
        mixer.state.sources[0].delay.clear();
        mixer.period();  // the limit is reached: the delay line is no longer kept up
        EXPECT_EQ(mixer.state.sources[0].delay.size(), 0u) << delay_ms;
    }
}

TEST(MixerOutputs, MonitoringFollowsTheAirOnlyWhenAsked) {
    for (bool follows : {false, true}) {
        MixerFixture mixer;
        InputPlan plan = pushed_plan("off");
        plan.on_air = false;
        plan.monitor = MonitorMode::HeadphonesAndStream;
        plan.monitor_follows_air = follows;
        mixer.configure({plan});
        mixer.prime(0.5f, 0.5f);
        mixer.steady_period(0.5f, 0.5f);
        EXPECT_EQ(mixer.state.buses[0][100], follows ? 0.0f : 0.5f) << follows;
        EXPECT_EQ(mixer.state.tracks[0][100], 0.0f);  // off air: not in the mix
    }
}

struct Recorder final : Analyser, MixTap {
    void analyse(std::span<const float> samples, std::size_t frames,
                 std::chrono::nanoseconds) override {
        analysed_frames += frames;
        last_analysed = samples[8];
    }
    void take(std::span<const float> track1, std::chrono::nanoseconds) override {
        last_track1 = track1[8];
    }
    std::size_t analysed_frames = 0;
    float last_analysed = -1.0f;
    float last_track1 = -1.0f;
};

TEST(MixerOutputs, AnalysersHearTheFilteredSourceAndMixTapsTrackOne) {
    MixerFixture mixer;
    InputPlan plan = pushed_plan("s");
    plan.gain = 0.5f;
    mixer.configure({plan});
    auto recorder = std::make_shared<Recorder>();
    mixer.shared.analysers.emplace_back("s", recorder);
    mixer.shared.mix_taps.push_back(recorder);
    mixer.prime(0.5f, 0.5f);
    mixer.steady_period(0.5f, 0.5f);
    EXPECT_EQ(recorder->last_analysed, 0.5f);  // before the fader
    EXPECT_EQ(recorder->last_track1, 0.25f);
    EXPECT_EQ(recorder->analysed_frames, mixer.state.index * period_frames);
}

}  // namespace
}  // namespace tandra::audio
