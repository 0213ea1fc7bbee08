// Sources that point at other nodes: global audio devices placed in every scene, compressors
// listening to another source, mirrors, clones of whole scenes and source switchers.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/uuid.h"
#include "import-obs/import_report.h"
#include "import-obs/sources/switcher_source.h"
#include "import_fixtures.h"

namespace tandra {
namespace {
namespace source_links_cases {


constexpr std::string_view three_scenes = R"(
    {"id":"scene","name":"A","uuid":"a0000000-2222-4333-8444-555555555555"},
    {"id":"scene","name":"B","uuid":"b0000000-2222-4333-8444-555555555555",
     "settings":{"items":[{"source_uuid":"d0000000-2222-4333-8444-555555555555"}]}},
    {"id":"scene","name":"C","uuid":"c0000000-2222-4333-8444-555555555555"})";

size_t layers_showing(const ModelState& state, std::string_view scene, const Uuid& source) {
    size_t count = 0;
    for (const Item& item : fx::layers_of(state, scene)) {
        const auto* shown = std::get_if<item_contents::Source>(&item.content);
        count += shown != nullptr && shown->source == source ? 1 : 0;
    }
    return count;
}

TEST(ObsGlobalAudio, EachDeviceJoinsEverySceneThatDoesntShowItYet) {
    const ImportedCollection done = fx::imported(
        std::string(R"({"sources":[)") + std::string(three_scenes) + R"(],
        "DesktopAudioDevice1":{"id":"pulse_output_capture",
                               "uuid":"d0000000-2222-4333-8444-555555555555"},
        "AuxAudioDevice2":{"id":"pulse_input_capture","name":""}})");
    const Source* desktop = fx::source_named(done.collection, "Desktop Audio");
    const Source* mic = fx::source_named(done.collection, "Mic/Aux 2");
    ASSERT_TRUE(desktop && mic);
    for (std::string_view scene : {"A", "B", "C"}) {
        EXPECT_EQ(layers_showing(done.collection, scene, desktop->id), 1u) << scene;
        EXPECT_EQ(layers_showing(done.collection, scene, mic->id), 1u) << scene;
    }
    // Device layers go in at the bottom, in the devices' order.
    EXPECT_EQ(std::get<item_contents::Source>(fx::layers_of(done.collection, "A")[0].content).source,
              desktop->id);
    EXPECT_EQ(std::get<item_contents::Source>(fx::layers_of(done.collection, "A")[1].content).source,
              mic->id);
    EXPECT_EQ(done.report.notes,
              (std::vector<std::string>{
                  "Desktop Audio (global audio) \u2192 added to 2 of 3 scenes (already in B)",
                  "Mic/Aux 2 (global audio) \u2192 added to all 3 scenes"}));
    EXPECT_EQ(done.report.layer_count, 6u);

    const ImportedCollection listed = fx::imported(
        std::string(R"({"sources":[)") + std::string(three_scenes) + R"(,
        {"id":"pulse_output_capture","name":"Desk","uuid":"d0000000-2222-4333-8444-555555555555"}],
        "DesktopAudioDevice1":{"id":"pulse_output_capture","name":"Desk"}})");
    EXPECT_EQ(listed.report.notes,
              std::vector<std::string>{"Desk (global audio) \u2192 the scene source \"Desk\" (not "
                                       "doubled), added to the 2 of 3 scenes that didn't have it"});
}

TEST(ObsGlobalAudio, WithoutASceneOfTheFilesEachDeviceJoinsTheNewFirstScene) {
    struct Case {
        std::string_view text;
        std::string_view device;
        std::string_view note;
    };
    for (const Case& c : {
             Case{R"({"sources":[{"id":"color_source","name":"Card"}],
                     "AuxAudioDevice1":{"id":"pulse_input_capture","name":"Mic/Aux"}})",
                  "Mic/Aux", "Mic/Aux (global audio) \u2192 added to the new scene \"Scene\""},
             // The device also listed among the sources, as OBS writes it once it was shown.
             Case{R"({"sources":[{"id":"pulse_input_capture","name":"Mic"}],
                     "AuxAudioDevice1":{"id":"pulse_input_capture","name":"Mic"}})",
                  "Mic",
                  "Mic (global audio) \u2192 the scene source \"Mic\" (not doubled), added to the "
                  "new scene \"Scene\""},
             // Every scene of the file's refused: the devices still reach the scene made instead.
             Case{R"({"sources":[{"id":"scene","name":""}],
                     "DesktopAudioDevice1":{"id":"pulse_output_capture"}})",
                  "Desktop Audio",
                  "Desktop Audio (global audio) \u2192 added to the new scene \"Scene\""},
         }) {
        SCOPED_TRACE(c.text);
        const ImportedCollection done = fx::imported(c.text);
        const Source* device = fx::source_named(done.collection, c.device);
        ASSERT_NE(device, nullptr);
        const std::vector<Item>& layers = fx::layers_of(done.collection, "Scene");
        ASSERT_EQ(layers.size(), 1u);
        EXPECT_EQ(layers[0].content, ItemContent{item_contents::Source{device->id}});
        EXPECT_EQ(done.report.notes, std::vector<std::string>{std::string(c.note)});
        ASSERT_TRUE(done.report.first_scene.has_value());
        EXPECT_TRUE(done.report.first_scene->global_audio);
        EXPECT_EQ(done.report.layer_count, 1u);
        EXPECT_NE(write_import_report(done.report)
                      .find("; \"Scene\" is a new scene holding only the global audio devices\n"),
                  std::string::npos);
    }
}

TEST(ObsSidechains, OnlyImportedCompressorsListenToTheSourceTheyName) {
    const ImportedCollection done = fx::imported(R"({"sources":[
        {"id":"ffmpeg_source","name":"Music","filters":[
            {"id":"compressor_filter","name":"Duck","settings":{"sidechain_source":"Mic"}},
            {"id":"compressor_filter","name":"Gone","settings":{"sidechain_source":"Nobody"}},
            {"id":"compressor_filter","name":"Off","settings":{"sidechain_source":"none"}},
            {"id":"expander_filter","name":"Exp","settings":{"sidechain_source":"Mic"}}]},
        {"id":"pulse_input_capture","name":"Mic"}]})");
    const Source* music = fx::source_named(done.collection, "Music");
    const Source* mic = fx::source_named(done.collection, "Mic");
    ASSERT_TRUE(music && mic);
    ASSERT_EQ(music->filters.size(), 4u);
    EXPECT_EQ(music->filters[0].props.values.at("sidechain"), Value(PropertyNodeRef{mic->id}));
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_FALSE(music->filters[i].props.values.contains("sidechain")) << i;
    }
    EXPECT_EQ(done.report.problems,
              std::vector<std::string>{R"(sidechain source "Nobody" on "Music" was not found)"});
}

TEST(ObsMirrors, MirrorsPointAtLaterSourcesAndClonesOfScenesShowTheSceneNested) {
    const ImportedCollection done = fx::imported(R"({"sources":[
        {"id":"streamfx-source-mirror","name":"Copy","settings":{"Source.Mirror.Source":"Cam"}},
        {"id":"source-clone","name":"Lost","settings":{"clone":"Nobody"}},
        {"id":"source-clone","name":"Prev","settings":{"clone":"Main","clone_type":1}},
        {"id":"source-clone","name":"Replay","uuid":"e0000000-2222-4333-8444-555555555555",
         "settings":{"clone":"Main"},
         "filters":[{"id":"gain_filter","name":"Sharpen"},{"id":"hdr_tonemap_filter","name":"T"}]},
        {"id":"color_source","name":"Cam"},
        {"id":"scene","name":"Main","uuid":"f0000000-2222-4333-8444-555555555555"},
        {"id":"scene","name":"Show","settings":{"items":[
            {"source_uuid":"e0000000-2222-4333-8444-555555555555","name":"Replay"}]}}]})");
    const Source* copy = fx::source_named(done.collection, "Copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->props.values.at("source"),
              Value(PropertyNodeRef{fx::source_named(done.collection, "Cam")->id}));
    EXPECT_EQ(fx::source_named(done.collection, "Lost")->props.values.at("source"),
              Value(PropertyNodeRef{}));
    EXPECT_EQ(fx::source_named(done.collection, "Replay"), nullptr);
    const std::vector<Item>& show = fx::layers_of(done.collection, "Show");
    ASSERT_EQ(show.size(), 1u);
    EXPECT_EQ(show[0].content, ItemContent{item_contents::Scene{
                                   *parse_uuid_opt("f0000000-2222-4333-8444-555555555555")}});
    EXPECT_EQ(show[0].label, "Replay");
    EXPECT_EQ(done.report.cloned_scenes,
              (std::vector<std::pair<std::string, std::string>>{{"Replay", "Main"}}));
    EXPECT_EQ(done.report.problems,
              (std::vector<std::string>{
                  R"("Prev" clones the current or previous scene, which a Studio mirror doesn't do yet; it shows nothing)",
                  R"("Replay" shows the scene "Main" nested, without its own filters (Sharpen))",
                  R"("Lost" mirrors "Nobody", which isn't in this collection)"}));
    EXPECT_TRUE(done.report.sized_on_connect.empty());
}

TEST(ObsMirrors, ALaterEntryWinsANameOrUuidTwoEntriesShare) {
    // A stranger's file may give two scenes one name, or two sources one uuid: the later entry
    // is the one a scene clone and a scene item reach.
    const ImportedCollection done = fx::imported(R"({
        "scene_order":[{"name":"Show"},{"name":"Main"}],
        "sources":[
        {"id":"scene","name":"Main","uuid":"f1000000-2222-4333-8444-555555555555"},
        {"id":"scene","name":"Main","uuid":"f2000000-2222-4333-8444-555555555555"},
        {"id":"color_source","name":"First","uuid":"c1000000-2222-4333-8444-555555555555"},
        {"id":"color_source","name":"Second","uuid":"c1000000-2222-4333-8444-555555555555"},
        {"id":"source-clone","name":"Replay","uuid":"e0000000-2222-4333-8444-555555555555",
         "settings":{"clone":"Main"}},
        {"id":"scene","name":"Show","settings":{"items":[
            {"source_uuid":"e0000000-2222-4333-8444-555555555555","name":"Replay"},
            {"source_uuid":"c1000000-2222-4333-8444-555555555555","name":"Shared"}]}}]})");
    const std::vector<Item>& show = fx::layers_of(done.collection, "Show");
    ASSERT_EQ(show.size(), 2u);
    EXPECT_EQ(show[0].content, ItemContent{item_contents::Scene{
                                   *parse_uuid_opt("f2000000-2222-4333-8444-555555555555")}});
    const Source* second = fx::source_named(done.collection, "Second");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(show[1].content, ItemContent{item_contents::Source{second->id}});
    EXPECT_EQ(second->id, *parse_uuid_opt("c1000000-2222-4333-8444-555555555555"));
    // The scene list names the later "Main"; the earlier one follows the listed scenes.
    const Scene* shown = fx::scene_named(done.collection, "Show");
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(done.collection.scene_order.size(), 3u);
    EXPECT_EQ(done.collection.scene_order[0], shown->id);
    EXPECT_EQ(done.collection.scene_order[1], *parse_uuid_opt("f2000000-2222-4333-8444-555555555555"));
    // The earlier entries are kept beside them under ids of their own.
    EXPECT_NE(fx::source_named(done.collection, "First"), nullptr);
    EXPECT_TRUE(done.report.problems.empty()) << done.report.problems.front();
}

TEST(ObsSwitchers, SettingsGiveHowItSwitchesAndHiddenSourcesMoveTheStart) {
    struct Case {
        std::string_view settings;
        std::vector<std::string> names;
        int64_t start;
        std::string_view mode;
        std::string_view order;
        std::vector<std::string> problems;
    };
    const std::string manual =
        R"("S" was switched with hotkeys in OBS; in Studio it changes when you press Show next in its Inspector)";
    const Case cases[] = {
        {R"({"current_index":2,"sources":[{"value":"A","hidden":true},{"value":"B"},
             {"value":"C"}]})", {"B", "C"}, 1, "manual", "next", {manual}},
        {R"({"current_index":0,"sources":[{"value":"A","hidden":true},{"value":"B"}]})", {"B"}, 0,
         "manual", "next", {manual}},
        {R"({"current_index":3,"sources":[{"value":"A","hidden":true},{"value":"B","hidden":true},
             {"value":"C","hidden":true},{"value":"D"}]})", {"D"}, 0, "manual", "next", {manual}},
        {R"({"time_switch":true,"time_switch_to":4})", {}, 0, "timer", "next",
         {R"("S" jumped to its last source each time; in Studio it steps to the next one)"}},
        {R"({"time_switch":true,"time_switch_to":2})", {}, 0, "timer", "previous", {}},
        {R"({"media_state_switch":true,"media_switch_state":3,"media_state_switch_to":5})", {}, 0,
         "media_end", "random",
         {R"("S" switched when its video reached a state Studio doesn't watch for; it moves on when each one finishes)"}},
        {R"({"media_state_switch":true,"media_switch_state":6})", {}, 0, "media_end", "next", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        PropertyMap props;
        const SwitcherReading reading =
            read_switcher_settings(fx::parsed(c.settings), "S", problems, props);
        EXPECT_EQ(reading.names, c.names) << c.settings;
        EXPECT_EQ(reading.start, c.start) << c.settings;
        EXPECT_EQ(props.at("mode"), Value(PropertyEnum{std::string(c.mode)})) << c.settings;
        EXPECT_EQ(props.at("order"), Value(PropertyEnum{std::string(c.order)})) << c.settings;
        EXPECT_EQ(problems, c.problems) << c.settings;
    }
    std::vector<std::string> problems;
    PropertyMap props;
    read_switcher_settings(fx::parsed(R"({"transition":"swipe_transition","time_switch":true,
                                          "time_switch_duration":2500.5})"),
                           "S", problems, props);
    EXPECT_EQ(props.at("transition"), Value(PropertyEnum{"fade"}));
    EXPECT_EQ(props.at("interval_ms"), Value(int64_t{2501}));
    EXPECT_EQ(props.at("transition_ms"), Value(int64_t{1000}));
    EXPECT_EQ(problems, std::vector<std::string>{
                            R"("S" changed with OBS's "swipe_transition" transition; in Studio it fades)"});
    props.clear();
    read_switcher_settings(fx::parsed("{}"), "S", problems, props);
    EXPECT_EQ(props.at("transition"), Value(PropertyEnum{"cut"}));
}

TEST(ObsSwitchers, TheSwitcherTakesTheIdsOfTheSourcesItFinds) {
    const ImportedCollection done = fx::imported(R"({"sources":[
        {"id":"source_switcher","name":"Rotate","settings":{"time_switch":true,"current_index":2,
         "sources":[{"value":"One"},{"value":"Main"},{"value":"Two"},{"value":"Nobody"}]}},
        {"id":"color_source","name":"One"},
        {"id":"color_source","name":"Two"},
        {"id":"scene","name":"Main","uuid":"f1000000-2222-4333-8444-555555555555"}]})");
    const Source* rotate = fx::source_named(done.collection, "Rotate");
    ASSERT_NE(rotate, nullptr);
    const Uuid one = fx::source_named(done.collection, "One")->id;
    const Uuid two = fx::source_named(done.collection, "Two")->id;
    EXPECT_EQ(rotate->props.values.at("sources"),
              Value(PropertyText{uuid_text(one) + "," + uuid_text(two)}));
    EXPECT_EQ(rotate->props.values.at("source"), Value(PropertyNodeRef{two}));
    EXPECT_EQ(done.report.problems,
              (std::vector<std::string>{
                  R"("Rotate" switches to the scene "Main", which a Switcher doesn't show yet; it's left out)",
                  R"("Rotate" switches to "Nobody", which isn't in this collection; it's left out)"}));
}

}  // namespace source_links_cases
}  // namespace
}  // namespace tandra
