#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "model/state/model_queries.h"
#include "testing/poll_until.h"
#include "visualizers/worker/tap_history.h"
#include "visualizers/worker/visualizer_feed.h"
#include "visualizers/worker/visualizer_pass.h"

namespace tandra {
namespace {

using visualizer::StereoFrame;
using visualizer::VisualizerRegistry;

Uuid id(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "0192f3a0-7a5e-7000-8000-%012x", n);
    return *parse_uuid_opt(text);
}

// A tap whose ring already holds `frames`.
TapAnalyzer tap_with(const std::vector<StereoFrame>& frames) {
    visualizer::SampleRingEnds ends = visualizer::make_sample_ring(tap_ring_frames);
    for (size_t done = 0; done < frames.size();) {
        const size_t n = std::min<size_t>(frames.size() - done, 4000);
        auto chunk = ends.producer.write_chunk(n);
        EXPECT_TRUE(chunk.has_value());
        fill_frames(*chunk, std::span(frames).subspan(done, n));
        done += n;
    }
    TapAnalyzer tap(std::move(ends.consumer));
    drain_tap(tap);
    return tap;
}

std::vector<StereoFrame> ramp(size_t n, float first) {
    std::vector<StereoFrame> frames;
    for (size_t i = 0; i < n; ++i) {
        frames.push_back({first + static_cast<float>(i), -(first + static_cast<float>(i))});
    }
    return frames;
}

std::vector<StereoFrame> tone(size_t n, float level) {
    std::vector<StereoFrame> frames;
    for (size_t i = 0; i < n; ++i) {
        const float s =
            level * static_cast<float>(std::sin(2 * std::numbers::pi * 1000.0 * i / 48000.0));
        frames.push_back({s, s});
    }
    return frames;
}

TEST(VisualizerTaps, AHistoryKeepsTheNewest8192SamplesOfEachChannel) {
    visualizer::SampleRingEnds ends = visualizer::make_sample_ring(tap_ring_frames);
    TapAnalyzer tap(std::move(ends.consumer));
    // Three drains of 4000: the ring is read out every time, the history overflows once.
    for (int round = 0; round < 3; ++round) {
        auto chunk = ends.producer.write_chunk(4000);
        ASSERT_TRUE(chunk.has_value());
        const std::vector<StereoFrame> frames = ramp(4000, 1.0f + 4000.0f * round);
        fill_frames(*chunk, frames);
        drain_tap(tap);
    }
    ASSERT_EQ(tap.left.size(), tap_history_samples);
    EXPECT_EQ(tap.left[0], 12000.0f - 8192.0f + 1.0f);
    EXPECT_EQ(tap.left[8191], 12000.0f);
    EXPECT_EQ(tap.right[8191], -12000.0f);
    // Every slot went back to the writer.
    EXPECT_TRUE(ends.producer.write_chunk(tap_ring_frames).has_value());
}

TEST(VisualizerTaps, ATapIsHeardWhileAnySampleOfItsHistoryIsAboveSilence) {
    struct Case {
        const char* name;
        std::vector<StereoFrame> frames;
        bool heard;
    };
    std::vector<StereoFrame> whisper(100, StereoFrame{1e-6f, -1e-6f});
    std::vector<StereoFrame> one_sound = whisper;
    one_sound[40].right = 0.00001f;
    const Case cases[] = {
        {"nothing yet", {}, false},
        {"at most 1e-6 throughout", whisper, false},
        {"one sample of 0.00001", one_sound, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tap_with(c.frames).has_signal, c.heard) << c.name;
    }
}

TEST(VisualizerMixing, InputsAreSummedWithTheirGainsAlignedOnTheirNewestSample) {
    VisualizerWorkerState worker;
    const Uuid long_source = id(1);
    const Uuid short_source = id(2);
    const Uuid quiet_source = id(3);
    worker.taps.emplace(uuid_text(long_source), tap_with(std::vector<StereoFrame>(9000, {1, 2})));
    worker.taps.emplace(uuid_text(short_source), tap_with(ramp(100, 1.0f)));
    worker.taps.emplace(uuid_text(quiet_source), tap_with(std::vector<StereoFrame>(50, {0, 0})));
    worker.mix.emplace(tap_with(std::vector<StereoFrame>(10, {100, 100})));

    VisualizerPlan plan;
    plan.sources = {{0.5f, VisualizerSound::Kind::source, long_source},
                    {2.0f, VisualizerSound::Kind::source, short_source},
                    {9.0f, VisualizerSound::Kind::source, quiet_source},
                    {5.0f, VisualizerSound::Kind::source, id(4)},  // no tap
                    {1.0f, VisualizerSound::Kind::stream_mix, Uuid{}}};
    const MixedSound mixed = mix_visualizer_inputs(worker, plan);
    ASSERT_EQ(mixed.left.size(), 8192u);
    ASSERT_EQ(mixed.right.size(), 8192u);
    EXPECT_FLOAT_EQ(mixed.left[0], 0.5f);
    EXPECT_FLOAT_EQ(mixed.right[0], 1.0f);
    // The short input starts 100 samples before the end, the mix 10.
    EXPECT_FLOAT_EQ(mixed.left[8091], 0.5f);
    EXPECT_FLOAT_EQ(mixed.left[8092], 0.5f + 2.0f * 1.0f);
    EXPECT_FLOAT_EQ(mixed.right[8092], 1.0f - 2.0f * 1.0f);
    EXPECT_FLOAT_EQ(mixed.left[8181], 0.5f + 2.0f * 90.0f);
    EXPECT_FLOAT_EQ(mixed.left[8182], 0.5f + 2.0f * 91.0f + 100.0f);
    EXPECT_FLOAT_EQ(mixed.left[8191], 0.5f + 2.0f * 100.0f + 100.0f);
}

TEST(VisualizerMixing, ALayerWhoseSoundsAreGoneGetsEmptyBuffers) {
    VisualizerWorkerState worker;
    VisualizerPlan plan;
    plan.sources = {{1.0f, VisualizerSound::Kind::source, id(7)},
                    {1.0f, VisualizerSound::Kind::stream_mix, Uuid{}}};
    const MixedSound mixed = mix_visualizer_inputs(worker, plan);
    EXPECT_TRUE(mixed.left.empty());
    EXPECT_TRUE(mixed.right.empty());
}

class VisualizerPassTest : public ::testing::Test {
  protected:
    std::chrono::steady_clock::time_point now{std::chrono::seconds(100)};
    VisualizerRegistry registry{[this] { return now; }};
    VisualizerWorkerState worker;
    const Uuid mic = id(1);

    VisualizerPlan plan_for(int n, bool on_air, bool aurora = false) {
        VisualizerPlan plan;
        plan.node = id(n);
        plan.on_air = on_air;
        plan.aurora = aurora;
        plan.bands = 16;
        plan.sources = {{1.0f, VisualizerSound::Kind::source, mic}};
        return plan;
    }
};

TEST_F(VisualizerPassTest, OnlyVisualizersOnAirOrDrawnWithinASecondAreAnalysed) {
    worker.taps.emplace(uuid_text(mic), tap_with(tone(4800, 0.8f)));
    const VisualizerPlan on_air = plan_for(10, true);
    const VisualizerPlan watched = plan_for(11, false);
    const VisualizerPlan unwatched = plan_for(12, false);
    const VisualizerPlan stale = plan_for(13, false);
    registry.mark_drawn(watched.node);
    registry.mark_drawn(stale.node);
    now += std::chrono::milliseconds(500);
    registry.mark_drawn(watched.node);
    now += std::chrono::milliseconds(600);  // the stale mark is 1.1 s old, the other 0.6 s

    EXPECT_TRUE(visualizer_pass(worker, {on_air, watched, unwatched, stale}, registry, 5000));
    for (const VisualizerPlan* plan : {&on_air, &watched}) {
        auto frame = registry.frame(plan->node);
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(frame->bars_left.size(), 16u);
        EXPECT_TRUE(visualizer::frame_shows_something(*frame));
    }
    EXPECT_EQ(registry.frame(unwatched.node), nullptr);
    EXPECT_EQ(registry.frame(stale.node), nullptr);
    EXPECT_EQ(worker.analysers.size(), 2u);

    // A plan that went away takes its analysis state with it.
    EXPECT_TRUE(visualizer_pass(worker, {watched}, registry, 5016));
    EXPECT_EQ(worker.analysers.count(on_air.node), 0u);
    EXPECT_EQ(worker.analysers.count(watched.node), 1u);
}

TEST_F(VisualizerPassTest, ASoundFollowingLayerGetsAThreeBandReading) {
    worker.taps.emplace(uuid_text(mic), tap_with(tone(8192, 0.8f)));
    const VisualizerPlan aurora = plan_for(20, true, true);
    EXPECT_TRUE(visualizer_pass(worker, {aurora}, registry, 5000));
    auto reading = registry.reading(aurora.node);
    ASSERT_TRUE(reading.has_value());
    // A 1 kHz tone sits in the middle band.
    EXPECT_GT((*reading)[1], 0.001f);
    EXPECT_EQ(registry.frame(aurora.node), nullptr);
}

TEST_F(VisualizerPassTest, SilenceShowsNothingOnceQuietButIsStillAnalysed) {
    const VisualizerPlan on_air = plan_for(10, true);
    // Silence counts as quiet only 300 ms into it; till then the layer still shows something.
    EXPECT_TRUE(visualizer_pass(worker, {on_air}, registry, 5000));
    EXPECT_FALSE(visualizer_pass(worker, {on_air}, registry, 5400));
    auto frame = registry.frame(on_air.node);
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(visualizer::frame_shows_something(*frame));
}

ModelState with_visualizer(const Uuid& source_id) {
    ModelState state;
    Source source;
    source.id = source_id;
    source.name = *parse_name("Bars");
    source.type_id = "tandra.visualizer";
    state.sources = std::move(state.sources).set(source_id, share(std::move(source)));
    return state;
}

TEST(VisualizerFeedTest, TheWorkerRunsWhileTheProjectHoldsAVisualizer) {
    VisualizerRegistry registry;
    VisualizerFeed feed(registry, [] { return int64_t{1'000'000}; });
    const Uuid bars = id(30);
    const Uuid gone = id(31);
    registry.put_frame(gone, visualizer::VisualizerFrame{});
    registry.mark_drawn(bars);

    feed.refresh(with_visualizer(bars));
    EXPECT_TRUE(feed.worker_running());
    ASSERT_EQ(feed.plans().size(), 1u);
    // What the registry kept of a source no longer in the project is dropped.
    EXPECT_EQ(registry.frame(gone), nullptr);
    // The drawn visualizer gets its (empty) frame from a pass of the worker.
    ASSERT_TRUE(poll_until([&] { return registry.frame(bars) != nullptr; }));

    // The last visualizer removed: the worker ends by itself and clears the flag.
    registry.set_animating(true);
    feed.refresh(ModelState{});
    ASSERT_TRUE(poll_until([&] { return !feed.worker_running(); }));
    EXPECT_FALSE(registry.animating());
    EXPECT_EQ(registry.frame(bars), nullptr);

    // The next refresh that finds one starts a new worker.
    feed.refresh(with_visualizer(bars));
    EXPECT_TRUE(feed.worker_running());
    feed.stop();
    EXPECT_FALSE(feed.worker_running());
    // A stopped feed starts nothing.
    feed.refresh(with_visualizer(bars));
    EXPECT_FALSE(feed.worker_running());
}

TEST(VisualizerFeedTest, AWorkerThatCouldNotStartIsTriedAgainByTheNextRefresh) {
    VisualizerRegistry registry;
    bool refuse = true;
    int asked = 0;
    VisualizerFeed feed(registry, [] { return int64_t{1'000'000}; },
                        [&](std::function<void()> body) -> std::optional<NamedThread> {
                            ++asked;
                            if (refuse) {
                                return std::nullopt;
                            }
                            return start_visualizer_worker_thread(std::move(body));
                        });
    const Uuid bars = id(32);
    registry.mark_drawn(bars);
    feed.refresh(with_visualizer(bars));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(feed.worker_running());
    refuse = false;
    feed.refresh(with_visualizer(bars));
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(feed.worker_running());
    ASSERT_TRUE(poll_until([&] { return registry.frame(bars) != nullptr; }));
    feed.stop();
}

void put(ModelState& state, const Uuid& source_id, std::string type_id, std::string audio_list,
         std::optional<float> gain_db = std::nullopt) {
    Source source;
    source.id = source_id;
    source.name = *parse_name("Source " + uuid_text(source_id).substr(30));
    source.type_id = std::move(type_id);
    if (!audio_list.empty()) {
        source.props.values.emplace("audio_list", Value{PropertyText{std::move(audio_list)}});
        source.props.values.emplace("react", Value{true});
    }
    if (gain_db) {
        source.audio = AudioSettings{};
        source.audio->gain_db = gain_db;
    }
    state.sources = std::move(state.sources).set(source_id, share(std::move(source)));
}

// The feed reads again only the sources an edit touched: after each edit its plans are those of
// a reading of every source, a listened source's fader and a whole other collection included.
TEST(VisualizerFeedTest, PlansFollowEachEditAsAReadingOfEverySourceWould) {
    VisualizerRegistry registry;
    VisualizerFeed feed(registry, [] { return int64_t{1'000'000}; });
    const Uuid mic = id(50);
    const Uuid music = id(51);
    const Uuid bars = id(52);
    const Uuid glow = id(53);
    struct Edit {
        const char* what;
        std::function<void(ModelState&)> edit;
    };
    const std::vector<Edit> edits = {
        {"a sound source", [&](ModelState& s) { put(s, mic, "tandra.audio_input", "", -6.0f); }},
        {"a visualizer listening to it",
         [&](ModelState& s) { put(s, bars, "tandra.visualizer", uuid_text(mic)); }},
        {"another sound source", [&](ModelState& s) { put(s, music, "tandra.media", "", 0.0f); }},
        {"the listened source's fader",
         [&](ModelState& s) { put(s, mic, "tandra.audio_input", "", -20.0f); }},
        {"the visualizer listens to both",
         [&](ModelState& s) {
             put(s, bars, "tandra.visualizer", uuid_text(mic) + "," + uuid_text(music));
         }},
        {"an aurora following the music",
         [&](ModelState& s) { put(s, glow, "tandra.aurora", uuid_text(music)); }},
        {"the listened source removed", [&](ModelState& s) { s.sources = s.sources.erase(mic); }},
        {"the aurora made a plain source",
         [&](ModelState& s) { put(s, glow, "tandra.color", ""); }},
        {"another collection",
         [&](ModelState& s) {
             s = ModelState{};
             put(s, id(60), "tandra.media", "", 0.0f);
             put(s, id(61), "tandra.visualizer", "stream_mix, " + uuid_text(id(60)));
         }},
        {"the visualizer removed", [&](ModelState& s) { s.sources = s.sources.erase(id(61)); }},
    };
    ModelState state;
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        edit.edit(state);
        feed.refresh(state);
        EXPECT_EQ(feed.plans(), visualizer_plans(state, 1080.0, on_air_sources(state, 1'000'000)));
    }
    feed.stop();
}

TEST(VisualizerFeedTest, TheWorkerAdoptsNewTapsAndHearsThem) {
    VisualizerRegistry registry;
    VisualizerFeed feed(registry, [] { return int64_t{1'000'000}; });
    const Uuid mic = id(40);
    const Uuid aurora = id(41);
    ModelState state;
    Source sound;
    sound.id = mic;
    sound.name = *parse_name("Mic");
    sound.type_id = "tandra.audio_input";
    state.sources = std::move(state.sources).set(mic, share(std::move(sound)));
    Source glow;
    glow.id = aurora;
    glow.name = *parse_name("Glow");
    glow.type_id = "tandra.aurora";
    glow.props.values.emplace("react", Value{true});
    glow.props.values.emplace("audio_list", Value{PropertyText{uuid_text(mic)}});
    state.sources = std::move(state.sources).set(aurora, share(std::move(glow)));

    auto producers = feed.create_source_taps({uuid_text(mic)});
    ASSERT_EQ(producers.size(), 1u);
    EXPECT_EQ(producers[0].first, uuid_text(mic));
    const std::vector<StereoFrame> frames = tone(8192, 0.8f);
    for (size_t done = 0; done < frames.size(); done += 4096) {
        auto chunk = producers[0].second.write_chunk(4096);
        ASSERT_TRUE(chunk.has_value());
        fill_frames(*chunk, std::span(frames).subspan(done, 4096));
    }
    registry.mark_drawn(aurora);
    feed.refresh(state);
    ASSERT_TRUE(poll_until([&] {
        auto reading = registry.reading(aurora);
        return reading && (*reading)[1] > 0.001f;
    }));
    EXPECT_TRUE(poll_until([&] { return registry.animating(); }));
    EXPECT_FALSE(feed.set_program_mix_tap(false).has_value());
    EXPECT_TRUE(feed.set_program_mix_tap(true).has_value());
}

}  // namespace
}  // namespace tandra
