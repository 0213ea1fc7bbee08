// The sources manager's and the add-to-scenes chooser's queries through the C interface: exact
// answers on a small collection, and the refusals.

#include <gtest/gtest.h>

#include <string>

#include "ffi/tandra_core.h"
#include "tests/c_interface_support.h"
#include "tests/small_collection.h"

namespace tandra {
namespace {

using namespace ffi_testing;

const std::string scene_a = "0192f3a0-7a5e-7000-8000-00000000000a";
const std::string scene_b = "0192f3a0-7a5e-7000-8000-00000000000b";
const std::string camera = "0192f3a0-7a5e-7000-8000-0000000000c1";
const std::string text = "0192f3a0-7a5e-7000-8000-0000000000c2";
const std::string camera_layer = "0192f3a0-7a5e-7000-8000-0000000000d1";
const std::string nested_layer = "0192f3a0-7a5e-7000-8000-0000000000d2";

// Scene A shows the text source; scene B shows scene A; the color source is on no scene.
struct SourcesManager : testing::Test {
    CoreHandle core = open_in_memory();
    std::string canvas = first_id(core, "canvases");
    std::string first_scene = first_id(core, "scenes");

    void SetUp() override {
        commit(core, create_scene(scene_a, "A") + "," + create_scene(scene_b, "B") + "," +
                         create_source(camera, "tandra.color", "Backdrop") + "," +
                         create_source(text, "tandra.text", "caption") + "," +
                         add_item(scene_a, canvas, source_item(camera_layer, text)) + "," +
                         add_item(scene_b, canvas, scene_item(nested_layer, scene_a)));
    }

    std::string preview(const char* request) {
        return take(core_source_cleanup_preview(core.get(), request));
    }
    std::string scenes_for(const char* content) {
        return take(core_scenes_for_content(core.get(), content));
    }
};

constexpr const char* empty_lists =
    R"("rules_disabled":[],"rules_to_manual":[],"rules_repointed":[],"detectors_trimmed":[],)"
    R"("detectors_deleted":[],"detectors_repointed":[],"settings_cleared":[],)"
    R"("settings_repointed":[]})";

TEST_F(SourcesManager, ACleanUpPreviewReportsWhatWouldGoInRecordOrder) {
    const std::string layers =
        R"({"layers":[{"scene":")" + scene_a + R"(","canvas":")" + canvas + R"(","item":")" +
        camera_layer + R"("}],)";
    // A removal keeps the source; with "delete" as well, the removal alone is worked out.
    EXPECT_EQ(preview((R"({"remove":")" + text + R"("})").c_str()),
              layers + R"("deleted":[],)" + empty_lists);
    EXPECT_EQ(preview((R"({"delete":")" + camera + R"(","remove":")" + text + R"("})").c_str()),
              layers + R"("deleted":[],)" + empty_lists);
    EXPECT_EQ(preview((R"({"delete":")" + text + R"("})").c_str()),
              layers + R"("deleted":[")" + text + R"("],)" + empty_lists);
    EXPECT_EQ(preview((R"({"merge":[")" + camera + R"("],"keep":")" + text + R"("})").c_str()),
              R"({"layers":[],"deleted":[")" + camera + R"("],)" + empty_lists);
}

TEST_F(SourcesManager, ACleanUpPreviewRefusesWhatItCannotWorkOut) {
    const std::string give = R"({"error":"give remove, delete, or merge with keep"})";
    const std::string merge_without_keep = R"({"merge":[")" + camera + R"("]})";
    const std::string keep_without_list = R"({"merge":"x","keep":")" + camera + R"("})";
    const std::string bad_list_element = R"({"merge":[1],"keep":")" + camera + R"("})";
    struct Case {
        const char* request;
        std::string answer;
    };
    const Case cases[] = {
        {nullptr, R"({"error":"request_json is not UTF-8"})"},
        {"{\"remove\":\"\xff\"}", R"({"error":"request_json is not UTF-8"})"},
        {"{", R"({"error":"bad request: EOF while parsing an object at line 1 column 1"})"},
        {R"({"remove":"not an id"})", give},
        {"[]", give},
        {"{}", give},
        {merge_without_keep.c_str(), give},
        {keep_without_list.c_str(), give},
        {bad_list_element.c_str(), give},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request == nullptr ? "null" : c.request);
        EXPECT_EQ(preview(c.request), c.answer);
    }
    EXPECT_EQ(take(core_source_cleanup_preview(nullptr, "{}")), R"({"error":"null core"})");
}

TEST_F(SourcesManager, ScenesForAContentCountItsLayersAndBlockLoops) {
    const auto entry = [](const std::string& blocked, int layers, const std::string& name,
                          const std::string& id) {
        return "{" + blocked + R"("layers":)" + std::to_string(layers) + R"(,"name":")" + name +
               R"(","scene":")" + id + R"("})";
    };
    EXPECT_EQ(scenes_for((R"({"kind":"source","source":")" + text + R"("})").c_str()),
              "[" + entry("", 0, "Scene", first_scene) + "," + entry("", 1, "A", scene_a) + "," +
                  entry("", 0, "B", scene_b) + "]");
    // Scene B takes no layer of itself; scene A, inside B, would nest B in itself.
    EXPECT_EQ(scenes_for((R"({"kind":"scene","scene":")" + scene_b + R"("})").c_str()),
              "[" + entry("", 0, "Scene", first_scene) + "," +
                  entry(R"("blocked":{"kind":"inside","of":")" + scene_b + R"("},)", 0, "A",
                        scene_a) +
                  "," + entry(R"("blocked":{"kind":"itself"},)", 0, "B", scene_b) + "]");
    EXPECT_EQ(scenes_for((R"({"kind":"scene","scene":")" + scene_a + R"("})").c_str()),
              "[" + entry("", 0, "Scene", first_scene) + "," +
                  entry(R"("blocked":{"kind":"itself"},)", 0, "A", scene_a) + "," +
                  entry("", 1, "B", scene_b) + "]");
}

TEST_F(SourcesManager, ScenesForAContentRefuseATextThatIsNoContent) {
    const char* cases[] = {nullptr, "\xff", "{}", R"({"kind":"robot"})", "[", "3"};
    for (const char* content : cases) {
        SCOPED_TRACE(content == nullptr ? "null" : content);
        EXPECT_EQ(scenes_for(content), R"({"error":"bad layer content"})");
    }
    EXPECT_EQ(take(core_scenes_for_content(nullptr, "{}")), "[]");
}

TEST_F(SourcesManager, TheOverviewListsSourcesByNameWithWhereTheyAreUsed) {
    const std::string overview = take(core_sources_overview(core.get()));
    const std::string usage_of_text =
        R"({"audio_group":null,"detectors":[],"layers":[{"canvas":")" + canvas +
        R"(","item":")" + camera_layer + R"(","scene":")" + scene_a +
        R"("}],"rules":[],"scene_filters":[],"scenes":[")" + scene_a + R"("],"source":")" + text +
        R"(","sources":[],"transitions":false})";
    const std::string usage_of_backdrop =
        R"({"audio_group":null,"detectors":[],"layers":[],"rules":[],"scene_filters":[],)"
        R"("scenes":[],"source":")" +
        camera + R"(","sources":[],"transitions":false})";
    const std::string sources =
        R"("sources":[{"aliases":[],"id":")" + camera +
        R"(","name":"Backdrop","type_id":"tandra.color","usage":)" + usage_of_backdrop +
        R"(},{"aliases":[],"id":")" + text + R"(","name":"caption","type_id":"tandra.text",)" +
        R"("usage":)" + usage_of_text + "}]";
    EXPECT_NE(overview.find(sources), std::string::npos) << overview;
    EXPECT_NE(overview.find(R"("unused":[")" + camera + R"("]})"), std::string::npos) << overview;
    EXPECT_TRUE(overview.starts_with(
        R"({"duplicate_captures":[],"duplicates":{"look_alikes":[],"same_thing":[],"stacked":[]},)"
        R"("scenes":[)"))
        << overview;
    EXPECT_EQ(take(core_sources_overview(nullptr)), "{}");
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

using namespace ffi_testing;

std::string display_capture(const std::string& id, const std::string& name,
                            const std::string& display) {
    return R"({"cmd":"create_source","id":")" + id +
           R"(","type_id":"tandra.display_capture","name":")" + name +
           R"(","props":{"values":{"display":{"t":"text","v":")" + display + R"("}}}})";
}

TEST(SameCaptureSources, NameTheSourcesThatCaptureTheSameDisplayByName) {
    CoreHandle core = open_in_memory();
    const std::string left = "0192f3a0-7a5e-7000-8000-0000000000e1";
    const std::string right = "0192f3a0-7a5e-7000-8000-0000000000e2";
    const std::string other = "0192f3a0-7a5e-7000-8000-0000000000e3";
    commit(core, display_capture(left, "zoom", "HDMI-1") + "," +
                     display_capture(right, "Desk", "HDMI-1") + "," +
                     display_capture(other, "Side", "DP-2"));
    EXPECT_EQ(take(core_same_capture_sources(core.get(), "tandra.display_capture",
                                             R"({"display":{"t":"text","v":"HDMI-1"}})")),
              R"([{"id":")" + right + R"(","name":"Desk","type_id":"tandra.display_capture",)"
              R"("what":"display"},{"id":")" + left +
                  R"(","name":"zoom","type_id":"tandra.display_capture","what":"display"}])");
    EXPECT_EQ(take(core_same_capture_sources(core.get(), "tandra.display_capture",
                                             R"({"display":{"t":"text","v":"DP-9"}})")),
              "[]");
    // A type that captures nothing never matches.
    EXPECT_EQ(take(core_same_capture_sources(core.get(), "tandra.color", "{}")), "[]");
}

TEST(SameCaptureSources, RefuseMissingOrUnreadableArgumentsWithAnEmptyArray) {
    CoreHandle core = open_in_memory();
    EXPECT_EQ(take(core_same_capture_sources(nullptr, "tandra.display_capture", "{}")), "[]");
    EXPECT_EQ(take(core_same_capture_sources(core.get(), nullptr, "{}")), "[]");
    EXPECT_EQ(take(core_same_capture_sources(core.get(), "tandra.display_capture", nullptr)),
              "[]");
    EXPECT_EQ(take(core_same_capture_sources(core.get(), "tandra.display_capture", "\xff")), "[]");
    EXPECT_EQ(take(core_same_capture_sources(core.get(), "tandra.display_capture", "{")), "[]");
    EXPECT_EQ(take(core_same_capture_sources(core.get(), "tandra.display_capture", "[]")), "[]");
}

TEST(CaptureChooser, BothNamesGiveTheSessionsChooser) {
    const int32_t chooser = core_capture_chooser();
    EXPECT_GE(chooser, 0);
    EXPECT_LE(chooser, 2);
    EXPECT_EQ(core_screen_share_mode(), chooser);
    if (chooser == 0) {
        EXPECT_EQ(core_dialog_answer_pending(), 0u) << "the studio's own lists ask no dialog";
    }
}

}  // namespace
}  // namespace tandra
