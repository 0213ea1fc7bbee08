// The source setting action on a real model: a setting of a studio-made kind set to a value or
// moved by a step, the refusals in the order they are checked, and the one edit sent only when
// the stored value changes.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "control/catalog/tests/remote_studio.h"
#include "model/records/values/property_bag.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra::control {
namespace {

using catalog_tests::outcome_text;
using catalog_tests::RemoteStudio;
using catalog_tests::with_ids;

// Glow, an Aurora whose points hold 5; Cam, a colour source (no settings table); Odd, of a type
// that only starts like a plug-in's.
struct SourceCollection {
    ModelState state = new_collection(1920, 1080, 60, "Intro");
    Uuid intro = *state.program.find(tandra::testing::main_canvas_id(state));
    Uuid glow = tandra::testing::add_source(state, "Glow", "tandra.aurora");
    Uuid cam = tandra::testing::add_source(state, "Cam");
    Uuid odd = tandra::testing::add_source(state, "Odd", "plugin.example/");

    SourceCollection() {
        tandra::testing::set_source_property(state, glow, "points", Value(5.0));
    }
    std::map<std::string, Uuid> ids() const {
        return {{"glow", glow}, {"cam", cam}, {"intro", intro}};
    }
};

struct SettingCase {
    std::string params;
    std::string outcome;  // the answer's compact text, or "<code> <message>"
    std::vector<std::string> labels;
    // The key and the value it holds afterwards; none to leave unchecked.
    std::optional<std::pair<std::string, Value>> stored = std::nullopt;
};

void run_setting_cases(const std::vector<SettingCase>& cases) {
    for (const SettingCase& c : cases) {
        const SourceCollection collection;
        RemoteStudio studio(collection.state);
        const std::string params = with_ids(c.params, collection.ids());
        EXPECT_EQ(outcome_text(studio.call("source.set", params)),
                  with_ids(c.outcome, collection.ids()))
            << params;
        EXPECT_EQ(studio.committed_labels(), c.labels) << params;
        if (c.stored) {
            const Value* now =
                find_property((*studio.now()->sources.find(collection.glow))->props, c.stored->first);
            ASSERT_NE(now, nullptr) << params;
            EXPECT_EQ(*now, c.stored->second) << params;
        }
    }
}

TEST(SourceActions, ASettingIsSetOrSteppedAndStoredOnlyWhenItChanges) {
    run_setting_cases({
        // The key is trimmed.
        {R"({"source":"Glow","setting":" intensity ","value":0.5})",
         R"({"setting":"intensity","source":"{glow}","value":0.5})", {"Source setting"},
         std::pair<std::string, Value>{"intensity", Value(0.5)}},
        // From the default 0.85, stopped at the maximum.
        {R"({"source":"Glow","setting":"intensity","step":0.3,"value":null})",
         R"({"setting":"intensity","source":"{glow}","value":1.0})", {"Source setting"},
         std::pair<std::string, Value>{"intensity", Value(1.0)}},
        // A whole setting rounds halves away from zero.
        {R"({"source":"{glow}","setting":"points","step":0.5})",
         R"({"setting":"points","source":"{glow}","value":6})", {"Source setting"},
         std::pair<std::string, Value>{"points", Value(6.0)}},
        {R"({"source":"Glow","setting":"points","step":-0.5})",
         R"({"setting":"points","source":"{glow}","value":5})", {},
         std::pair<std::string, Value>{"points", Value(5.0)}},
        {R"({"source":"Glow","setting":"points","value":5})",
         R"({"setting":"points","source":"{glow}","value":5})", {}},
        // A list of sources and scenes by name or id.
        {R"({"source":"Glow","setting":"follow","value":["Cam","{intro}"]})",
         R"({"setting":"follow","source":"{glow}","value":["{cam}","{intro}"]})",
         {"Source setting"}},
        {R"({"source":"Glow","setting":"follow","value":"cam"})",
         R"({"setting":"follow","source":"{glow}","value":["{cam}"]})", {"Source setting"}},
    });
}

TEST(SourceActions, ARefusedSettingNamesWhatIsWrong) {
    run_setting_cases({
        {R"({"source":"Glow","setting":"intensity","value":0.5,"step":0.1})",
         "-32602 give value or step", {}},
        {R"({"source":"Glow","setting":"intensity","value":null,"step":null})",
         "-32602 give value or step", {}},
        {R"({"source":"Glow","setting":"glitter","value":1})",
         "-32602 this source has no setting \"glitter\" (it has: follow, colors, palette, points, "
         "edges, intensity, softness, reach, drift, ease, mix, react, audio_list, react_amount)",
         {}},
        {R"({"source":"Glow","setting":"edges","step":1})",
         "-32602 step moves a number setting, and edges isn't one", {}},
        {R"({"source":"Glow","setting":"follow","value":5})",
         "-32602 follow is a list of sources and scenes, by name or id", {}},
        {R"({"source":"Glow","setting":"follow","value":["Cam",3]})",
         "-32602 follow is a list of sources and scenes, by name or id", {}},
        {R"({"source":"Glow","setting":"follow","value":["Nobody"]})",
         "-32011 no source \"Nobody\"", {}},
        // The conversion's own refusal; a toggle takes only true or false.
        {R"({"source":"Glow","setting":"intensity","value":2})",
         "-32602 intensity is a number from 0 to 1", {}},
        {R"({"source":"Glow","setting":"react","value":"toggle"})",
         "-32602 react is true or false", {}},
        {R"({"source":"Cam","setting":"color","value":"#ffffff"})",
         "-32602 Studio has no settings to change on a tandra.color source", {}},
        {R"({"source":"Odd","setting":"x","value":1})",
         "-32602 Studio has no settings to change on a plugin.example/ source", {}},
        {R"({"source":"Intro","setting":"x","value":1})",
         "-32011 \"Intro\" is a scene, not a source", {}},
    });
}

constexpr std::string_view lamp_kinds = R"([
  {"type_id":"plugin.org.example.lights/lamp","type_name":"Lamp","plugin_id":"org.example.lights",
   "plugin_name":"Lights","plugin_version":"1.0","settings_schema":{"props":[
     {"key":"on","type":"bool","automatable":true,"label":"On"},
     {"key":"level","type":"float","automatable":true,"label":"Level","min":0,"max":1},
     {"key":"steps","type":"int","automatable":true,"label":"Steps","min":1,"max":9},
     {"key":"slot2_name","type":"string","automatable":true,"label":"Name"},
     {"key":"slot2_fire","type":"button","automatable":true,"label":"Fire"},
     {"key":"secret","type":"bool","label":"Secret"}]}}])";

// Lamp, a plug-in source whose second slot is called "Intro"; Glow, a studio-made kind.
struct LampCollection {
    ModelState state = new_collection(1920, 1080, 60, "Intro");
    Uuid lamp = tandra::testing::add_source(state, "Lamp", "plugin.org.example.lights/lamp");
    Uuid glow = tandra::testing::add_source(state, "Glow", "tandra.aurora");

    LampCollection() {
        tandra::testing::set_source_property(state, lamp, "slot2_name", Value(PropertyText{"Intro"}));
        tandra::testing::set_source_property(state, lamp, "steps", Value(int64_t{3}));
    }
};

TEST(SourceActions, APlugInSourcesSettingsAreTheAutomatableOnesItsPlugInDeclares) {
    struct LampCase {
        std::string_view method;
        std::string_view params;
        std::string outcome;
        std::vector<std::string> labels;
    };
    for (const LampCase& c : std::vector<LampCase>{
             {"source.set", R"({"source":"Lamp","setting":"on","value":"toggle"})",
              R"({"setting":"on","source":"{lamp}","value":true})", {"Change on"}},
             {"source.set", R"({"source":"Lamp","setting":"steps","step":7})",
              R"({"setting":"steps","source":"{lamp}","value":9})", {"Change steps"}},
             {"source.set", R"({"source":"Lamp","setting":"level","value":0.25})",
              R"({"setting":"level","source":"{lamp}","value":0.25})", {"Change level"}},
             {"source.set", R"({"source":"Lamp","setting":"steps","value":3})",
              R"({"setting":"steps","source":"{lamp}","value":3})", {}},
             {"source.set", R"({"source":"Lamp","setting":"level","value":"toggle"})",
              "-32602 only an on/off setting toggles, and level isn't one", {}},
             {"source.set", R"({"source":"Lamp","setting":"slot2_name","step":1})",
              "-32602 step moves a number setting, and slot2_name isn't one", {}},
             {"source.set", R"({"source":"Lamp","setting":"slot2_fire","value":true})",
              "-32602 slot2_fire is a trigger: fire it with source.trigger", {}},
             {"source.trigger", R"({"source":"Lamp","setting":" slot2_fire "})",
              R"({"name":"Intro: Fire","setting":"slot2_fire","source":"{lamp}"})", {}},
             {"source.trigger", R"({"source":"Lamp","setting":"on"})",
              "-32602 on holds a value: set it with source.set", {}},
             {"source.trigger", R"({"source":"Glow","setting":"x"})",
              "-32602 Glow has nothing to trigger: only plugins' sources have triggers", {}},
         }) {
        const LampCollection collection;
        RemoteStudio studio(collection.state);
        studio.host->answer("plugin_source_kinds", catalog_tests::parse(lamp_kinds));
        EXPECT_EQ(outcome_text(studio.call(c.method, c.params)),
                  with_ids(c.outcome, {{"lamp", collection.lamp}}))
            << c.method << " " << c.params;
        EXPECT_EQ(studio.committed_labels(), c.labels) << c.method << " " << c.params;
    }
    // Fired twice, twice; a plug-in that hasn't loaded knows no settings.
    const LampCollection collection;
    RemoteStudio studio(collection.state);
    studio.host->answer("plugin_source_kinds", catalog_tests::parse(lamp_kinds));
    ASSERT_TRUE(studio.call("source.trigger", R"({"source":"Lamp","setting":"slot2_fire"})"));
    ASSERT_TRUE(studio.call("source.trigger", R"({"source":"Lamp","setting":"slot2_fire"})"));
    EXPECT_EQ(studio.host->count("fire_plugin_trigger"), 2u);
    EXPECT_EQ(studio.committed_labels(), std::vector<std::string>{});
    studio.host->answer("plugin_source_kinds", catalog_tests::parse("[]"));
    const std::string not_loaded =
        "-32015 Lamp's plugin (org.example.lights) isn't running yet: its settings are known once "
        "it has loaded";
    EXPECT_EQ(outcome_text(studio.call("source.set", R"({"source":"Lamp","setting":"on","value":true})")),
              not_loaded);
    EXPECT_EQ(outcome_text(studio.call("source.trigger", R"({"source":"Lamp","setting":"slot2_fire"})")),
              not_loaded);
}

}  // namespace
}  // namespace tandra::control
