// The visualizer feed taps the stream mix while some visual source of the collection listens to
// it, and lets the tap go when none does.

#include "visualizers/worker/visualizer_feed.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace tandra {
namespace visualizer_mix_demand_test {
namespace {

Uuid id(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "0192f3a0-7a5e-7000-8000-%012x", n);
    return *parse_uuid_opt(text);
}

void put(ModelState& state, const Uuid& source_id, std::string type_id,
         std::initializer_list<std::pair<std::string, Value>> props) {
    Source source;
    source.id = source_id;
    source.name = *parse_name("Source " + uuid_text(source_id).substr(34));
    source.type_id = std::move(type_id);
    for (const auto& [key, value] : props) {
        source.props.values.insert_or_assign(key, value);
    }
    state.sources = std::move(state.sources).set(source_id, share(std::move(source)));
}

Value text(std::string t) { return Value{PropertyText{std::move(t)}}; }

TEST(VisualizerMixDemand, TheStreamMixIsTappedOnlyWhileAReactingSourceListensToIt) {
    visualizer::VisualizerRegistry registry;
    VisualizerFeed feed(registry, [] { return int64_t{1'000'000}; },
                        [](std::function<void()>) -> std::optional<NamedThread> {
                            return std::nullopt;  // no worker: only the taps are looked at
                        });
    std::vector<bool> mixes;
    feed.set_sound_tap_sink([&](auto, std::optional<visualizer::SampleProducer> mix) {
        mixes.push_back(mix.has_value());
    });

    ModelState state;
    const Uuid aurora = id(11);
    put(state, aurora, "tandra.aurora", {{"react", Value{false}}, {"audio_list", text("stream_mix")}});
    feed.refresh(state);
    ASSERT_EQ(mixes, std::vector<bool>{false}) << "an aurora that does not react wants nothing";

    put(state, aurora, "tandra.aurora", {{"react", Value{true}}, {"audio_list", text("stream_mix")}});
    feed.refresh(state);
    ASSERT_EQ(mixes, (std::vector<bool>{false, true})) << "a reacting aurora wants the mix";
    feed.refresh(state);
    EXPECT_EQ(mixes.size(), 2u) << "the same answer keeps the tap it has";

    put(state, aurora, "tandra.aurora", {{"react", Value{true}}, {"audio_list", text("")}});
    feed.refresh(state);
    EXPECT_EQ(mixes, (std::vector<bool>{false, true, false})) << "no input: the tap goes";
    feed.stop();
}

TEST(VisualizerMixDemand, AVisualizerThatListensToTheStreamMixWantsItWhereverItIs) {
    visualizer::VisualizerRegistry registry;
    VisualizerFeed feed(registry, [] { return int64_t{1'000'000}; },
                        [](std::function<void()>) -> std::optional<NamedThread> {
                            return std::nullopt;
                        });
    std::vector<bool> mixes;
    feed.set_sound_tap_sink([&](auto, std::optional<visualizer::SampleProducer> mix) {
        mixes.push_back(mix.has_value());
    });
    ModelState state;
    const Uuid mic = id(1);
    put(state, mic, "tandra.audio_input", {});
    put(state, id(10), "tandra.visualizer", {{"audio_list", text(uuid_text(mic))}});
    feed.refresh(state);
    put(state, id(12), "tandra.visualizer", {{"audio_list", text("stream_mix")}});
    feed.refresh(state);
    EXPECT_EQ(mixes, (std::vector<bool>{false, true}));
    feed.stop();
}

}  // namespace
}  // namespace visualizer_mix_demand_test
}  // namespace tandra
