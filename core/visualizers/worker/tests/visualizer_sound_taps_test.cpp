// The audio engine (on no devices, its input pushed by the test) feeding the visualizer worker
// through the taps the feed hands it: a visualizer listening to a source that plays a 1 kHz tone
// shows its loudest bar in the band that holds 1 kHz.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "audio/engine/audio_engine.h"
#include "render/passes/effects/spectrum_tables.h"
#include "testing/poll_until.h"
#include "visualizers/worker/visualizer_feed.h"
#include "visualizers/worker/visualizer_sound_taps.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

Uuid id(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "0192f3a0-7a5e-7000-8000-%012x", n);
    return *parse_uuid_opt(text);
}

void add_source(ModelState& state, const Uuid& source_id, std::string name, std::string type,
                PropertyBag props = {}) {
    Source source;
    source.id = source_id;
    source.name = *parse_name(name);
    source.type_id = std::move(type);
    source.props = std::move(props);
    state.sources = std::move(state.sources).set(source_id, share(std::move(source)));
}

audio::InputPlan pushed_input(std::string key) {
    audio::InputPlan plan;
    plan.id = key;
    plan.name = std::move(key);
    plan.kind = audio::input_kind::Pushed{48000, 2};
    plan.tracks = 1;
    plan.on_air = true;
    return plan;
}

// One period of a 1 kHz tone at 0.5, interleaved stereo, going on from frame `start`.
std::vector<float> tone_period(uint64_t start) {
    std::vector<float> samples;
    for (uint64_t i = start; i < start + audio::period_frames; ++i) {
        const float s =
            0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 1000.0 * i / 48000.0));
        samples.push_back(s);
        samples.push_back(s);
    }
    return samples;
}

TEST(VisualizerSoundTaps, AVisualizerListeningToAToneShowsItsBandAtOneKilohertz) {
    auto started = audio::start_audio_engine();
    ASSERT_TRUE(started);
    audio::AudioEngine& engine = **started;

    const Uuid mic = id(1);
    const Uuid bars = id(2);
    const Uuid quiet = id(3);
    ModelState state;
    add_source(state, mic, "Mic", "tandra.audio_input");
    add_source(state, quiet, "Other", "tandra.audio_input");
    PropertyBag settings;
    settings.values.emplace("audio_list", Value{PropertyText{uuid_text(mic)}});
    add_source(state, bars, "Bars", "tandra.visualizer", settings);

    visualizer::VisualizerRegistry registry;
    VisualizerFeed feed(registry);  // the wall clock: the bars rise and fall with time
    std::vector<std::string> handed;
    int handovers = 0;
    feed.set_sound_tap_sink([&](auto sources, auto mix) {
        ++handovers;
        handed.clear();
        for (const auto& [key, producer] : sources) {
            handed.push_back(key);
        }
        EXPECT_FALSE(mix.has_value()) << "nobody listens to the stream mix";
        engine.set_analysers(visualizer_source_analysers(std::move(sources)));
        engine.set_mix_taps(visualizer_mix_taps(std::move(mix)));
    });
    registry.mark_drawn(bars);
    feed.refresh(state);
    EXPECT_EQ(handed, std::vector<std::string>{uuid_text(mic)}) << "only the listened source";
    feed.refresh(state);
    EXPECT_EQ(handovers, 1) << "the same sounds keep their taps";
    ASSERT_EQ(feed.plans().size(), 1u);
    const VisualizerPlan plan = feed.plans()[0];
    const std::vector<float> edges =
        render::visualizer_band_edges(static_cast<uint32_t>(plan.bands), plan.settings.low_hz,
                                      plan.settings.high_hz, plan.settings.log_freq);
    ASSERT_EQ(edges.size(), plan.bands + 1);
    size_t tone_band = 0;
    while (tone_band + 1 < plan.bands && edges[tone_band + 1] <= 1000.0f) {
        ++tone_band;
    }

    // The tone is pushed one period for each period the mixer takes (its clean tap paces it).
    auto pace = engine.add_clean_tap(uuid_text(mic), 100);
    engine.set_audio_inputs({pushed_input(uuid_text(mic)), pushed_input(uuid_text(quiet))});
    std::shared_ptr<const visualizer::VisualizerFrame> frame;
    auto loudest = [&] {
        return size_t(std::ranges::max_element(frame->bars_left) - frame->bars_left.begin());
    };
    uint64_t pushed = 0;
    for (int period = 0; period < 1000; ++period) {
        engine.push_input_samples(uuid_text(mic), tone_period(pushed));
        pushed += audio::period_frames;
        ASSERT_TRUE(pace.recv_timeout(hang_limit)) << "the mixer runs";
        registry.mark_drawn(bars);
        frame = registry.frame(bars);
        if (period > 30 && frame && visualizer::frame_shows_something(*frame) &&
            loudest() == tone_band) {
            break;
        }
    }
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->bars_left.size(), plan.bands);
    EXPECT_TRUE(visualizer::frame_shows_something(*frame));
    EXPECT_EQ(loudest(), tone_band) << "1 kHz lies in band " << tone_band;
    EXPECT_GT(frame->bars_left[tone_band], 0.0f);
    EXPECT_LT(frame->bars_left.front(), frame->bars_left[tone_band]);
    EXPECT_LT(frame->bars_left.back(), frame->bars_left[tone_band]);

    // Once nothing listens any more, the engine is handed no taps.
    feed.refresh(ModelState{});
    EXPECT_TRUE(handed.empty());
    feed.stop();
}

}  // namespace
}  // namespace tandra
