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

}  // namespace
}  // namespace tandra::control
