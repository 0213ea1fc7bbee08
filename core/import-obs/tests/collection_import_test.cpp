// An OBS scene collection becomes a new collection: the canvas from its resolution, a source per
// entry with the studio type its kind stands for, scenes in the scene list's order, groups as
// nested scenes, global audio devices, the program scene, and a report of each step.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/uuid.h"
#include "import-obs/collection_import.h"
#include "json/write.h"

namespace tandra {
namespace {

ImportOptions options() {
    ImportOptions chosen;
    chosen.locate_file = [](std::string_view path) { return std::optional<std::string>(path); };
    return chosen;
}

ImportedCollection imported(std::string_view text) {
    std::expected<ImportedCollection, std::string> done = import_obs_collection(text, options());
    EXPECT_TRUE(done.has_value()) << (done ? "" : done.error());
    if (!done) {
        std::abort();
    }
    return std::move(*done);
}

const Source* source_named(const ModelState& state, std::string_view name) {
    for (const auto& [id, source] : state.sources) {
        if (source->name.text() == name) {
            return source.get();
        }
    }
    return nullptr;
}

std::vector<std::string> scene_names(const ModelState& state) {
    std::vector<std::string> names;
    for (const Uuid& id : state.scene_order) {
        if (const auto* scene = state.scenes.find(id)) {
            names.emplace_back((*scene)->name.text());
        }
    }
    return names;
}

std::string settings_text(const Source& source) {
    const auto found = source.props.values.find("obs_settings");
    if (found == source.props.values.end()) {
        return "none";
    }
    return json::to_compact_text(std::get<PropertyOpaque>(found->second).value);
}

TEST(ObsCollectionImport, TextThatIsNotJsonFailsAndAnyJsonConverts) {
    for (std::string_view bad : {"", "{", "{} x", "[1,]"}) {
        std::expected<ImportedCollection, std::string> done = import_obs_collection(bad, options());
        ASSERT_FALSE(done.has_value()) << bad;
        EXPECT_TRUE(done.error().starts_with("not an OBS scene collection: ")) << done.error();
    }
    std::string deep(128, '[');
    deep += std::string(128, ']');
    EXPECT_FALSE(import_obs_collection(deep, options()).has_value());

    const ImportedCollection empty = imported("[]");
    ASSERT_EQ(empty.collection.canvases.size(), 1u);
    const Canvas& canvas = *empty.collection.canvases.begin()->second;
    EXPECT_EQ(canvas.resolution, (Resolution{1920, 1080}));
    EXPECT_EQ(canvas.fps.num, 60u);
    ASSERT_EQ(empty.collection.scenes.size(), 1u);
    EXPECT_EQ(empty.collection.scenes.begin()->second->name.text(), "Scene");
    EXPECT_EQ(empty.report.first_scene, (ImportReport::FirstScene{"Scene", false}));
    EXPECT_EQ(empty.report.name, "");
}

TEST(ObsCollectionImport, CanvasComesFromTheResolutionRoundedAndHeldToItsBounds) {
    struct Case {
        std::string_view resolution;
        uint32_t width;
        uint32_t height;
    };
    for (const Case& c : {Case{R"({"x":1280.4,"y":719.6})", 1280, 720},
                          Case{R"({"x":0,"y":1080})", 1920, 1080},
                          Case{R"({"x":8,"y":40000})", 16, 16384},
                          Case{R"({"x":0.3,"y":100})", 16, 100},
                          Case{R"({"x":"1280","y":720})", 1920, 1080},
                          Case{R"({"y":720})", 1920, 1080}}) {
        const ImportedCollection done =
            imported(std::string(R"({"name":"C","resolution":)") + std::string(c.resolution) + "}");
        EXPECT_EQ(done.report.canvas_width, c.width) << c.resolution;
        EXPECT_EQ(done.report.canvas_height, c.height) << c.resolution;
        EXPECT_EQ(done.collection.canvases.begin()->second->resolution,
                  (Resolution{c.width, c.height}));
    }
}

TEST(ObsCollectionImport, EachKindBecomesItsStudioTypeWithItsSettingsForm) {
    struct Case {
        std::string_view obs_id;
        std::string_view type_id;
        bool carries_settings;
        bool carries_obs_id;
    };
    const std::vector<Case> cases = {
        {"image_source", "tandra.image", false, false},
        {"slideshow_v2", "tandra.slideshow", false, false},
        {"ffmpeg_source", "tandra.media", true, true},
        {"vlc_source", "tandra.media", true, true},
        {"color_source", "tandra.color", false, false},
        {"gradient_source", "tandra.color", false, false},
        {"browser_source", "tandra.browser", true, true},
        {"ndi_source", "tandra.ndi", true, true},
        {"spout_capture", "tandra.spout", false, false},
        {"input-overlay", "tandra.input_overlay", true, false},
        {"xcomposite_input", "tandra.window_capture", true, true},
        {"vkcapture-source", "tandra.game_capture", true, true},
        {"pipewire-screen-capture-source", "tandra.display_capture", true, true},
        {"wasapi_process_output_capture", "tandra.audio_output", true, true},
        {"pulse_input_capture", "tandra.audio_input", true, true},
        {"coreaudio_output_capture", "tandra.audio_output", true, true},
        {"text_ft2_source", "tandra.text", false, false},
        {"phandasm_waveform_source", "tandra.visualizer", true, false},
        {"source_switcher", "tandra.switcher", true, false},
        {"streamfx-source-mirror", "tandra.mirror", false, false},
        {"Image_Source", "obs.Image_Source", true, true},
        {"zz_plugin", "obs.zz_plugin", true, true},
    };
    std::string text = R"({"name":"Kinds","sources":[)";
    for (size_t i = 0; i < cases.size(); ++i) {
        text += (i == 0 ? "" : ",");
        text += R"({"id":")" + std::string(cases[i].obs_id) + R"(","name":"S)" +
                std::to_string(i) + R"(","settings":{"a":1}})";
    }
    text += "]}";
    const ImportedCollection done = imported(text);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const Source* source = source_named(done.collection, "S" + std::to_string(i));
        ASSERT_NE(source, nullptr) << c.obs_id;
        EXPECT_EQ(source->type_id, c.type_id);
        EXPECT_EQ(settings_text(*source), c.carries_settings ? R"({"a":1})" : "none") << c.obs_id;
        const auto obs_id = source->props.values.find("obs_id");
        ASSERT_EQ(obs_id != source->props.values.end(), c.carries_obs_id) << c.obs_id;
        if (c.carries_obs_id) {
            EXPECT_EQ(std::get<PropertyText>(obs_id->second).text, c.obs_id);
        }
    }
    EXPECT_EQ(done.report.placeholders,
              (std::map<std::string, std::vector<std::string>>{{"Image_Source", {"S20"}},
                                                               {"zz_plugin", {"S21"}}}));
    EXPECT_EQ(done.report.shown_now.at("vlc_source"), 1u);
    // The application sound capture names no application, and the switcher was switched by
    // hand: their own lines, and no other.
    EXPECT_EQ(done.report.problems,
              (std::vector<std::string>{
                  "\"S13\" had no application chosen in OBS; choose one in its Inspector",
                  "\"S18\" was switched with hotkeys in OBS; in Studio it changes when you press "
                  "Show next in its Inspector"}));
}

TEST(ObsCollectionImport, EveryCarriedSettingsCopyIsScrubbedRawKindsToo) {
    const ImportedCollection done = imported(R"({"sources":[
        {"id":"ndi_source","name":"Feed","settings":{"ndi_source_name":"CAM","auth_token":"t",
                                                     "extra":{"password":"p"}}},
        {"id":"zz_plugin","name":"Odd","settings":{"stream_key":"k","url":"rtmp://h/app?key=k"}},
        {"id":"source_switcher","name":"Switch","settings":{"sources":[{"value":"A","KEY":1}]}},
        {"id":"image_source","name":"Pic","settings":{"secret":"s","file":"/p.png"}}]})");
    EXPECT_EQ(settings_text(*source_named(done.collection, "Feed")),
              R"({"extra":{},"ndi_source_name":"CAM"})");
    EXPECT_EQ(settings_text(*source_named(done.collection, "Odd")), R"({"url":"rtmp://h/app"})");
    EXPECT_EQ(settings_text(*source_named(done.collection, "Switch")),
              R"({"sources":[{"value":"A"}]})");
    // Kinds that keep only their own properties carry no copy, so nothing of theirs is counted.
    EXPECT_EQ(done.report.secret_count, 5u);
}

TEST(ObsCollectionImport, SourceNamesAndIdsFollowTheFile) {
    const std::string kept = "0f8e1c52-3d6f-4b8a-9c1e-2a7b5d9e0c41";
    const ImportedCollection done = imported(R"({"sources":[
        {"id":"color_source","name":"Card","uuid":"{0f8e1c52-3d6f-4b8a-9c1e-2a7b5d9e0c41}"},
        {"id":"color_source","uuid":"not a uuid"},
        {"id":"color_source","name":"card"},
        {"id":"color_source","name":""}]})");
    const Source* card = source_named(done.collection, "Card");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(uuid_text(card->id), kept);
    EXPECT_NE(source_named(done.collection, "Unnamed"), nullptr);
    EXPECT_NE(source_named(done.collection, "card (2)"), nullptr);
    EXPECT_EQ(done.report.name_changes,
              (std::vector<ImportReport::NameChange>{{"source", "card", "card (2)"}}));
    ASSERT_EQ(done.report.problems.size(), 1u);
    EXPECT_TRUE(done.report.problems[0].starts_with("source \"\": ")) << done.report.problems[0];
    // The renamed source keeps its OBS name as an alias; no other alias is made.
    ASSERT_EQ(done.collection.aliases.size(), 1u);
    const AliasEntry& alias = done.collection.aliases.begin()->second;
    EXPECT_EQ(alias.name.text(), "card");
    EXPECT_EQ(alias.target, source_named(done.collection, "card (2)")->id);
    EXPECT_EQ(alias.reason, AliasReason::import_dedupe);
    EXPECT_TRUE(alias.obs);
    EXPECT_GT(alias.created_at, 0);
}

TEST(ObsCollectionImport, ScenesFollowTheSceneListAndTheProgramSceneGoesOnAir) {
    const ImportedCollection done = imported(R"({"name":"Show",
        "current_program_scene":"Talk",
        "scene_order":[{"name":"Talk"},{"name":"Nowhere"},{"name":"Intro"},{"name":"Talk"}],
        "sources":[
          {"id":"scene","name":"Intro","uuid":"11111111-1111-4111-8111-111111111111"},
          {"id":"scene","name":"Outro","uuid":"22222222-2222-4222-8222-222222222222"},
          {"id":"scene","name":"Talk","uuid":"33333333-3333-4333-8333-333333333333"},
          {"id":"scene","name":"talk ","uuid":"44444444-4444-4444-8444-444444444444"}]})");
    EXPECT_EQ(scene_names(done.collection),
              (std::vector<std::string>{"Talk", "Intro", "Outro", "talk (2)"}));
    EXPECT_EQ(done.report.scene_count, 4u);
    const Uuid talk = *parse_uuid_opt("33333333-3333-4333-8333-333333333333");
    EXPECT_EQ(*done.collection.program.find(done.collection.canvases.begin()->first), talk);
    EXPECT_EQ(done.collection.scenes.size(), 4u);  // the bootstrap scene is gone
}

TEST(ObsCollectionImport, WithoutItsProgramSceneTheFirstSceneGoesOnAir) {
    for (std::string_view current : {R"("Missing")", "7"}) {
        const ImportedCollection done = imported(
            std::string(R"({"current_program_scene":)") + std::string(current) + R"(,
            "sources":[{"id":"scene","name":"B","uuid":"55555555-5555-4555-8555-555555555555"},
                       {"id":"scene","name":"A","uuid":"66666666-6666-4666-8666-666666666666"}]})");
        EXPECT_EQ(uuid_text(*done.collection.program.find(done.collection.canvases.begin()->first)),
                  "55555555-5555-4555-8555-555555555555");
        // A named program scene that isn't there is reported; a name that isn't text is none.
        EXPECT_EQ(done.report.problems,
                  current == "7" ? std::vector<std::string>{}
                                 : std::vector<std::string>{
                                       "the program scene \"Missing\" isn't among the imported "
                                       "scenes; \"B\" is on air instead"});
    }
}

TEST(ObsCollectionImport, WithoutASceneOfTheFilesTheUserStartsFromOneOrdinaryScene) {
    struct Case {
        std::string_view text;
        std::vector<std::string> scenes;  // in the scene list's order
        ImportReport::FirstScene first;
    };
    for (const Case& c : {
             Case{R"({"sources":[{"id":"color_source","name":"scene"}]})", {"Scene (2)"},
                  {"Scene (2)", false}},
             // A group alone is no scene of the user's: it stays among the groups.
             Case{R"({"groups":[{"id":"group","name":"Cams",
                                 "uuid":"88888888-8888-4888-8888-888888888888"}]})",
                  {"Scene", "Cams"}, {"Scene", false}},
             Case{R"({"sources":[{"id":"scene","name":""}]})", {"Scene"}, {"Scene", true}},
         }) {
        const ImportedCollection done = imported(c.text);
        EXPECT_EQ(scene_names(done.collection), c.scenes) << c.text;
        EXPECT_EQ(done.report.first_scene, c.first) << c.text;
        EXPECT_EQ(done.report.scene_count, 0u);
        const Uuid* on_air = done.collection.program.find(done.collection.canvases.begin()->first);
        ASSERT_NE(on_air, nullptr) << c.text;
        EXPECT_EQ((*done.collection.scenes.find(*on_air))->name.text(), c.first.name) << c.text;
        EXPECT_TRUE(done.collection.aliases.empty()) << c.text;
    }
}

TEST(ObsCollectionImport, GlobalAudioDevicesJoinTheSourcesOnce) {
    const ImportedCollection done = imported(R"({
        "sources":[{"id":"pulse_output_capture","name":"Desktop Audio"}],
        "DesktopAudioDevice1":{"id":"pulse_output_capture","name":"Desktop Audio"},
        "AuxAudioDevice2":{"id":"pulse_input_capture","name":""},
        "AuxAudioDevice1":{"id":"image_source","name":"Not sound"}})");
    size_t desktop = 0;
    for (const auto& [id, source] : done.collection.sources) {
        desktop += source->name.text() == "Desktop Audio";
    }
    EXPECT_EQ(desktop, 1u);
    const Source* aux = source_named(done.collection, "Mic/Aux 2");
    ASSERT_NE(aux, nullptr);
    EXPECT_EQ(aux->type_id, "tandra.audio_input");
    EXPECT_EQ(done.report.problems,
              std::vector<std::string>{"global audio device \"Not sound\" is an OBS image_source "
                                       "source, which Studio can't open yet; not imported"});
}

TEST(ObsCollectionImport, GroupsBecomeNestedScenesFramedAtTheirSize) {
    const ImportedCollection done = imported(R"({"resolution":{"x":1920,"y":1080},
        "sources":[{"id":"scene","name":"Main","uuid":"77777777-7777-4777-8777-777777777777",
                    "settings":{"items":[{"source_uuid":"88888888-8888-4888-8888-888888888888"}]}}],
        "groups":[{"id":"group","name":"Cams","uuid":"88888888-8888-4888-8888-888888888888",
                   "settings":{"cx":960,"cy":540}},
                  {"id":"group","uuid":"99999999-9999-4999-8999-999999999999",
                   "settings":{"cx":-5}}]})");
    const Uuid cams = *parse_uuid_opt("88888888-8888-4888-8888-888888888888");
    const Uuid unnamed = *parse_uuid_opt("99999999-9999-4999-8999-999999999999");
    const Uuid canvas = done.collection.canvases.begin()->first;
    ASSERT_TRUE(done.collection.scenes.contains(cams));
    EXPECT_EQ((*done.collection.scenes.find(cams))->layouts.at(canvas).frame,
              FrameSize(frame_sizes::Custom{960.0 / 1080.0, 0.5}));
    EXPECT_EQ((*done.collection.scenes.find(unnamed))->layouts.at(canvas).frame,
              FrameSize(frame_sizes::Custom{1920.0 / 1080.0, 1.0}));
    EXPECT_EQ(done.report.groups, (std::vector<std::string>{"Cams", "Group"}));
    EXPECT_TRUE(done.collection.obs_groups.contains(cams));
    EXPECT_TRUE(done.collection.obs_groups.contains(unnamed));
    EXPECT_EQ(done.collection.scene_dividers.size(), 1u);
    EXPECT_EQ(done.report.scene_count, 1u);
}

TEST(ObsCollectionImport, AGroupThatContainsItselfIsKeptAsAPlaceholder) {
    // Directly, and through another group; the third group only shows one that loops.
    const ImportedCollection done = imported(R"({"groups":[
        {"id":"group","name":"Self","uuid":"a0000000-0000-4000-8000-000000000001",
         "settings":{"items":[{"source_uuid":"a0000000-0000-4000-8000-000000000001"}],
                     "stream_key":"k"}},
        {"id":"group","name":"Ping","uuid":"a0000000-0000-4000-8000-000000000002",
         "settings":{"items":[{"source_uuid":"a0000000-0000-4000-8000-000000000003"}]}},
        {"id":"group","name":"Pong","uuid":"a0000000-0000-4000-8000-000000000003",
         "settings":{"items":[{"source_uuid":"a0000000-0000-4000-8000-000000000002"}]}},
        {"id":"group","name":"Outer","uuid":"a0000000-0000-4000-8000-000000000004",
         "settings":{"items":[{"source_uuid":"a0000000-0000-4000-8000-000000000002",
                               "name":"Ping"}]}}]})");
    for (std::string_view name : {"Self", "Ping", "Pong"}) {
        const Source* kept = source_named(done.collection, name);
        ASSERT_NE(kept, nullptr) << name;
        EXPECT_EQ(kept->type_id, "obs.group");
    }
    EXPECT_EQ(settings_text(*source_named(done.collection, "Self")),
              R"({"items":[{"source_uuid":"a0000000-0000-4000-8000-000000000001"}]})");
    EXPECT_TRUE(done.collection.scenes.contains(*parse_uuid_opt("a0000000-0000-4000-8000-000000000004")));
    EXPECT_EQ(done.report.problems,
              (std::vector<std::string>{
                  "group \"Self\" contains itself; kept as a placeholder, its layers not imported",
                  "group \"Ping\" contains itself; kept as a placeholder, its layers not imported",
                  "group \"Pong\" contains itself; kept as a placeholder, its layers not imported",
                  "layer \"Ping\" shows the group \"Ping\", which contains itself; not imported"}));
}

}  // namespace
}  // namespace tandra
