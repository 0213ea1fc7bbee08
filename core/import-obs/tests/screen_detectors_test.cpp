// Scene-switcher macros that watch a source for a picture or for words become picture detectors
// and the rules they fire; twins that undo them become the put-back, and cameras that each feed
// one mirror share one detector.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "import-obs/macros/screen_detectors.h"
#include "import_fixtures.h"

namespace tandra {
namespace {
namespace screen_detectors_cases {

std::string video(std::string_view source, std::string_view file, int logic = 0) {
    return std::string(R"({"id":"video","condition":5,"logic":)") + std::to_string(logic) +
           R"(,"filePath":")" + std::string(file) +
           R"(","videoInputData":{"type":1,"source":{"name":")" + std::string(source) + R"("}}})";
}

std::string show_logo(int action) {
    return std::string(R"({"id":"scene_visibility","action":)") + std::to_string(action) +
           R"(,"sceneSelection":{"name":"Main"},"sceneItemSelection":{"item":"Logo"}})";
}

std::string collection(std::string_view macros) {
    return std::string(R"({"sources":[
        {"id":"dshow_input","name":"Cam A","settings":{"video_device_id":"a"}},
        {"id":"dshow_input","name":"Cam B","settings":{"video_device_id":"b"}},
        {"id":"dshow_input","name":"Cam C","settings":{"video_device_id":"c"}},
        {"id":"image_source","name":"Logo","uuid":"51111111-2222-4333-8444-555555555555"},
        {"id":"source-clone","name":"Big","settings":{"clone":"Cam A"}},
        {"id":"scene","name":"Main","settings":{"items":[
            {"source_uuid":"51111111-2222-4333-8444-555555555555","name":"Logo"}]}}],
      "modules":{"advanced-scene-switcher":{"macros":)") +
           std::string(macros) + "}}}";
}

ImportedCollection imported_with(std::string_view macros,
                                 std::optional<std::string> found_file = std::nullopt) {
    ImportOptions options;
    options.locate_file = [found_file](std::string_view path) -> std::optional<std::string> {
        if (found_file && path == *found_file) {
            return std::string(path);
        }
        return std::nullopt;
    };
    std::expected<ImportedCollection, std::string> done =
        import_obs_collection(collection(macros), options);
    EXPECT_TRUE(done.has_value());
    return std::move(*done);
}

TEST(ObsScreenDetectors, APictureSeenOnACameraShowsALayer) {
    const ImportedCollection done = imported_with(
        "[{\"name\":\"Goal\",\"conditions\":[" + video("Cam A", "C:\\\\luma\\\\goal.png.png") +
        "],\"actions\":[" + show_logo(0) + "]}]");
    ASSERT_EQ(done.collection.detectors.size(), 1u);
    const Detector& detector = *done.collection.detectors.begin()->second;
    EXPECT_EQ(detector.name, "goal on Cam A");
    EXPECT_FLOAT_EQ(detector.enter, 0.75f);
    EXPECT_FLOAT_EQ(detector.exit, 0.65f);
    EXPECT_EQ(detector.region, (ReferenceRegion{0, 0, 1, 1}));
    ASSERT_EQ(detector.watch.size(), 1u);
    EXPECT_EQ(detector.watch[0].source, fx::source_named(done.collection, "Cam A")->id);
    EXPECT_EQ(std::get<ReferenceImage>(detector.reference).source_height, 1080u);
    ASSERT_EQ(done.collection.rules.size(), 1u);
    const Rule& rule = *done.collection.rules.begin()->second;
    EXPECT_EQ(rule.trigger, Trigger(TriggerDetect{detector.id, DetectStart::any, DetectStop::none}));
    const Item& logo = fx::layers_of(done.collection, "Main")[0];
    EXPECT_EQ(rule.steps, (std::vector<Step>{Step{StepSetItemVisible{logo.id, true}}}));
    EXPECT_EQ(done.report.advss_imported, std::vector<std::string>{"Goal"});
    EXPECT_EQ(done.report.problems,
              std::vector<std::string>{"picture C:\\luma\\goal.png.png isn't on this computer; "
                                       "that detector can't run until it's found"});
    EXPECT_EQ(done.report.detect_notes,
              std::vector<std::string>{"goal on Cam A: pictures treated as cut from a 1080p feed "
                                       "(their area fits 1080p), so they match Cam A at any size"});
}

TEST(ObsScreenDetectors, TheLayerShownIsTheFirstThatShowsTheNamedSource) {
    // The item's own label is not what finds it: the first layer showing Logo is, whatever its
    // item calls it, and a layer nesting a scene is found by that scene's name.
    ImportOptions options;
    options.locate_file = [](std::string_view path) { return std::optional<std::string>(path); };
    const std::string text = R"({"sources":[
        {"id":"dshow_input","name":"Cam A","settings":{"video_device_id":"a"}},
        {"id":"image_source","name":"Logo","uuid":"51111111-2222-4333-8444-555555555555"},
        {"id":"scene","name":"Corner","uuid":"61111111-2222-4333-8444-555555555555"},
        {"id":"scene","name":"Main","settings":{"items":[
            {"source_uuid":"51111111-2222-4333-8444-555555555555","name":"Old logo"},
            {"source_uuid":"51111111-2222-4333-8444-555555555555","name":"Logo"},
            {"source_uuid":"61111111-2222-4333-8444-555555555555","name":"Corner"}]}}],
      "modules":{"advanced-scene-switcher":{"macros":[
        {"name":"Goal","conditions":[)" + video("Cam A", "/g.png") + R"(],"actions":[)" +
                             show_logo(0) +
                             R"(,{"id":"scene_visibility","action":1,"sceneSelection":{"name":"Main"},
                                "sceneItemSelection":{"item":"Corner"}}]}]}}})";
    std::expected<ImportedCollection, std::string> done = import_obs_collection(text, options);
    ASSERT_TRUE(done.has_value()) << done.error();
    ASSERT_EQ(done->collection.rules.size(), 1u);
    const std::vector<Item>& main = fx::layers_of(done->collection, "Main");
    ASSERT_EQ(main.size(), 3u);
    EXPECT_EQ(done->collection.rules.begin()->second->steps,
              (std::vector<Step>{Step{StepSetItemVisible{main[0].id, true}},
                                 Step{StepSetItemVisible{main[2].id, false}}}));
}

TEST(ObsScreenDetectors, ANegatedTwinBecomesThePutBack) {
    const ImportedCollection done = imported_with(
        "[{\"name\":\"Goal\",\"conditions\":[" + video("Cam A", "/g.png") + "],\"actions\":[" +
            show_logo(0) + "]},{\"name\":\"Goal (Revert)\",\"conditions\":[" +
            video("Cam A", "/g.png", 1) + "],\"actions\":[" + show_logo(1) + "]}]",
        "/g.png");
    ASSERT_EQ(done.collection.rules.size(), 1u);
    EXPECT_TRUE(done.collection.rules.begin()->second->put_back);
    EXPECT_EQ(done.report.put_backs,
              (std::vector<std::pair<std::string, std::string>>{{"Goal (Revert)", "Goal"}}));
    EXPECT_EQ(done.report.advss_imported, (std::vector<std::string>{"Goal", "Goal (Revert)"}));
    EXPECT_TRUE(done.report.advss_left.empty());
    EXPECT_TRUE(done.report.problems.empty());
}

TEST(ObsScreenDetectors, CamerasThatEachFeedOneMirrorShareOneDetector) {
    std::string macros = "[";
    for (std::string_view cam : {"Cam A", "Cam B", "Cam C"}) {
        macros += std::string(macros.size() > 1 ? "," : "") + "{\"name\":\"" + std::string(cam) +
                  " live\",\"conditions\":[" + video(cam, "/face.png") +
                  "],\"actions\":[{\"id\":\"source\",\"action\":2,\"source\":{\"name\":\"Big\"},"
                  "\"sourceSetting\":{\"id\":\"clone\"},\"manualSettingValue\":\"" +
                  std::string(cam) + "\"}]}";
    }
    macros += "]";
    const ImportedCollection done = imported_with(macros, "/face.png");
    ASSERT_EQ(done.collection.detectors.size(), 1u);
    EXPECT_EQ(done.collection.detectors.begin()->second->watch.size(), 3u);
    ASSERT_EQ(done.collection.rules.size(), 1u);
    const Rule& rule = *done.collection.rules.begin()->second;
    EXPECT_EQ(rule.name, "Big shows whichever screen sees face");
    EXPECT_EQ(rule.steps, (std::vector<Step>{Step{StepShowInMirror{
                              fx::source_named(done.collection, "Big")->id, std::nullopt}}}));
    EXPECT_EQ(rule.imported_from, "AdvSS: Cam A live + Cam B live + Cam C live");
    ASSERT_EQ(done.report.merged_automations.size(), 1u);
    EXPECT_TRUE(done.report.advss_left.empty());
}

TEST(ObsScreenDetectors, WordsJoinsAndWhatADetectorCantDo) {
    const json::Value words = fx::parsed(R"({"conditions":[{"id":"video","condition":8,"logic":0,
        "ocrData":{"pattern":"  GAME OVER ","regexConfig":{"partial":false}},
        "videoInputData":{"type":1,"source":{"name":"Cam A"}}}]})");
    const std::optional<DetectConditions> read = read_detect_conditions(words);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->pictures.size(), 1u);
    EXPECT_EQ(read->pictures[0].reference, "words:GAME OVER");
    EXPECT_EQ(read->pictures[0].words->mode, WordsMode::exact);
    EXPECT_EQ(read->pictures[0].words->color, (std::array<uint8_t, 3>{255, 255, 255}));
    EXPECT_FLOAT_EQ(read->pictures[0].words->tolerance, 0.3f);
    EXPECT_EQ(screen_detect_picture_labels(read->pictures), std::vector<std::string>{"\"GAME OVER\""});

    const auto conditions = [](std::string_view list) {
        return fx::parsed(std::string(R"({"conditions":)") + std::string(list) + "}");
    };
    const std::optional<DetectConditions> both = read_detect_conditions(
        conditions("[" + video("Cam A", "/x.png") + "," + video("Cam B", "/x.png", 101) + "]"));
    ASSERT_TRUE(both.has_value());
    EXPECT_TRUE(both->all);
    EXPECT_EQ(both->sources.size(), 2u);
    EXPECT_FALSE(read_detect_conditions(conditions(
        "[" + video("Cam A", "/x.png") + "," + video("Cam B", "/x.png", 101) + "," +
        video("Cam C", "/x.png", 102) + "]")));
    const std::optional<DetectConditions> twice = read_detect_conditions(
        conditions("[" + video("Cam A", "/x.png") + "," + video("Cam A", "/x.png", 102) + "]"));
    ASSERT_TRUE(twice.has_value());
    EXPECT_TRUE(twice->checks_twice);
    EXPECT_EQ(twice->pictures.size(), 1u);

    const ImportedCollection done = imported_with(
        "[{\"name\":\"Split\",\"conditions\":[" + video("Cam A", "/x.png") + "," +
        video("Cam B", "/y.png", 102) + "],\"actions\":[" + show_logo(0) +
        "]},{\"name\":\"Plain\",\"conditions\":[" + video("Cam A", "/x.png") +
        "],\"actions\":[{\"id\":\"filter\",\"action\":0,\"source\":{\"name\":\"Cam A\"},"
        "\"filter\":{\"name\":\"Blur\"}}]}]");
    EXPECT_EQ(done.report.detect_notes,
              std::vector<std::string>{"\"Split\" looks for several pictures on several sources in "
                                       "one macro; split it per source; not imported yet"});
    EXPECT_TRUE(done.collection.detectors.empty());
    EXPECT_EQ(done.report.advss_left,
              (std::vector<std::string>{R"("Split" (when: video, video; does: scene_visibility))",
                                        R"("Plain" (when: video; does: filter))"}));
}

}  // namespace screen_detectors_cases
}  // namespace
}  // namespace tandra
