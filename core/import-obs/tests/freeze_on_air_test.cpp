// OBS Freeze filters that hold a picture when scenes come on air become the layer setting that
// does it here, by the filter's own setting or a pair of scene-switcher macros.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import-obs/scenes/freeze_on_air.h"
#include "import_fixtures.h"

namespace tandra {
namespace {
namespace freeze_on_air_cases {

std::string collection(std::string_view freeze_settings, std::string_view macros) {
    return std::string(R"({"sources":[
        {"id":"color_source","name":"Cam","uuid":"31111111-2222-4333-8444-555555555555",
         "filters":[{"id":"freeze_filter","name":"Hold","settings":)") +
           std::string(freeze_settings) + R"(}]},
        {"id":"scene","name":"Intro","uuid":"a1111111-2222-4333-8444-555555555555",
         "settings":{"items":[{"source_uuid":"31111111-2222-4333-8444-555555555555","name":"Cam"}]}},
        {"id":"scene","name":"Game","uuid":"b1111111-2222-4333-8444-555555555555",
         "settings":{"items":[{"source_uuid":"31111111-2222-4333-8444-555555555555","name":"Cam"}]}},
        {"id":"scene","name":"Chat","uuid":"c1111111-2222-4333-8444-555555555555"}],
      "modules":{"advanced-scene-switcher":{"macros":)" +
           std::string(macros) + "}}}";
}

std::string toggle(std::string_view name, std::string_view scene, int action) {
    return std::string(R"({"name":")") + std::string(name) +
           R"(","conditions":[{"id":"scene","type":10,"logic":0,"sceneSelection":{"name":")" +
           std::string(scene) + R"("}}],"actions":[{"id":"filter","action":)" +
           std::to_string(action) + R"(,"source":{"name":"Cam"},"filter":{"name":"Hold"}}]})";
}

bool frozen_in(const ImportedCollection& done, std::string_view scene) {
    const std::vector<Item>& layers = fx::layers_of(done.collection, scene);
    return !layers.empty() && layers[0].freeze_on_air;
}

TEST(ObsFreezeOnAir, AFilterThatFreezesOnShowHoldsEveryLayerPlacingItsSource) {
    const ImportedCollection done = fx::imported(collection(R"({"show_action":1})", "[]"));
    EXPECT_TRUE(frozen_in(done, "Intro"));
    EXPECT_TRUE(frozen_in(done, "Game"));
    EXPECT_TRUE(fx::source_named(done.collection, "Cam")->filters.empty());
    EXPECT_EQ(done.report.freeze_on_air,
              std::vector<std::string>{
                  R"(Freeze filter "Hold" on "Cam" froze it whenever it came on air (its own freeze-on-show setting); every layer placing it has the layer setting instead (in "Intro", "Game"), and the filter wasn't imported. OBS froze it only when it came on air from a scene that doesn't show it; Studio holds it each time one of these scenes comes on air)"});
}

TEST(ObsFreezeOnAir, AMacroPairHoldsItInTheScenesThatTurnItOnAndIsUsedUp) {
    const ImportedCollection done = fx::imported(collection(
        "{}", "[" + toggle("Freeze", "Intro", 0) + "," + toggle("Thaw", "Game", 1) + "]"));
    EXPECT_TRUE(frozen_in(done, "Intro"));
    EXPECT_FALSE(frozen_in(done, "Game"));
    EXPECT_EQ(done.report.freeze_on_air,
              std::vector<std::string>{
                  R"("Freeze" and "Thaw" (turning Freeze filter "Hold" on "Cam" on in "Intro" and off in the others) became the layer setting on "Cam" in "Intro"; the two macros weren't imported as automations, and the filter wasn't imported. It's live in "Game")"});
    EXPECT_TRUE(done.report.advss_left.empty());
}

TEST(ObsFreezeOnAir, FiltersThatAreNoCandidateStayOrdinaryFilters) {
    struct Case {
        std::string settings;
        std::string macros;
    };
    for (const Case& c : {
             Case{R"({"show_action":1,"duration":500})", "[]"},
             Case{R"({"show_action":1,"mask":true})", "[]"},
             Case{"{}", "[]"},
             Case{R"({"show_action":1})", "[" + toggle("Freeze", "Intro", 0) + "]"},
             Case{"{}", "[" + toggle("A", "Intro", 0) + "," + toggle("B", "Game", 0) + "]"},
             Case{"{}", "[" + toggle("A", "Intro", 0) + "," + toggle("B", "Intro", 1) + "]"},
         }) {
        const ImportedCollection done = fx::imported(collection(c.settings, c.macros));
        EXPECT_TRUE(done.report.freeze_on_air.empty()) << c.settings << c.macros;
        EXPECT_FALSE(frozen_in(done, "Intro")) << c.settings << c.macros;
        ASSERT_EQ(fx::source_named(done.collection, "Cam")->filters.size(), 1u)
            << c.settings << c.macros;
    }
}

TEST(ObsFreezeOnAir, PlacesAreFoundThroughNestedScenesEachSceneOnce) {
    const ImportedCollection done = fx::imported(R"({"sources":[
        {"id":"color_source","name":"Cam","uuid":"31111111-2222-4333-8444-555555555555"},
        {"id":"scene","name":"A","uuid":"a1111111-2222-4333-8444-555555555555","settings":{"items":[
            {"source_uuid":"b1111111-2222-4333-8444-555555555555"},
            {"source_uuid":"31111111-2222-4333-8444-555555555555"}]}},
        {"id":"scene","name":"B","uuid":"b1111111-2222-4333-8444-555555555555","settings":{"items":[
            {"source_uuid":"a1111111-2222-4333-8444-555555555555"},
            {"source_uuid":"31111111-2222-4333-8444-555555555555"}]}}]})");
    const Uuid a = *parse_uuid_opt("a1111111-2222-4333-8444-555555555555");
    const Uuid b = *parse_uuid_opt("b1111111-2222-4333-8444-555555555555");
    const Uuid cam = *parse_uuid_opt("31111111-2222-4333-8444-555555555555");
    std::set<Uuid> visited;
    std::vector<std::pair<Uuid, Uuid>> places;
    const Uuid canvas = done.collection.canvases.begin()->first;
    find_source_places(done.collection, canvas, a, cam, visited, places);
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0].second, b);
    EXPECT_EQ(places[1].second, a);
}

TEST(ObsFreezeOnAir, MoveFiltersOfAnItemTheSceneLacksAreListed) {
    const ImportedCollection done = fx::imported(R"({"sources":[
        {"id":"scene","name":"Main","filters":[
            {"id":"move_source_filter","name":"Zoom","settings":{"source":"Gone"}},
            {"id":"move_source_filter","settings":{}}]}]})");
    EXPECT_EQ(done.report.move_filters_left, (std::vector<std::string>{"Main: Zoom", "Main: ?"}));
}

// The one macro shape that turns a filter on or off while one of some scenes is current, and
// which macros act on a filter at all.
TEST(ObsFreezeOnAir, AMacroTogglesAFilterByScenesOnlyInItsOneShape) {
    const std::string scene = R"({"id":"scene","type":10,"logic":0,"sceneSelection":{"name":"Intro"}})";
    const std::string orGame = R"({"id":"scene","type":10,"logic":102,"sceneSelection":{"name":"Game"}})";
    const std::string andGame = R"({"id":"scene","type":10,"logic":101,"sceneSelection":{"name":"Game"}})";
    const std::string off = R"("segmentSettings":{"enabled":false})";
    const auto action = [](int what) {
        return R"({"id":"filter","action":)" + std::to_string(what) +
               R"(,"source":{"name":"Cam"},"filter":{"name":"Hold"}})";
    };
    const auto macro = [](const std::string& conditions, const std::string& actions,
                          const std::string& rest = "") {
        return R"({"name":"M","conditions":[)" + conditions + R"(],"actions":[)" + actions + "]" +
               rest + "}";
    };
    struct Case {
        const char* what;
        std::string macro;
        std::optional<ScenesFilterMacro> found;
    };
    const ScenesFilterMacro both{"M", {"Intro", "Game"}, true};
    for (const Case& c : {
             Case{"two scenes joined by or", macro(scene + "," + orGame, action(0)), both},
             Case{"turned off", macro(scene, action(1)), ScenesFilterMacro{"M", {"Intro"}, false}},
             Case{"the second scene joined by and", macro(scene + "," + andGame, action(0)),
                  std::nullopt},
             Case{"a disabled third condition of another kind",
                  macro(scene + "," + orGame + R"(,{"id":"window",)" + off + "}", action(0)), both},
             Case{"a filter action of another kind", macro(scene, action(2)), std::nullopt},
             Case{"else actions all disabled",
                  macro(scene, action(0), R"(,"elseActions":[{"id":"wait",)" + off + "}]"),
                  ScenesFilterMacro{"M", {"Intro"}, true}},
             Case{"an enabled else action", macro(scene, action(0), R"(,"elseActions":[{"id":"wait"}])"),
                  std::nullopt},
             Case{"two enabled actions", macro(scene, action(0) + "," + action(1)), std::nullopt},
             Case{"a trigger mode of 2", macro(scene, action(0), R"(,"actionTriggerMode":2)"),
                  std::nullopt},
             Case{"no scene named", macro(R"({"id":"scene","type":10,"logic":0})", action(0)),
                  std::nullopt},
             Case{"another filter's action",
                  macro(scene, R"({"id":"filter","action":0,"source":{"name":"Cam"},"filter":{"name":"Blur"}})"),
                  std::nullopt},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(match_scenes_filter_macro(fx::parsed(c.macro), "Cam", "Hold"), c.found);
    }
    // Acting on a filter counts every action, disabled ones and else actions too.
    EXPECT_TRUE(macro_acts_on_filter(
        "Cam", "Hold", fx::parsed(macro(scene, R"({"id":"wait"})", R"(,"elseActions":[)" + action(0) + "]"))));
    EXPECT_TRUE(macro_acts_on_filter(
        "Cam", "Hold", fx::parsed(macro(scene, R"({"id":"filter",)" + off +
                                                   R"(,"source":{"name":"Cam"},"filter":{"name":"Hold"}})"))));
    EXPECT_FALSE(macro_acts_on_filter("Cam", "hold", fx::parsed(macro(scene, action(0)))));
    EXPECT_FALSE(macro_acts_on_filter("Cam", "Hold", fx::parsed("[]")));
}

}  // namespace freeze_on_air_cases
}  // namespace
}  // namespace tandra
