// OBS's spectrum visualizer becomes an audio visualizer drawn the nearest way ours can, and
// listens to the source OBS drew the sound of.

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <string>
#include <string_view>
#include <vector>

#include "import-obs/sources/visualizer_source.h"
#include "import_fixtures.h"
#include "json/write.h"

namespace tandra {
namespace {
namespace visualizer_source_cases {


struct Drawn {
    PropertyMap props;
    std::vector<std::string> problems;
};

Drawn drawn(std::string_view settings) {
    const ImportedCollection done = fx::imported(
        std::string(R"({"sources":[{"id":"phandasm_waveform_source","name":"Viz","settings":)") +
        std::string(settings) + "}]}");
    const Source* source = fx::source_named(done.collection, "Viz");
    EXPECT_NE(source, nullptr);
    return Drawn{source ? source->props.values : PropertyMap{}, done.report.problems};
}

std::string shown(const PropertyMap& props, std::string_view key) {
    const auto found = props.find(key);
    if (found == props.end()) {
        return "none";
    }
    if (const auto* e = std::get_if<PropertyEnum>(&found->second)) {
        return "=" + e->text;
    }
    if (const auto* d = std::get_if<double>(&found->second)) {
        return fmt::format("{:g}", *d);
    }
    if (const auto* b = std::get_if<bool>(&found->second)) {
        return *b ? "true" : "false";
    }
    if (const auto* o = std::get_if<PropertyOpaque>(&found->second)) {
        return json::to_compact_text(o->value);
    }
    return "?";
}

TEST(ObsVisualizer, DrawingSettingsBecomeTheVisualizersProperties) {
    struct Case {
        std::string_view settings;
        std::vector<std::pair<std::string_view, std::string_view>> props;
    };
    const Case cases[] = {
        {R"({"display_mode":"graph","window":"rectangular","channel_mode":"Left"})",
         {{"shape", "=curve"}, {"window", "=none"}, {"channels", "=mono"}, {"fill", "none"}}},
        {R"({"display_mode":"stepped_bars","step_width":6,"bar_width":3,"bar_gap":1})",
         {{"shape", "=stepped"}, {"bar_width", "6"}, {"bar_gap", "1"}}},
        {R"({"display_mode":"bars","step_width":6,"bar_width":3,"window":"kaiser",
             "cutoff_low":30,"channel_mode":"stereo"})",
         {{"bar_width", "3"}, {"window", "=hann"}, {"low_hz", "30"}, {"channels", "=stereo"}}},
        {R"({"render_mode":"gradient","grad_ratio":0.01,"color_base":255,"color_crest":65280})",
         {{"gradient_reach", "0.05"},
          {"fill", R"({"angle":270.0,"colors":["#ff0000ff","#00ff00ff"],"kind":"linear"})"}}},
        {R"({"render_mode":"gradient"})", {{"gradient_reach", "0.75"}}},
        {R"({"render_mode":"solid","hide_on_silent":false,"pulse_mode":"none"})",
         {{"fill", "none"}, {"gradient_reach", "none"}, {"hide_on_silence", "false"},
          {"pulse", "none"}}},
        {R"({"pulse_mode":"peak","mirror_freq_axis":true})", {{"pulse", "true"}, {"reverse", "true"}}},
        {R"({"display_mode":"bars","radial_layout":true})", {{"shape", "=radial"}}},
        {R"({})", {{"shape", "=bars"}, {"window", "none"}, {"hide_on_silence", "none"}}},
    };
    for (const Case& c : cases) {
        const Drawn done = drawn(c.settings);
        for (const auto& [key, want] : c.props) {
            EXPECT_EQ(shown(done.props, key), want) << key << " of " << c.settings;
        }
        EXPECT_TRUE(done.problems.empty()) << c.settings;
    }
    const Drawn sized = drawn(R"({"width":0,"height":-5})");
    const auto size = std::get<std::pair<double, double>>(sized.props.at("size"));
    EXPECT_DOUBLE_EQ(size.first, 800.0 / 1080);
    EXPECT_DOUBLE_EQ(size.second, 225.0 / 1080);
    EXPECT_EQ(drawn(R"({"display_mode":"waves"})").problems,
              std::vector<std::string>{
                  R"("Viz" drew a "waves" display in OBS; in Studio it's drawn as bars)"});
    EXPECT_EQ(drawn(R"({"display_mode":"curve","radial_layout":true})").problems,
              std::vector<std::string>{
                  R"("Viz" was a curve drawn in a circle in OBS; in Studio it's drawn as bars in a circle)"});
}

TEST(ObsVisualizer, TheVisualizerListensToTheSourceItNamesOnceItExists) {
    const ImportedCollection done = fx::imported(R"({"sources":[
        {"id":"phandasm_waveform_source","name":"Viz","settings":{"audio_source":"Mic"}},
        {"id":"phandasm_waveform_source","name":"Lost","settings":{"audio_source":"Nobody"}},
        {"id":"phandasm_waveform_source","name":"Still","settings":{"audio_source":"none"}},
        {"id":"pulse_input_capture","name":"Mic"}]})");
    const Source* viz = fx::source_named(done.collection, "Viz");
    ASSERT_NE(viz, nullptr);
    EXPECT_EQ(viz->props.values.at("audio"),
              Value(PropertyNodeRef{fx::source_named(done.collection, "Mic")->id}));
    EXPECT_EQ(fx::source_named(done.collection, "Still")->props.values.at("audio"),
              Value(PropertyNodeRef{}));
    EXPECT_EQ(done.report.problems,
              std::vector<std::string>{
                  R"("Lost" listens to "Nobody", which isn't in this collection; it stays still until you pick a sound)"});
}

}  // namespace visualizer_source_cases
}  // namespace
}  // namespace tandra
