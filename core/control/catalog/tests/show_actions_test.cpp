// The timer, neon, clip-wall and automation actions on a real model: each request's one command,
// the state answered after it, and the checks before anything is sent.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "control/catalog/tests/remote_studio.h"
#include "model/clip_wall/clip_wall_state.h"
#include "model/neon/neon_timing.h"
#include "model/records/values/new_id.h"
#include "model/records/values/property_bag.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra::control {
namespace {

using catalog_tests::host_calls;
using catalog_tests::outcome_text;
using catalog_tests::parse;
using catalog_tests::RemoteStudio;
using catalog_tests::with_ids;

struct ShowCollection {
    ModelState state = new_collection(1920, 1080, 60, "Intro");
    Uuid talk = tandra::testing::add_scene(state, "Talk");
    Uuid clock = tandra::testing::add_source(state, "Clock", "tandra.timer");
    Uuid sign = tandra::testing::add_source(state, "Sign", "tandra.text");
    Uuid wall = tandra::testing::add_source(state, "Wall", "tandra.clip_wall");
    Uuid cam = tandra::testing::add_source(state, "Cam", "tandra.camera");
    Uuid intro_rule = new_id();

    ShowCollection() {
        tandra::testing::set_source_property(state, sign, "neon_sign", Value(true));
        tandra::testing::set_source_property(state, wall, "focus_ms", Value(0.0));
        Rule rule;
        rule.id = intro_rule;
        rule.name = "Intro music";
        rule.enabled = true;
        state.rules = std::move(state.rules).set(intro_rule, share(std::move(rule)));
    }
    std::map<std::string, Uuid> ids() const {
        return {{"talk", talk}, {"clock", clock}, {"sign", sign}, {"wall", wall}, {"rule", intro_rule}};
    }
};

// The member of the answer's object under `key`, as compact text.
std::string member_text(const ActionResult& result, std::string_view key, std::string_view inner) {
    if (!result) {
        return outcome_text(result);
    }
    const json::Value* outer = result->find(key);
    const json::Value* value = outer != nullptr ? outer->find(inner) : nullptr;
    return value != nullptr ? json::to_compact_text(*value) : "missing";
}

TEST(ShowActions, ATimerIsSetAndGivenTimeFromHoursMinutesAndSeconds) {
    const ShowCollection collection;
    RemoteStudio studio(collection.state);
    EXPECT_EQ(member_text(studio.call("timer.set", R"({"source":"Clock","seconds":2.0006})"), "timer",
                          "value_ms"),
              "2001");
    EXPECT_EQ(member_text(studio.call("timer.add", R"({"source":"Clock","hours":1,"seconds":30})"),
                          "timer", "value_ms"),
              "3632001");
    EXPECT_EQ(member_text(studio.call("timer.remove", R"({"source":"Clock","minutes":90})"), "timer",
                          "value_ms"),
              "0");
    EXPECT_EQ(member_text(studio.call("timer.set", R"({"source":"Clock","hours":10000})"), "timer",
                          "value_ms"),
              "36000000000");
    EXPECT_EQ(member_text(studio.call("timer.start", R"({"source":"Clock"})"), "timer", "running"),
              "true");
    EXPECT_EQ(member_text(studio.call("timer.toggle", R"({"source":"Clock"})"), "timer", "running"),
              "false");
    EXPECT_EQ(studio.committed_labels(),
              (std::vector<std::string>{"Set time", "Add time", "Remove time", "Set time",
                                        "Start timer", "Start or pause timer"}));
    struct RefusalCase {
        std::string_view method;
        std::string_view params;
        std::string outcome;
    };
    for (const RefusalCase& c : std::vector<RefusalCase>{
             {"timer.set", R"({"source":"Clock","hours":10000,"seconds":1})",
              "-32602 a timer holds from 0 to 10,000 hours"},
             {"timer.add", R"({"source":"Clock","hours":null})",
              "-32602 give the time in hours, minutes or seconds"},
             {"timer.reset", R"({"source":"Cam"})", "-32602 that source isn't a Timer"},
             {"timer.start", R"({"source":"Talk"})", "-32011 \"Talk\" is a scene, not a source"},
         }) {
        EXPECT_EQ(outcome_text(studio.call(c.method, c.params)), c.outcome) << c.params;
    }
    EXPECT_EQ(studio.committed_labels(), std::vector<std::string>{});
}

TEST(ShowActions, ANeonIgniteReportsTheRunItStartedAndNoneWhenItAddsNothing) {
    const ShowCollection collection;
    RemoteStudio studio(collection.state);
    const ActionResult first = studio.call("neon.ignite", R"({"source":"Sign"})");
    ASSERT_TRUE(first) << outcome_text(first);
    const std::vector<tandra::Run> runs = read_neon_runs((*studio.now()->sources.find(collection.sign))->props);
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(*first->find("started"), json::Value(true));
    EXPECT_EQ(*first->find("at_ms"), json::Value(runs.back().at_ms));
    EXPECT_EQ(*first->find("on"), json::Value(true));
    const ActionResult again = studio.call("neon.ignite", R"({"source":"Sign"})");
    ASSERT_TRUE(again) << outcome_text(again);
    EXPECT_EQ(json::to_compact_text(*again),
              with_ids(R"({"at_ms":null,"duration_ms":null,"on":true,"source":"{sign}","started":false})",
                       collection.ids()));
    EXPECT_EQ(studio.committed_labels(), (std::vector<std::string>{"Neon: ignite", "Neon: ignite"}));
    EXPECT_EQ(outcome_text(studio.call("neon.power_down", R"({"source":"Wall"})")),
              "-32602 that source isn't a text or picture layer");
}

TEST(ShowActions, ANeonBurstIsCheckedThenQueuedBehindWhatPlays) {
    const ShowCollection collection;
    RemoteStudio studio(collection.state);
    ASSERT_TRUE(studio.call("neon.ignite", R"({"source":"Sign"})"));
    const ActionResult burst = studio.call("neon.burst", R"({"source":"Sign","color":"   "})");
    ASSERT_TRUE(burst) << outcome_text(burst);
    const std::vector<tandra::Burst> bursts =
        read_neon_bursts((*studio.now()->sources.find(collection.sign))->props);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0].parts, 3u);
    EXPECT_EQ(bursts[0].ms, 1500u);
    EXPECT_EQ(bursts[0].color, std::nullopt);
    EXPECT_EQ(*burst->find("started"), json::Value(true));
    EXPECT_EQ(*burst->find("at_ms"), json::Value(bursts[0].at_ms));
    EXPECT_EQ(outcome_text(studio.call("neon.burst", R"({"source":"Sign","color":" #1234"})")),
              "-32602 #1234 isn't a color (#rrggbb)");
    ASSERT_TRUE(studio.call("neon.burst", R"({"source":"Sign","color":"ff0000","parts":2})"));
    EXPECT_EQ(read_neon_bursts((*studio.now()->sources.find(collection.sign))->props).back().parts, 2u);
}

TEST(ShowActions, ANeonSignsColorModeIsSetWithItsPaletteOrHolidaySet) {
    struct ColorCase {
        std::string_view params;
        std::string outcome;
    };
    for (const ColorCase& c : std::vector<ColorCase>{
             {R"({"source":"Sign","mode":"light_ups","palette":"ACCENT"})",
              R"({"accents":"accent","by_date":false,"holiday":"christmas","mode":"light_ups","on":true,"palette":"spectrum","source":"{sign}"})"},
             {R"({"source":"Sign","mode":"cycle","palette":" ocean "})",
              R"({"accents":"accent","by_date":false,"holiday":"christmas","mode":"cycle","on":true,"palette":"ocean","source":"{sign}"})"},
             {R"({"source":"Sign","mode":"holiday","holiday":"halloween","by_date":true})",
              R"({"accents":"accent","by_date":true,"holiday":"halloween","mode":"holiday","on":true,"palette":"spectrum","source":"{sign}"})"},
             {R"({"source":"Sign","mode":"cycle","palette":"ACCENT"})",
              "-32602 there's no palette called ACCENT"},
             {R"({"source":"Sign","mode":"single","by_date":true})",
              "-32602 a holiday set goes with holiday colors"},
             {R"({"source":"Sign","mode":"own","palette":"ocean"})",
              "-32602 a palette goes with a color cycle or light-ups"},
         }) {
        const ShowCollection collection;
        RemoteStudio studio(collection.state);
        EXPECT_EQ(outcome_text(studio.call("neon.colors", c.params)), with_ids(c.outcome, collection.ids()))
            << c.params;
    }
}

TEST(ShowActions, AClipWallIsSteeredByOneCommandEach) {
    struct WallCase {
        std::string_view method;
        std::string_view params;
        std::string outcome;  // the state's member checked, or "<code> <message>"
        std::string_view member;
        std::vector<std::string> labels;
    };
    for (const WallCase& c : std::vector<WallCase>{
             {"clipwall.drift", R"({"source":"Wall"})", "true", "paused",
              {"Pause or resume clip wall"}},
             {"clipwall.highlight", R"({"source":"Wall","tile":4})", "4", "highlight",
              {"Highlight tile"}},
             {"clipwall.dim_others", R"({"source":"Wall"})", "true", "dim_others",
              {"Dim other tiles"}},
             {"clipwall.swap", R"({"source":"Wall","tile":2,"show":"Talk"})", R"({"2":"{talk}"})",
              "swaps", {"Swap tile"}},
             {"clipwall.folder", R"({"source":"Wall","folder":"  /srv/clips "})", R"("/srv/clips")",
              "folder", {"Clip wall folder"}},
             {"clipwall.folder", R"({"source":"Wall","folder":"   "})", "-32602 give the folder", "",
              {}},
             {"clipwall.drift", R"({"source":"Wall","action":"stop"})",
              "-32602 \"action\" must be one of pause, resume, toggle", "", {}},
             {"clipwall.swap", R"({"source":"Wall"})", "-32602 clipwall.swap needs \"tile\": The tile.",
              "", {}},
             {"clipwall.reset", R"({"source":"Cam"})", "-32602 that source isn't a Clip Wall", "", {}},
         }) {
        const ShowCollection collection;
        RemoteStudio studio(collection.state);
        const ActionResult result = studio.call(c.method, c.params);
        const std::string seen = c.member.empty() ? outcome_text(result)
                                                  : member_text(result, "clip_wall", c.member);
        EXPECT_EQ(seen, with_ids(c.outcome, collection.ids())) << c.method << " " << c.params;
        EXPECT_EQ(studio.committed_labels(), c.labels) << c.method << " " << c.params;
    }
}

TEST(ShowActions, AFinishingFocusOnASceneTileCutsTheProgramToIt) {
    const ShowCollection collection;
    RemoteStudio studio(collection.state);
    ASSERT_TRUE(studio.call("clipwall.swap", R"({"source":"Wall","tile":1,"show":"Talk"})"));
    ASSERT_TRUE(studio.call("clipwall.swap", R"({"source":"Wall","tile":2,"show":"Cam"})"));
    const ActionResult camera = studio.call("clipwall.focus", R"({"source":"Wall","tile":2,"finish":true})");
    ASSERT_TRUE(camera) << outcome_text(camera);
    EXPECT_EQ(*camera->find("switched_to"), json::Value());
    const ActionResult scene = studio.call("clipwall.focus", R"({"source":"Wall","tile":1,"finish":true})");
    ASSERT_TRUE(scene) << outcome_text(scene);
    EXPECT_EQ(*scene->find("switched_to"), json::Value(uuid_text(collection.talk)));
    EXPECT_EQ(*studio.now()->program.find(tandra::testing::main_canvas_id(*studio.now())),
              collection.talk);
    EXPECT_EQ(studio.committed_labels(), (std::vector<std::string>{"Swap tile", "Swap tile", "Focus tile",
                                                                   "Focus tile", "Switch scene"}));
}

TEST(ShowActions, APickedTileIsNoneWhileTheWallIsntOnTheProgram) {
    const ShowCollection collection;
    RemoteStudio studio(collection.state);
    // The wall has no layer on the scene on air.
    EXPECT_EQ(outcome_text(studio.call("clipwall.pick_tile", R"({"source":"Wall","seed":0,"margin":0.45})")),
              with_ids(R"({"source":"{wall}","tile":null})", collection.ids()));
    EXPECT_EQ(outcome_text(studio.call("clipwall.pick_tile", R"({"source":"Sign"})")),
              "-32602 that source isn't a Clip Wall");
    EXPECT_EQ(studio.committed_labels(), std::vector<std::string>{});
}

TEST(ShowActions, AutomationsRunOrSwitchAndVariablesAreSetThroughTheHost) {
    const ShowCollection collection;
    RemoteStudio studio(collection.state);
    const std::string rule = uuid_text(collection.intro_rule);
    EXPECT_EQ(outcome_text(studio.call("automation.enable", R"({"automation":"intro music","mode":"on"})")),
              R"({"automation":")" + rule + R"(","enabled":true})");
    EXPECT_EQ(outcome_text(studio.call("automation.enable", R"({"automation":"Intro music"})")),
              R"({"automation":")" + rule + R"(","enabled":false})");
    EXPECT_EQ(studio.committed_labels(), std::vector<std::string>{"Turn automation off"});
    EXPECT_FALSE((*studio.now()->rules.find(collection.intro_rule))->enabled);
    EXPECT_EQ(outcome_text(studio.call("automation.run", R"({"automation":")" + rule + R"("})")),
              R"({"automation":")" + rule + R"(","started":true})");
    studio.host->answer("run_automation", std::unexpected(std::string("automations are stopped")));
    EXPECT_EQ(outcome_text(studio.call("automation.run", R"({"automation":"Intro music"})")),
              "-32014 automations are stopped");
    EXPECT_EQ(outcome_text(studio.call("automation.run", R"({"automation":"Outro"})")),
              "-32011 no automation \"Outro\"");

    EXPECT_EQ(outcome_text(studio.call("variable.set", R"({"name":"score","value":""})")),
              R"({"name":"score","value":null})");
    studio.host->answer("set_variable",
                        std::unexpected(std::string(
                            "\"a/b\" can't be a variable name (letters, digits, spaces and _ - . : only)")));
    EXPECT_EQ(outcome_text(studio.call("variable.set", R"({"name":"a/b","value":"1"})")),
              "-32602 \"a/b\" can't be a variable name (letters, digits, spaces and _ - . : only)");
    EXPECT_EQ(host_calls(*studio.host, "set_variable"),
              (std::vector<std::string>{R"(["score",null])", R"(["a/b","1"])"}));
    EXPECT_EQ(outcome_text(studio.call("dynamic.set_variable", R"({"variable":"title","value":"  Finals "})")),
              R"({"value":"Finals","variable":"title"})");
    EXPECT_EQ(outcome_text(studio.call("dynamic.set_variable", R"({"variable":"category","value":"  "})")),
              R"({"value":null,"variable":"category"})");
    EXPECT_EQ(host_calls(*studio.host, "set_dynamic_title"), std::vector<std::string>{R"(["Finals"])"});
    EXPECT_EQ(host_calls(*studio.host, "set_dynamic_category"), std::vector<std::string>{"[null]"});
}

}  // namespace
}  // namespace tandra::control
