// Captures of windows, games, displays and one application's sound: what their OBS settings give
// beyond the settings carried along, and which need their target picked again.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "import-obs/sources/capture_sources.h"
#include "import-obs/collection_import.h"
#include "json/record_io.h"
#include "json/write.h"

namespace tandra {
namespace {

ImportedCollection captures_imported(std::string_view sources) {
    ImportOptions options;
    options.locate_file = [](std::string_view) { return std::nullopt; };
    std::expected<ImportedCollection, std::string> done = import_obs_collection(
        std::string(R"({"sources":[)") + std::string(sources) + "]}", options);
    EXPECT_TRUE(done.has_value());
    return done ? std::move(*done) : ImportedCollection{};
}

const Source& capture_named(const ModelState& state, std::string_view name) {
    for (const auto& [id, source] : state.sources) {
        if (source->name.text() == name) {
            return *source;
        }
    }
    ADD_FAILURE() << name;
    static const Source none;
    return none;
}

std::string property_json(const Source& source, std::string_view name) {
    const auto found = source.props.values.find(name);
    if (found == source.props.values.end()) {
        return "none";
    }
    return json::to_compact(found->second).value_or("unwritable");
}

TEST(CaptureSources, VkcaptureWindowsAreEscapedOnBothSides) {
    const ImportedCollection done = captures_imported(R"(
        {"id":"vkcapture-source","name":"Game","settings":{"window":"  my:game#1 "}},
        {"id":"vkcapture-source","name":"Excluded","settings":{"window":"exclude=steam"}},
        {"id":"vkcapture-source","name":"Blank","settings":{"window":"   "}})");
    const Source& game = capture_named(done.collection, "Game");
    EXPECT_EQ(property_json(game, "window"),
              R"({"t":"text","v":"my#3Agame#221:vkcapture:my#3Agame#221"})");
    EXPECT_EQ(property_json(game, "capture_mode"), R"({"t":"enum","v":"window"})");
    for (std::string_view name : {"Excluded", "Blank"}) {
        EXPECT_EQ(property_json(capture_named(done.collection, name), "window"), "none");
        EXPECT_EQ(property_json(capture_named(done.collection, name), "capture_mode"), "none");
    }
}

TEST(CaptureSources, PipeWireCapturesLoseTheirTokenAndAreListed) {
    const ImportedCollection done = captures_imported(R"(
        {"id":"pipewire-screen-capture-source","name":"Screen",
         "settings":{"ShowCursor":false,"RestoreToken":"abc","keep":1}},
        {"id":"pipewire-window-capture-source","name":"Window","settings":{"ShowCursor":0}},
        {"id":"xshm_input","name":"X screen"},
        {"id":"game_capture","name":"Hooked","settings":{"capture_mode":"hotkey"}},
        {"id":"game_capture","name":"Any","settings":{"capture_mode":"any"}})");
    const Source& screen = capture_named(done.collection, "Screen");
    EXPECT_EQ(property_json(screen, "obs_settings"), R"({"t":"opaque","v":{"ShowCursor":false,"keep":1}})");
    EXPECT_EQ(property_json(screen, "cursor"), R"({"t":"bool","v":false})");
    EXPECT_EQ(property_json(screen, "share_windows"), R"({"t":"bool","v":true})");
    const Source& window = capture_named(done.collection, "Window");
    EXPECT_EQ(property_json(window, "cursor"), R"({"t":"bool","v":true})");
    EXPECT_EQ(property_json(window, "share_windows"), "none");
    EXPECT_EQ(done.report.pipewire_captures, (std::vector<std::string>{"Screen", "Window"}));
    EXPECT_EQ(done.report.other_captures, (std::vector<std::string>{"X screen", "Hooked", "Any"}));
    EXPECT_EQ(obs_attention(done.report).pick_capture, 5u);
    EXPECT_EQ(done.report.pending_kinds, (std::map<std::string, uint64_t>{{"game_capture", 1}}));
    EXPECT_EQ(done.report.shown_now.at("game_capture"), 1u);
}

TEST(CaptureSources, ApplicationSoundFollowsTheProgramTheWindowNames) {
    struct Case {
        std::string_view settings;
        std::string_view application;
        std::string_view problem;  // empty: none
    };
    for (const Case& c : {
             Case{R"({"window":"Title:Class:C#3A\\Games\\GAME.EXE"})",
                  R"({"bundle_id":null,"executable":"GAME.EXE","name":"GAME"})", ""},
             Case{R"({"window":"Title:Class:/usr/bin/my#22app","priority":1})",
                  R"({"bundle_id":null,"executable":"my#app","name":"my#app"})",
                  "\"App\" followed a window title in OBS; in Studio it follows the program "
                  "(my#app)"},
             Case{R"({"window":"Title:C:x.exe","priority":1.0})",
                  R"({"bundle_id":null,"executable":"x.exe","name":"x"})", ""},
             Case{R"({"window":" Title:Class "})", "{}",
                  "\"App\": OBS's application (\"Title:Class\") couldn't be read; choose one in "
                  "its Inspector"},
             Case{"{}", "{}",
                  "\"App\" had no application chosen in OBS; choose one in its Inspector"},
         }) {
        const ImportedCollection done = captures_imported(
            std::string(R"({"id":"wasapi_process_output_capture","name":"App","settings":)") +
            std::string(c.settings) + "}");
        EXPECT_EQ(property_json(capture_named(done.collection, "App"), "application"),
                  std::string(R"({"t":"opaque","v":)") + std::string(c.application) + "}")
            << c.settings;
        EXPECT_EQ(done.report.problems, c.problem.empty()
                                            ? std::vector<std::string>{}
                                            : std::vector<std::string>{std::string(c.problem)})
            << c.settings;
    }
}

}  // namespace
}  // namespace tandra
