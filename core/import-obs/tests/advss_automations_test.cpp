// Scene-switcher macros that switch filters, or move layers to framings, when scenes come on
// air become automations; macros that do exactly the same are named.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "import_fixtures.h"

namespace tandra {
namespace {
namespace advss_automations_cases {

std::string collection(std::string_view macros) {
    return std::string(R"({"sources":[
        {"id":"color_source","name":"Cam","uuid":"31111111-2222-4333-8444-555555555555",
         "filters":[{"id":"gain_filter","name":"Boost"}]},
        {"id":"scene","name":"A","uuid":"a1111111-2222-4333-8444-555555555555",
         "filters":[{"id":"move_source_filter","name":"Close","settings":{"source":"Cam"}}],
         "settings":{"items":[{"source_uuid":"31111111-2222-4333-8444-555555555555","name":"Cam"}]}},
        {"id":"scene","name":"B","uuid":"b1111111-2222-4333-8444-555555555555"}],
      "modules":{"advanced-scene-switcher":{"macros":)") +
           std::string(macros) + "}}}";
}

constexpr std::string_view a_or_b = R"("conditions":[
    {"id":"scene","type":10,"logic":0,"sceneSelection":{"name":"A"}},
    {"id":"scene","type":10,"logic":102,"sceneSelection":{"name":"B"}}])";

std::string filter_action(std::string_view source, std::string_view filter, int action) {
    return std::string(R"({"id":"filter","action":)") + std::to_string(action) +
           R"(,"source":{"name":")" + std::string(source) + R"("},"filter":{"name":")" +
           std::string(filter) + R"("}})";
}

std::vector<const Rule*> rules_named(const ModelState& state) {
    std::vector<const Rule*> rules;
    for (const auto& [id, rule] : state.rules) {
        rules.push_back(rule.get());
    }
    std::ranges::sort(rules, [](const Rule* a, const Rule* b) { return a->name < b->name; });
    return rules;
}

TEST(AdvssAutomations, FiltersSwitchedWhenScenesComeOnAirBecomeOneRulePerScene) {
    const ImportedCollection done = fx::imported(collection(
        std::string(R"([{"name":"Boosted",)") + std::string(a_or_b) + R"(,"actions":[)" +
        filter_action("Cam", "Boost", 0) + "," + filter_action("Cam", "Boost", 1) + "," +
        filter_action("A", "Close", 0) + "]}]"));
    const std::vector<const Rule*> rules = rules_named(done.collection);
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0]->name, "Boosted (A)");
    EXPECT_EQ(rules[1]->name, "Boosted (B)");
    const Source* cam = fx::source_named(done.collection, "Cam");
    const Item& layer = fx::layers_of(done.collection, "A")[0];
    ASSERT_EQ(layer.framings.size(), 1u);
    const std::vector<Step> steps{Step{StepSetFilterEnabled{cam->filters[0].id, false}},
                                  Step{StepMoveToFraming{layer.id, layer.framings[0].id}}};
    for (const Rule* rule : rules) {
        EXPECT_EQ(rule->steps, steps);
        EXPECT_TRUE(rule->enabled);
        EXPECT_FALSE(rule->put_back);
        EXPECT_EQ(rule->imported_from, "AdvSS: Boosted");
    }
    EXPECT_EQ(rules[0]->trigger,
              Trigger(TriggerSceneOnAir{fx::scene_named(done.collection, "A")->id, false}));
    EXPECT_EQ(done.report.advss_imported, std::vector<std::string>{"Boosted"});
    EXPECT_TRUE(done.report.advss_left.empty());
}

TEST(AdvssAutomations, MacrosThatPointAtNothingImportedStayBehindAndTwinsAreNamed) {
    const std::string one_scene =
        R"("conditions":[{"id":"scene","type":10,"sceneSelection":{"name":"B"}}])";
    const ImportedCollection done = fx::imported(collection(
        "[" + std::string(R"({"name":"Off only",)") + std::string(a_or_b) + R"(,"actions":[)" +
        filter_action("A", "Close", 1) + "]}," + R"({"name":"Ghost",)" + one_scene +
        R"(,"actions":[)" + filter_action("Cam", "Missing", 0) + "]}," + R"({"name":"One",)" +
        one_scene + R"(,"pause":true,"actions":[)" + filter_action("Cam", "Boost", 0) + "]}," +
        R"({"name":"Two",)" + one_scene + R"(,"actions":[)" + filter_action("Cam", "Boost", 0) +
        "]}]"));
    EXPECT_EQ(done.report.advss_left,
              (std::vector<std::string>{R"("Off only" (when: scene, scene; does: filter))",
                                        R"("Ghost" (when: scene; does: filter))"}));
    EXPECT_EQ(done.report.advss_imported, (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(done.report.duplicate_automations,
              (std::vector<std::pair<std::string, std::string>>{{"Two", "One"}}));
    const std::vector<const Rule*> rules = rules_named(done.collection);
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_FALSE(rules[0]->enabled);  // "One" was paused in OBS
    EXPECT_TRUE(rules[1]->enabled);
}

TEST(AdvssAutomations, ScreenshotsOnAHotkeyOrASceneBecomeRules) {
    const ImportedCollection done = fx::imported(collection(R"([
        {"name":"Snap","conditions":[{"id":"hotkey","keyBind":[{"key":"OBS_KEY_F5","control":true}]}],
         "actions":[{"id":"screenshot","targetType":0,"source":{"name":"Cam"}},
                    {"id":"screenshot","targetType":2,"saveType":1,"savePath":"/shots/one.png"}]},
        {"name":"Later","conditions":[{"id":"scene","type":10,"sceneSelection":{"name":"B"},
            "durationModifier":{"time_constraint":2,"seconds":{"value":{"value":2.5}}}}],
         "actions":[{"id":"screenshot","targetType":0,"source":{"name":"A"}}]},
        {"name":"Mixed","conditions":[{"id":"hotkey"}],
         "actions":[{"id":"screenshot","targetType":2},{"id":"scene_switch"}]}])"));
    const std::vector<const Rule*> rules = rules_named(done.collection);
    ASSERT_EQ(rules.size(), 2u);
    const Rule& later = *rules[0];
    const Rule& snap = *rules[1];
    EXPECT_EQ(snap.trigger, Trigger(TriggerManual{}));
    EXPECT_EQ(snap.hotkey, "Ctrl+F5");
    ASSERT_EQ(snap.steps.size(), 2u);
    EXPECT_EQ(snap.steps[0], Step(StepScreenshot{ShotSource{fx::source_named(done.collection, "Cam")->id},
                                                 std::nullopt, {}}));
    EXPECT_EQ(std::get<StepScreenshot>(snap.steps[1]).folder, "/shots");
    EXPECT_EQ(later.trigger,
              Trigger(TriggerSceneOnAir{fx::scene_named(done.collection, "B")->id, true}));
    ASSERT_EQ(later.steps.size(), 2u);
    EXPECT_EQ(later.steps[0], Step(StepWait{2500, std::nullopt}));
    EXPECT_EQ(std::get<StepScreenshot>(later.steps[1]).of,
              Shot(ShotScene{fx::scene_named(done.collection, "A")->id}));
    EXPECT_EQ(done.report.automation_notes,
              std::vector<std::string>{
                  R"("Snap" saves each screenshot in /shots (AdvSS overwrote one file))"});
    EXPECT_EQ(done.report.advss_left,
              std::vector<std::string>{R"("Mixed" (when: hotkey; does: screenshot, scene_switch))"});
}

TEST(AdvssAutomations, SceneSwitchesWhileAnAppIsInFrontBecomeAPairOfRules) {
    const std::string to = R"({"id":"scene_switch","transitionType":1,"sceneSelection":{"name":")";
    const std::string a = to + R"x(A"}})x";
    const std::string b = to + R"x(B"}})x";
    const ImportedCollection done = fx::imported(collection(
        R"x([{"name":"Game","conditions":[{"id":"process","focus":true,"process":" game.exe "}],
           "actions":[)x" + a + R"x(],"elseActions":[)x" + b + R"x(]},
          {"name":"Win","conditions":[{"id":"window","focus":true,"version":1,"checkTitle":true,
            "window":"Editor \\(beta\\)","windowRegexConfig":{"enable":true,"partial":true,"options":1}}],
           "actions":[)x" + a + R"x(]},
          {"name":"Path","conditions":[{"id":"process","focus":true,"process":"C:/game.exe"}],
           "actions":[)x" + a + R"x(]},
          {"name":"Slow","conditions":[{"id":"process","focus":true,"process":"x"}],
           "actions":[{"id":"scene_switch","transitionType":0,"sceneSelection":{"name":"A"}}]}])x"));
    const std::vector<const Rule*> rules = rules_named(done.collection);
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_EQ(rules[0]->name, "Game");
    EXPECT_EQ(rules[1]->name, "Game (when it isn't)");
    EXPECT_EQ(rules[2]->name, "Win");
    const auto& game = std::get<TriggerAppInFront>(rules[0]->trigger);
    EXPECT_EQ(game.choice, AppChoice(AppProgram{"game.exe"}));
    EXPECT_EQ(game.start_ms, 1500u);
    EXPECT_TRUE(std::holds_alternative<TriggerAppLeftFront>(rules[1]->trigger));
    const std::vector<Step> back{
        Step{StepSwitchScene{fx::scene_named(done.collection, "B")->id, std::nullopt}}};
    EXPECT_EQ(rules[1]->steps, back);
    EXPECT_EQ(std::get<TriggerAppInFront>(rules[2]->trigger).title, "Editor (beta)");
    EXPECT_EQ(done.report.automation_notes[0],
              R"("Game" became "While game.exe is in front": it counts once it's been in front 1.5 s, and as gone after 5 s away (or when it closes), so alt-tabbing doesn't switch scenes)");
    EXPECT_EQ(done.report.advss_left,
              (std::vector<std::string>{R"("Path" (when: process; does: scene_switch))",
                                        R"("Slow" (when: process; does: scene_switch))"}));
}

TEST(MoveValueAutomations, WordsTypedIntoATextLayerBecomeAHotkeyRule) {
    const ImportedCollection done = fx::imported(R"({"sources":[
        {"id":"text_ft2_source","name":"Title","hotkeys":{"Scroll":[{"key":"OBS_KEY_F7"}]},
         "filters":[
          {"id":"move_value_filter","name":"Scroll","uuid":"77777777-2222-4333-8444-555555555555",
           "settings":{"setting_name":"text","value_type":4,"setting_text":"Hello",
                       "move_value_type":4,"custom_duration":true,"duration":9000000,
                       "start_delay":500}},
          {"id":"move_value_filter","name":"Now","settings":{"setting_name":"text","value_type":4,
                       "setting_text":"Hi","duration":1200,"start_delay":-5}},
          {"id":"move_value_filter","name":"Rand","settings":{"setting_name":"text","value_type":4,
                       "move_value_type":2}}]},
        {"id":"image_source","name":"Pic","filters":[
          {"id":"move_value_filter","name":"Bad","settings":{"setting_name":"text"}}]}]})");
    const Source* title = fx::source_named(done.collection, "Title");
    ASSERT_NE(title, nullptr);
    const auto* scroll =
        done.collection.rules.find(*parse_uuid_opt("77777777-2222-4333-8444-555555555555"));
    ASSERT_NE(scroll, nullptr);
    const Rule& rule = **scroll;
    EXPECT_EQ(rule.name, "Scroll: Title");
    EXPECT_EQ(rule.hotkey, "F7");
    EXPECT_EQ(rule.imported_from, "OBS Move Value: Scroll on Title");
    EXPECT_EQ(rule.steps, (std::vector<Step>{Step{StepWait{500, std::nullopt}},
                                              Step{StepSetText{title->id, "Hello", 3600000}}}));
    bool now_found = false;
    for (const auto& [id, other] : done.collection.rules) {
        if (other->name == "Now: Title") {
            now_found = true;
            EXPECT_EQ(other->steps, (std::vector<Step>{Step{StepSetText{title->id, "Hi", 0}}}));
            EXPECT_FALSE(other->hotkey.has_value());
        }
    }
    EXPECT_TRUE(now_found);
    EXPECT_EQ(done.report.filters_imported.at("move_value_filter"), 2u);
    EXPECT_EQ(done.report.missing_filters.at("move_value_filter"), 2u);
    EXPECT_EQ(done.report.automation_notes,
              (std::vector<std::string>{
                  R"(Move Value "Rand" on "Title" picks its words at random or from settings, which Studio can't yet; not imported)",
                  R"(Move Value "Bad" on "Pic" changes a setting other than a text layer's words; not imported)"}));
}

}  // namespace advss_automations_cases
}  // namespace
}  // namespace tandra
