// The Advanced Scene Switcher's macros in an OBS collection: their conditions, durations and
// literal patterns read, macros that only set a scene's transition made that scene's own, and
// the rest noted or listed as not imported.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "import-obs/macros/advss_macros.h"
#include "import_fixtures.h"

namespace tandra {
namespace {
namespace advss_macros_cases {


TEST(AdvssMacros, AConvertedMacroSaysWhichMacroItCameFrom) {
    struct Case {
        const char* macro;
        bool enabled;
        const char* imported_from;
    };
    const Case cases[] = {
        {R"({"name":"Boosted"})", true, "AdvSS: Boosted"},
        {R"({"pause":true})", false, "AdvSS: AdvSS macro"},
        {R"({"name":5})", true, "AdvSS: AdvSS macro"},
        {R"({"name":""})", true, "AdvSS: "},
        {"[]", true, "AdvSS: AdvSS macro"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.macro);
        const Rule rule = make_imported_rule(fx::parsed(c.macro), "Show it", Trigger{TriggerManual{}},
                                             {Step{StepWait{100, std::nullopt}}, Step{StepWait{200, std::nullopt}}},
                                             c.enabled);
        EXPECT_EQ(rule.imported_from, std::optional<std::string>(c.imported_from));
        EXPECT_EQ(rule.name, "Show it");
        EXPECT_EQ(rule.enabled, c.enabled);
        EXPECT_EQ(rule.steps.size(), 2u);
        EXPECT_TRUE(rule.else_steps.empty());
        EXPECT_FALSE(rule.only_if.has_value());
        EXPECT_EQ(rule.concurrency, Concurrency::restart);
        EXPECT_FALSE(rule.put_back);
        EXPECT_TRUE(rule.leave_user_changes);
        EXPECT_FALSE(rule.hotkey.has_value());
    }
    // Each is an automation of its own.
    const json::Value macro = fx::parsed(R"({"name":"Twice"})");
    EXPECT_NE(make_imported_rule(macro, "A", Trigger{TriggerManual{}}, {}, true).id,
              make_imported_rule(macro, "A", Trigger{TriggerManual{}}, {}, true).id);
}

TEST(AdvssMacros, ConditionListsKeepTheEnabledOnesAndMendTheFirstJoin) {
    struct Case {
        std::string conditions;
        std::optional<std::vector<int64_t>> logic;  // none: no list
    };
    const std::string off = R"("segmentSettings":{"enabled":false})";
    const Case cases[] = {
        {"[]", std::nullopt},
        {R"([{"logic":0},{"logic":101}])", std::vector<int64_t>{0, 101}},
        {"[{" + off + R"(},{"logic":101}])", std::nullopt},
        {"[{" + off + R"(},{"logic":102}])", std::vector<int64_t>{0}},
        {"[{" + off + R"(},{"logic":104},{"logic":103}])", std::vector<int64_t>{1, 103}},
        {"[{" + off + R"(,"logic":0}])", std::nullopt},
        {R"([{"logic":1,"segmentSettings":{"enabled":true}}])", std::vector<int64_t>{1}},
    };
    for (const Case& c : cases) {
        const std::optional<std::vector<KeptCondition>> kept =
            macro_condition_list(fx::parsed(c.conditions));
        ASSERT_EQ(kept.has_value(), c.logic.has_value()) << c.conditions;
        if (!kept) {
            continue;
        }
        std::vector<int64_t> logic;
        for (const KeptCondition& condition : *kept) {
            logic.push_back(condition.logic);
        }
        EXPECT_EQ(logic, *c.logic) << c.conditions;
    }
}

TEST(AdvssMacros, LiteralPatternsDurationsAndSegments) {
    EXPECT_EQ(regex_literal("a\\.b 100%"), "a.b 100%");
    for (std::string_view pattern : {"a.b", "x*", "\\d", "\\w", "end\\", "(a)", "^a$"}) {
        EXPECT_FALSE(regex_literal(pattern)) << pattern;
    }
    struct Case {
        std::string_view duration;
        std::optional<uint32_t> ms;
    };
    for (const Case& c : {Case{R"({"value":{"value":1.5}})", 1500},
                          Case{R"({"value":{"value":0.1},"unit":1})", 6000},
                          Case{R"({"value":{"value":1},"unit":2})", 20000},
                          Case{R"({"value":{"value":30}})", 20000},
                          Case{R"({"value":{"value":-2}})", 0},
                          Case{R"({"value":{"value":"2"}})", std::nullopt},
                          Case{R"({"value":2})", std::nullopt},
                          Case{R"({"value":{"value":1.5},"unit":1})", 20000},
                          Case{R"({"value":{"value":0.25}})", 250},
                          Case{R"({"value":{"value":0.0005}})", 1},
                          Case{R"({"value":{"value":2},"unit":-1})", 2000},
                          Case{R"({"value":{"value":2},"unit":1.0})", 2000},
                          Case{R"({"value":{"value":2},"unit":7})", 2000}}) {
        EXPECT_EQ(read_advss_duration(fx::parsed(c.duration)), c.ms) << c.duration;
    }
    const json::Value macro = fx::parsed(
        R"({"actions":[{"id":"a"},{"id":"b","segmentSettings":{"enabled":false}},{"id":"c"}]})");
    const std::optional<std::vector<const json::Value*>> kept = enabled_segments(macro, "actions");
    ASSERT_TRUE(kept.has_value());
    ASSERT_EQ(kept->size(), 2u);
    EXPECT_EQ(*(*kept)[1]->find("id")->if_string(), "c");
    EXPECT_FALSE(enabled_segments(macro, "elseActions"));

    EXPECT_EQ(describe_macro(fx::parsed(R"({"name":"M","pause":true,"conditions":[{"id":"scene"},
        {"id":"video","segmentSettings":{"enabled":false}},{"x":1}],"actions":"no"})")),
              R"("M" (when: scene, video; does: nothing), paused in OBS)");
    const json::Value root = fx::parsed(R"({"modules":{"advanced-scene-switcher":{"macros":[
        {"name":"A"},{"name":"G","group":true},{"name":"B"}]}}})");
    EXPECT_EQ(advss_macro_list(root).size(), 2u);
}

TEST(AdvssMacros, OnlyListsOfTransitionActionsAreOverrides) {
    struct Case {
        std::string_view actions;
        std::optional<std::vector<AdvssTransitionOverride>> overrides;
    };
    const Case cases[] = {
        {R"([{"id":"transition","actionType":1,"sceneSelection":{"name":"Intro"},
              "transition":"Fade","duration":{"value":{"value":0.5}}},
             {"id":"transition","actionType":1,"setType":false,"transition":"Cut",
              "setDuration":false,"duration":{"value":{"value":1}}}])",
         std::vector<AdvssTransitionOverride>{{"Intro", "Fade", 500}, {"", std::nullopt, std::nullopt}}},
        {R"([{"id":"transition","actionType":1},{"id":"filter"}])", std::nullopt},
        {R"([{"id":"transition","actionType":1.0}])", std::nullopt},
        {R"([{"id":"transition","actionType":"1"}])", std::nullopt},
        {R"([{"id":"transition","actionType":1,"duration":{"value":{"value":30}}}])",
         std::vector<AdvssTransitionOverride>{{"", std::nullopt, 20000}}},
    };
    for (const Case& c : cases) {
        const json::Value list = fx::parsed(c.actions);
        std::vector<const json::Value*> actions;
        for (const json::Value& action : *list.if_array()) {
            actions.push_back(&action);
        }
        EXPECT_EQ(read_transition_override_actions(actions), c.overrides) << c.actions;
    }
}

std::string with_macros(std::string_view macros) {
    return std::string(R"({"transitions":[{"name":"Swoosh","id":"slide_transition"}],
        "sources":[{"id":"scene","name":"Intro","uuid":"81111111-2222-4333-8444-555555555555"},
                   {"id":"scene","name":"Talk","uuid":"91111111-2222-4333-8444-555555555555"}],
        "modules":{"advanced-scene-switcher":{"macros":)") +
           std::string(macros) + "}}}";
}

TEST(AdvssMacros, TransitionOverridesBecomeTheScenesOwnTransitions) {
    const ImportedCollection done = fx::imported(with_macros(R"([
        {"name":"B","actions":[{"id":"transition","actionType":1,"sceneSelection":{"name":"Intro"},
                                "transition":"Swoosh","duration":{"value":{"value":0.8}}}]},
        {"name":"A","actions":[{"id":"transition","actionType":1,"sceneSelection":{"name":"Intro"},
                                "transition":"Swoosh","duration":{"value":{"value":0.8}}}]},
        {"name":"Held","pause":true,"actions":[{"id":"transition","actionType":1,
                                "sceneSelection":{"name":"Talk"},"transition":"Cut"}]},
        {"name":"Gone","actions":[{"id":"transition","actionType":1,
                                "sceneSelection":{"name":"Old"},"transition":"Cut"}]},
        {"name":"Odd","actions":[{"id":"transition","actionType":1,
                                "sceneSelection":{"name":"Nowhere"}},{"id":"scene_switch"}]},
        {"name":"Off","conditions":[{"id":"scene","segmentSettings":{"enabled":false}}]},
        {"name":"Wait","conditions":[{"id":"scene","sceneSelection":{"name":""}}]},
        {"conditions":[{"id":"video"}]}])"));
    const Scene* intro = fx::scene_named(done.collection, "Intro");
    ASSERT_TRUE(intro && intro->transition_in);
    EXPECT_EQ(intro->transition_in->kind, TransitionKind(transition_kinds::Slide{}));
    EXPECT_EQ(intro->transition_in->duration_ms, 800u);
    // A paused macro changes nothing and is not offered as an automation either.
    EXPECT_FALSE(fx::scene_named(done.collection, "Talk")->transition_in.has_value());
    // Scenes in the byte order of their names.
    EXPECT_EQ(done.report.automation_notes,
              (std::vector<std::string>{
                  R"("A" and "B" became "Intro"'s own transition (Swoosh, 800 ms), not automations)",
                  R"("Gone" set the transition into a scene that no longer exists in OBS (to Cut), so they never ran there; not imported)",
                  R"("Held" would make "Talk" come on air with Cut, but they're paused in OBS; not applied (set it on the scene to use it))",
                  R"("Off" has its conditions switched off in OBS, so it never runs there; not imported)",
                  R"("Wait" waits for a scene that no longer exists in OBS (or none was picked), so it never runs there; not imported)"}));
    EXPECT_EQ(done.report.advss_left,
              (std::vector<std::string>{R"("Odd" (when: nothing; does: transition, scene_switch))",
                                        R"("?" (when: video; does: nothing))"}));
    EXPECT_EQ(done.report.advss_left_count, 2u);
}

TEST(AdvssMacros, MacrosThatDisagreeAboutASceneAreLeftForTheAutomations) {
    const ImportedCollection done = fx::imported(with_macros(R"([
        {"name":"A","actions":[{"id":"transition","actionType":1,"sceneSelection":{"name":"Intro"},
                                "transition":"Swoosh"}]},
        {"name":"B","actions":[{"id":"transition","actionType":1,"sceneSelection":{"name":"Intro"},
                                "transition":"Swoosh","duration":{"value":{"value":2}}}]},
        {"name":"C","actions":[{"id":"transition","actionType":1,"sceneSelection":{"name":"Talk"},
                                "transition":"Missing"}]}])"));
    EXPECT_FALSE(fx::scene_named(done.collection, "Intro")->transition_in.has_value());
    EXPECT_EQ(done.report.automation_notes,
              std::vector<std::string>{
                  R"("C" set "Talk"'s transition to "Missing", which isn't in the collection's transition list; not imported)"});
    EXPECT_EQ(done.report.advss_left,
              (std::vector<std::string>{R"("A" (when: nothing; does: transition))",
                                        R"("B" (when: nothing; does: transition))"}));
}

}  // namespace advss_macros_cases
}  // namespace
}  // namespace tandra
