// Whether the collection's visual sources want the program mix tapped.

#include "visualizers/plans/program_mix_demand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace tandra {
namespace program_mix_demand_test {
namespace {

Uuid id(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "0192f3a0-7a5e-7000-8000-%012x", n);
    return *parse_uuid_opt(text);
}

Value text(std::string t) { return Value{PropertyText{std::move(t)}}; }

void add(ModelState& state, const Uuid& source_id, std::string type_id,
         std::initializer_list<std::pair<std::string, Value>> props) {
    Source source;
    source.id = source_id;
    source.name = *parse_name("Source " + uuid_text(source_id).substr(34));
    source.type_id = std::move(type_id);
    for (const auto& [key, value] : props) {
        source.props.values.emplace(key, value);
    }
    state.sources = std::move(state.sources).set(source_id, share(std::move(source)));
}

const Uuid mic = id(1);

TEST(ProgramMixDemand, NoVisualizersOrOnlySingleSourcesWantNothing) {
    ModelState state;
    add(state, mic, "tandra.audio_input", {});
    EXPECT_FALSE(program_mix_wanted(state));
    add(state, id(10), "tandra.visualizer", {{"audio_list", text(uuid_text(mic))}});
    add(state, id(11), "tandra.aurora",
        {{"react", Value{true}}, {"audio_list", text(uuid_text(mic))}});
    EXPECT_FALSE(program_mix_wanted(state));
}

TEST(ProgramMixDemand, AVisualizerListeningToTheProgramMixWantsIt) {
    ModelState state;
    add(state, mic, "tandra.audio_input", {});
    add(state, id(10), "tandra.visualizer",
        {{"audio_list", text(uuid_text(mic) + ", stream_mix")}});
    EXPECT_TRUE(program_mix_wanted(state));
}

TEST(ProgramMixDemand, AnAuroraCountsOnlyWhenItReacts) {
    ModelState state;
    add(state, id(11), "tandra.aurora", {{"audio_list", text("stream_mix")}});
    EXPECT_FALSE(program_mix_wanted(state));
    add(state, id(11), "tandra.aurora",
        {{"react", Value{false}}, {"audio_list", text("stream_mix")}});
    EXPECT_FALSE(program_mix_wanted(state));
    add(state, id(11), "tandra.aurora",
        {{"react", Value{true}}, {"audio_list", text("stream_mix")}});
    EXPECT_TRUE(program_mix_wanted(state));
}

TEST(ProgramMixDemand, AReactingAuroraWithoutAudioInputsDoesNotCount) {
    ModelState state;
    add(state, id(11), "tandra.aurora", {{"react", Value{true}}});
    EXPECT_FALSE(program_mix_wanted(state));
}

TEST(ProgramMixDemand, OtherSourceTypesAreSkippedWhateverTheirSettings) {
    ModelState state;
    add(state, id(12), "tandra.visualizer_copy", {{"audio_list", text("stream_mix")}});
    add(state, id(13), "tandra.color",
        {{"react", Value{true}}, {"audio_list", text("stream_mix")}});
    EXPECT_FALSE(program_mix_wanted(state));
}

}  // namespace
}  // namespace program_mix_demand_test
}  // namespace tandra
