#include "visualizers/plans/visualizer_plans.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace tandra {
namespace {

using visualizer::VisualizerSettings;

Uuid id(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "0192f3a0-7a5e-7000-8000-%012x", n);
    return *parse_uuid_opt(text);
}

Value text(std::string t) {
    return Value{PropertyText{std::move(t)}};
}

void add(ModelState& state, const Uuid& source_id, std::string type_id,
         std::initializer_list<std::pair<std::string, Value>> props,
         std::optional<AudioSettings> audio = std::nullopt) {
    Source source;
    source.id = source_id;
    source.name = *parse_name("Source " + uuid_text(source_id).substr(34));
    source.type_id = std::move(type_id);
    source.audio = audio;
    for (const auto& [key, value] : props) {
        source.props.values.emplace(key, value);
    }
    state.sources = std::move(state.sources).set(source_id, share(std::move(source)));
}

AudioSettings fader(std::optional<float> gain_db, bool muted = false) {
    AudioSettings audio;
    audio.gain_db = gain_db;
    audio.muted = muted;
    return audio;
}

const Uuid mic = id(1);
const Uuid music = id(2);
const Uuid muted_mic = id(3);
const Uuid deleted = id(4);
const Uuid bars = id(10);
const Uuid glow = id(11);
const Uuid still_aurora = id(12);
const Uuid radial = id(13);

// Two sound sources, a visualizer listening to the mix, the mic twice and a deleted source, an
// aurora following the music, an aurora that follows no sound and a radial visualizer.
ModelState collection() {
    ModelState state;
    add(state, mic, "tandra.audio_input", {}, fader(-6.0f));
    add(state, music, "tandra.media", {}, fader(0.0f));
    add(state, muted_mic, "tandra.audio_input", {}, fader(0.0f, true));
    add(state, bars, "tandra.visualizer",
        {{"audio_list", text("stream_mix, " + uuid_text(mic) + "," + uuid_text(deleted) + ", " +
                             uuid_text(muted_mic))},
         {"bar_width", Value{8.0}},
         {"bar_gap", Value{2.0}}});
    add(state, glow, "tandra.aurora",
        {{"react", Value{true}}, {"audio_list", text(uuid_text(music) + ",stream_mix")}});
    add(state, still_aurora, "tandra.aurora", {{"audio_list", text(uuid_text(music))}});
    add(state, radial, "tandra.visualizer",
        {{"shape", text("radial")},
         {"inner_radius", Value{0.1}},
         {"bar_width", Value{8.0}},
         {"bar_gap", Value{2.0}},
         {"channels", text("stereo")},
         {"audio_list", text(uuid_text(mic))}});
    return state;
}

TEST(VisualizerPlans, ACollectionWithoutSoundLayersHasNothingToAnalyse) {
    ModelState state;
    add(state, mic, "tandra.audio_input", {}, fader(0.0f));
    add(state, still_aurora, "tandra.aurora", {{"audio_list", text(uuid_text(mic))}});
    EXPECT_TRUE(listened_audio_source_ids(state).empty());
    EXPECT_TRUE(visualizer_plans(state, 1080, {}).empty());
}

TEST(VisualizerPlans, TheListenedSourcesFollowTheLayersAndTheirSounds) {
    // The stream mix and the deleted source are left out; the mic is heard by two layers.
    EXPECT_EQ(listened_audio_source_ids(collection()),
              (std::vector<std::string>{uuid_text(mic), uuid_text(muted_mic), uuid_text(music),
                                        uuid_text(mic)}));
}

TEST(VisualizerPlans, EachLayerMixesItsSoundsAfterTheirFaders) {
    const std::vector<VisualizerPlan> plans = visualizer_plans(collection(), 1080, {glow});
    ASSERT_EQ(plans.size(), 3u);

    const VisualizerPlan& first = plans[0];
    EXPECT_EQ(first.node, bars);
    EXPECT_FALSE(first.aurora);
    EXPECT_FALSE(first.on_air);   // shown on no program, still planned
    EXPECT_EQ(first.bands, 80u);  // (800 + 2) / 10 without a size of its own
    ASSERT_EQ(first.sources.size(), 3u);
    EXPECT_EQ(first.sources[0], (VisualizerSound{1, VisualizerSound::Kind::stream_mix, Uuid{}}));
    EXPECT_EQ(first.sources[1].source, mic);
    EXPECT_NEAR(first.sources[1].gain, 0.501187f, 1e-5);
    EXPECT_EQ(first.sources[2], (VisualizerSound{0, VisualizerSound::Kind::source, muted_mic}));
    EXPECT_FLOAT_EQ(first.settings.bar_width, 8);

    const VisualizerPlan& aurora = plans[1];
    EXPECT_EQ(aurora.node, glow);
    EXPECT_TRUE(aurora.aurora);
    EXPECT_TRUE(aurora.on_air);
    // The visualizer's defaults for the keys an aurora does not have.
    EXPECT_EQ(aurora.settings.shape, VisualizerSettings{}.shape);
    EXPECT_EQ(aurora.bands, 36u);  // (800 + 6) / 22
    EXPECT_EQ(aurora.sources,
              (std::vector<VisualizerSound>{{1, VisualizerSound::Kind::source, music},
                                            {1, VisualizerSound::Kind::stream_mix, Uuid{}}}));

    EXPECT_EQ(plans[2].node, radial);
    EXPECT_EQ(plans[2].bands, 10u);  // 0.3 x 112.5 x pi / 10 with stereo channels
}

TEST(VisualizerPlans, BandsFollowTheLayerSizeOnTheCanvas) {
    struct Case {
        const char* name;
        std::initializer_list<std::pair<std::string, Value>> props;
        double canvas_height;
        uint64_t bands;
    };
    const Case cases[] = {
        {"a waveform without a size is capped", {{"shape", text("waveform")}}, 1080, 256},
        {"a tiny waveform keeps sixteen points",
         {{"shape", text("waveform")}, {"size", Value{std::pair{0.01, 0.01}}}},
         1080,
         16},
        {"a radial layer around the whole turn",
         {{"shape", text("radial")},
          {"inner_radius", Value{0.1}},
          {"bar_width", Value{8.0}},
          {"bar_gap", Value{2.0}}},
         1080,
         21},
        {"a size scales with the canvas",
         {{"size", Value{std::pair{0.5, 0.1}}}, {"bar_width", Value{8.0}}, {"bar_gap", Value{2.0}}},
         720,
         36},
        {"one bar at least", {{"size", Value{std::pair{0.0001, 0.1}}}}, 1080, 1},
    };
    for (const Case& c : cases) {
        ModelState state;
        add(state, bars, "tandra.visualizer", c.props);
        const std::vector<VisualizerPlan> plans = visualizer_plans(state, c.canvas_height, {});
        ASSERT_EQ(plans.size(), 1u) << c.name;
        EXPECT_EQ(plans[0].bands, c.bands) << c.name;
        EXPECT_TRUE(plans[0].sources.empty()) << c.name;
    }
}

}  // namespace
}  // namespace tandra
