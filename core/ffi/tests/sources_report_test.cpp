// The sources window's report and dry run, the add-to-scenes dialog's scene targets and the
// sources in no scene through the C interface: the same answers as the sources manager's first
// entries, a merge that leaves out ids naming nothing, and a nesting loop found through two
// levels.

#include <gtest/gtest.h>

#include <string>

#include "ffi/tandra_core.h"
#include "tests/c_interface_support.h"
#include "tests/small_collection.h"

namespace tandra {
namespace {

using namespace ffi_testing;

const std::string top = "0192f3a0-7a5e-7000-8000-00000000010a";
const std::string middle = "0192f3a0-7a5e-7000-8000-00000000010b";
const std::string bottom = "0192f3a0-7a5e-7000-8000-00000000010c";
const std::string front = "0192f3a0-7a5e-7000-8000-0000000001c1";
const std::string front_copy = "0192f3a0-7a5e-7000-8000-0000000001c2";
const std::string nobody = "0192f3a0-7a5e-7000-8000-0000000001ff";
const std::string front_layer = "0192f3a0-7a5e-7000-8000-0000000001d1";
const std::string twice_layer = "0192f3a0-7a5e-7000-8000-0000000001d2";
const std::string middle_in_top = "0192f3a0-7a5e-7000-8000-0000000001d3";
const std::string bottom_in_middle = "0192f3a0-7a5e-7000-8000-0000000001d4";

std::string with_id(const char* pattern, const std::string& id) {
    std::string text(pattern);
    text.replace(text.find("ID"), 2, id);
    return text;
}

// Top shows Middle, Middle shows Bottom; Bottom shows the "Front" text twice; "Front copy" is on
// no scene.
struct SourcesReport : testing::Test {
    CoreHandle core = open_in_memory();
    std::string canvas = first_id(core, "canvases");
    std::string first_scene = first_id(core, "scenes");

    void SetUp() override {
        commit(core, create_scene(top, "Top") + "," + create_scene(middle, "Middle") + "," +
                         create_scene(bottom, "Bottom") + "," +
                         create_source(front, "tandra.text", "Front") + "," +
                         create_source(front_copy, "tandra.text", "Front copy") + "," +
                         add_item(bottom, canvas, source_item(front_layer, front)) + "," +
                         add_item(bottom, canvas, source_item(twice_layer, front)) + "," +
                         add_item(top, canvas, scene_item(middle_in_top, middle)) + "," +
                         add_item(middle, canvas, scene_item(bottom_in_middle, bottom)));
    }

    std::string impact(const std::string& request) {
        return take(core_source_impact(core.get(), request.c_str()));
    }
    std::string preview(const std::string& request) {
        return take(core_source_cleanup_preview(core.get(), request.c_str()));
    }
    std::string targets(const std::string& content) {
        return take(core_layer_targets(core.get(), content.c_str()));
    }
};

constexpr const char* no_lists =
    R"({"layers":[],"deleted":[],"rules_disabled":[],"rules_to_manual":[],"rules_repointed":[],)"
    R"("detectors_trimmed":[],"detectors_deleted":[],"detectors_repointed":[],)"
    R"("settings_cleared":[],"settings_repointed":[]})";

TEST_F(SourcesReport, TheReportIsTheOverviewOfTheSameCollection) {
    const std::string report = take(core_sources_report(core.get()));
    EXPECT_EQ(report, take(core_sources_overview(core.get())));
    // The copy on no scene is unused.
    EXPECT_NE(report.find(R"("unused":[")" + front_copy + R"("])"), std::string::npos) << report;
    EXPECT_EQ(take(core_sources_report(nullptr)), "{}");
}

TEST_F(SourcesReport, SourcesInNoSceneLeaveOutWhatANestedSceneShows) {
    // Front is only on Bottom, which only Middle and Top show: still in a scene.
    EXPECT_EQ(take(core_sources_in_no_scene(core.get())), R"([")" + front_copy + R"("])");
    EXPECT_EQ(take(core_sources_unused(core.get())), R"([")" + front_copy + R"("])");
    // Placing the copy on a scene empties the list.
    commit(core, add_item(top, canvas, source_item(nobody, front_copy)));
    EXPECT_EQ(take(core_sources_in_no_scene(core.get())), "[]");
    EXPECT_EQ(take(core_sources_in_no_scene(nullptr)), "(null)");
    EXPECT_EQ(take(core_sources_unused(nullptr)), "[]");
}

TEST_F(SourcesReport, TheDryRunAnswersAsThePreviewForRemovalsAndDeletions) {
    for (const char* pattern : {R"({"remove":"ID"})", R"({"delete":"ID"})"}) {
        const std::string request = with_id(pattern, front);
        SCOPED_TRACE(request);
        EXPECT_EQ(impact(request), preview(request));
        EXPECT_NE(impact(request).find(front_layer), std::string::npos);
        EXPECT_NE(impact(request).find(twice_layer), std::string::npos);
    }
    // An id that names nothing changes nothing.
    EXPECT_EQ(impact(with_id(R"({"delete":"ID"})", nobody)), no_lists);
    EXPECT_EQ(impact(with_id(R"({"remove":"ID"})", nobody)), no_lists);
}

TEST_F(SourcesReport, AMergeCountsEachSourceOnceAndLeavesOutIdsThatNameNothing) {
    const std::string request = R"({"keep":")" + front_copy + R"(","merge":[")" + front + R"(",")" +
                                front_copy + R"(",")" + front + R"(",")" + nobody + R"("]})";
    const std::string answer = impact(request);
    EXPECT_EQ(answer, R"({"layers":[{"scene":")" + bottom + R"(","canvas":")" + canvas +
                          R"(","item":")" + front_layer + R"("},{"scene":")" + bottom +
                          R"(","canvas":")" + canvas + R"(","item":")" + twice_layer +
                          R"("}],"deleted":[")" + front + R"("],"rules_disabled":[],)" +
                          R"("rules_to_manual":[],"rules_repointed":[],"detectors_trimmed":[],)"
                          R"("detectors_deleted":[],"detectors_repointed":[],)"
                          R"("settings_cleared":[],"settings_repointed":[]})");
    // The first name still lists the id that names nothing among the deleted.
    EXPECT_NE(preview(request).find(nobody), std::string::npos);
    EXPECT_EQ(impact(R"({"keep":")" + front_copy + R"(","merge":[")" + nobody + R"("]})"), no_lists);
}

TEST_F(SourcesReport, TheDryRunRefusesWhatItCannotWorkOut) {
    const std::string give = R"({"error":"give remove, delete, or merge with keep"})";
    EXPECT_EQ(take(core_source_impact(nullptr, "{}")), R"({"error":"null core"})");
    EXPECT_EQ(take(core_source_impact(core.get(), nullptr)),
              R"({"error":"request_json is not UTF-8"})");
    EXPECT_EQ(impact("{\"remove\":\"\xff\"}"), R"({"error":"request_json is not UTF-8"})");
    EXPECT_TRUE(impact("{").starts_with(R"({"error":"bad request: )"));
    EXPECT_EQ(impact(R"({"merge":[")" + front + R"("]})"), give);
    EXPECT_EQ(impact(R"({"remove":"not an id"})"), give);
    EXPECT_EQ(impact(R"({"merge":["not an id"],"keep":")" + front_copy + R"("})"), give);
}

TEST_F(SourcesReport, SceneTargetsBlockEveryScenesInsideTheContentAtAnyDepth) {
    const auto entry = [](const std::string& blocked, int layers, const std::string& name,
                          const std::string& id) {
        return "{" + blocked + R"("layers":)" + std::to_string(layers) + R"(,"name":")" + name +
               R"(","scene":")" + id + R"("})";
    };
    const std::string inside_top = R"("blocked":{"kind":"inside","of":")" + top + R"("},)";
    EXPECT_EQ(targets(R"({"kind":"scene","scene":")" + top + R"("})"),
              "[" + entry("", 0, "Scene", first_scene) + "," +
                  entry(R"("blocked":{"kind":"itself"},)", 0, "Top", top) + "," +
                  entry(inside_top, 0, "Middle", middle) + "," +
                  entry(inside_top, 0, "Bottom", bottom) + "]");
    // The other way round nothing is blocked but the scene itself; Middle shows Bottom once.
    EXPECT_EQ(targets(R"({"kind":"scene","scene":")" + bottom + R"("})"),
              "[" + entry("", 0, "Scene", first_scene) + "," + entry("", 0, "Top", top) + "," +
                  entry("", 1, "Middle", middle) + "," +
                  entry(R"("blocked":{"kind":"itself"},)", 0, "Bottom", bottom) + "]");
    const std::string source = R"({"kind":"source","source":")" + front + R"("})";
    EXPECT_EQ(targets(source), take(core_scenes_for_content(core.get(), source.c_str())));
    EXPECT_NE(targets(source).find(entry("", 2, "Bottom", bottom)), std::string::npos);
}

TEST_F(SourcesReport, SceneTargetsRefuseATextThatIsNoLayerContent) {
    for (const char* content : {"{}", R"({"kind":"robot"})", "[", "\xff"}) {
        SCOPED_TRACE(content);
        EXPECT_EQ(targets(content), R"({"error":"bad layer content"})");
    }
    EXPECT_EQ(take(core_layer_targets(core.get(), nullptr)), R"({"error":"bad layer content"})");
    EXPECT_EQ(take(core_layer_targets(nullptr, "{}")), "[]");
}

}  // namespace
}  // namespace tandra
