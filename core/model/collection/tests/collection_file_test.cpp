// The collection file's text: which members are written and in what form, and the stages that
// refuse a file before the model is built from it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/collection/collection_file.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using namespace tandra::testing;

std::vector<std::string> top_level_keys(const std::string& text) {
    std::vector<std::string> keys;
    size_t at = 0;
    while ((at = text.find("\n  \"", at)) != std::string::npos) {
        const size_t start = at + 4;
        const size_t end = text.find('"', start);
        keys.push_back(text.substr(start, end - start));
        at = end;
    }
    return keys;
}

TEST(CollectionFile, APlainCollectionWritesOnlyItsAlwaysPresentMembersInKeyOrder) {
    const ModelState state = new_collection(1920, 1080, 60, "Scene");
    const std::string text = *serialize_collection(state, "2026-12-19T04:05:06Z");

    EXPECT_EQ(top_level_keys(text),
              (std::vector<std::string>{"aliases", "app_version", "audio_groups", "canvases",
                                        "preview", "program", "saved_at", "scene_dividers",
                                        "scene_order", "scenes", "schema", "schema_version",
                                        "sources"}));
    EXPECT_EQ(text.substr(0, 18), "{\n  \"aliases\": [],");
    EXPECT_NE(text.find("\n  \"preview\": null,\n"), std::string::npos);
    EXPECT_NE(text.find("\n  \"schema\": \"tandra.collection\",\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 3), "\n}\n");
}

TEST(CollectionFile, NestedRecordsListTheirMembersInKeyOrderToo) {
    const std::string text =
        *serialize_collection(new_collection(1280, 720, 30, "Scene"), "saved");
    // A canvas declares id, name, role...; the file lists fps, id, name, presence...
    const size_t fps = text.find("\"fps\"");
    const size_t id = text.find("\"id\"", fps);
    const size_t name = text.find("\"name\"", id);
    const size_t presence = text.find("\"presence\"", name);
    EXPECT_LT(fps, id);
    EXPECT_LT(id, name);
    EXPECT_LT(name, presence);
}

TEST(CollectionFile, ReadsBackWhatItWrote) {
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    const Uuid source = add_source(state, "Camera");
    const Uuid scene = add_scene(state, "Second");
    const Uuid layer = add_layer(state, scene, item_contents::Source{source});
    state.replaced = std::move(state.replaced).set(layer, {"Old camera"});
    state.vcam_scene = scene;
    state.obs_replay_allowed = true;
    state.transition_audio = AudioVisibility::not_sent;
    state.preview = scene;

    const std::string text = *serialize_collection(state, "saved");
    auto read = parse_collection(text);
    ASSERT_TRUE(read) << collection_file_error_text(read.error());
    EXPECT_EQ(*serialize_collection(*read, "saved"), text);
    EXPECT_NE(text.find("\"vcam_scene\""), std::string::npos);
    EXPECT_NE(text.find("\"replaced\""), std::string::npos);
}

// Two canvases, three sources, a scene shown inside another, one rule and one detector: what is
// read back writes the same compact text and the same document, member for member.
TEST(CollectionFile, AHandMadeCollectionReadsBackInBothForms) {
    ModelState state = new_collection(1920, 1080, 60, "Main scene");
    add_canvas(state, "Vertical", canvas_roles::Vertical{});
    const Uuid camera = add_source(state, "Camera");
    add_source(state, "Music");
    add_source(state, "Overlay");
    const Uuid inner = add_scene(state, "Inner");
    add_layer(state, inner, item_contents::Source{camera});
    const Uuid outer = add_scene(state, "Outer");
    add_layer(state, outer, item_contents::Scene{inner});

    Rule rule;
    rule.id = new_id();
    rule.name = "Intro";
    rule.trigger = TriggerSceneOnAir{.scene = outer};
    StepWait wait;
    wait.ms = 500;
    rule.steps = {wait};
    state.rules = std::move(state.rules).set(rule.id, share(rule));
    Detector detector;
    detector.id = new_id();
    detector.name = "Score";
    detector.watch = {Watch{.source = camera, .role = std::nullopt}};
    detector.region = {0, 0, 1, 1};
    ReferenceImage picture;
    picture.file = "score.png";
    detector.reference = picture;
    state.detectors = std::move(state.detectors).set(detector.id, share(detector));

    const CollectionFile written = collection_file_of(state, "saved");
    auto read = parse_collection(*serialize_collection(state, "saved"));
    ASSERT_TRUE(read) << collection_file_error_text(read.error());
    const CollectionFile reread = collection_file_of(*read, "saved");

    EXPECT_EQ(*json::to_compact(reread), *json::to_compact(written));
    const json::Value document = *encode_collection_file(written);
    const json::Value document_again = *encode_collection_file(reread);
    ASSERT_TRUE(document.is_object());
    ASSERT_EQ(document.if_object()->size(), document_again.if_object()->size());
    for (const auto& [key, value] : *document.if_object()) {
        const json::Value* again = document_again.find(key);
        ASSERT_NE(again, nullptr) << key;
        EXPECT_EQ(*again, value) << key;
    }
    EXPECT_EQ(read->rules.size(), 1u);
    EXPECT_EQ(read->detectors.size(), 1u);
}

TEST(CollectionFile, LeavesOutAVirtualCameraSceneAndGroupsThatAreNoLongerScenes) {
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    state.vcam_scene = new_id();
    state.obs_groups = std::move(state.obs_groups).set(new_id(), {});
    state.replaced = std::move(state.replaced).set(new_id(), {"gone"});
    const std::string text = *serialize_collection(state, "saved");
    EXPECT_EQ(text.find("vcam_scene"), std::string::npos);
    EXPECT_EQ(text.find("obs_groups"), std::string::npos);
    EXPECT_EQ(text.find("replaced"), std::string::npos);
}

std::string outcome(std::string_view text) {
    auto read = parse_collection(text);
    return read ? "ok" : collection_file_error_text(read.error());
}

// A valid file whose top-level member `key` holds `value` instead (dropped when empty).
std::string with_member(const std::string& key, std::string_view value) {
    json::Value tree = *encode_collection_file(
        collection_file_of(new_collection(1920, 1080, 60, "Scene"), "saved"));
    json::Object& top = *tree.if_object();
    top.erase(key);
    if (!value.empty()) {
        top.insert_or_assign(key, *json::parse_json_value(value));
    }
    return json::to_pretty_text(tree);
}

TEST(CollectionFile, RefusesTextSchemaAndVersionsBeforeReadingMembers) {
    const std::string schema_tag = "not a valid collection: missing tandra.collection schema tag";
    const std::string newer =
        "this collection was saved by a newer version (schema 2); it can't be opened by this version";
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"", "not a valid collection: EOF while parsing a value at line 1 column 0"},
        {"x", "not a valid collection: expected value at line 1 column 1"},
        {"[]", schema_tag},
        {R"({"schema": "tandra.collection "})", schema_tag},
        {R"({"schema": 1})", schema_tag},
        {R"({"schema": "tandra.collection", "schema_version": 2})", newer},
        // The text becomes a tree first, where a key given twice keeps its last value.
        {R"({"schema": "tandra.collection", "schema_version": 2, "schema_version": 1})",
         "not a valid collection: missing field `app_version`"},
        {R"({"schema": "tandra.collection", "schema_version": 1, "schema_version": 2})", newer},
        {with_member("schema_version", "2"), newer},
        {with_member("schema_version", "0"), "ok"},
        {with_member("schema_version", ""),
         "not a valid collection: missing field `schema_version`"},
        {with_member("program", ""), "not a valid collection: missing field `program`"},
        {with_member("canvases", "{}"),
         "not a valid collection: invalid type: map, expected a sequence"},
        {with_member("unknown", "[1, 2]"), "ok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        EXPECT_EQ(outcome(c.text), c.expected);
    }
}

TEST(CollectionFile, SavedAtIsRfc3339UtcWithTheFractionTrimmed) {
    EXPECT_EQ(rfc3339_utc(0, 0), "1970-01-01T00:00:00Z");
    EXPECT_EQ(rfc3339_utc(1'797'654'306, 500'000'000), "2026-12-19T04:25:06.5Z");
    EXPECT_EQ(rfc3339_utc(1'797'654'306, 123'456'789), "2026-12-19T04:25:06.123456789Z");
    EXPECT_EQ(rfc3339_utc(1'797'654'306, 1'000), "2026-12-19T04:25:06.000001Z");
    EXPECT_EQ(rfc3339_utc(253'402'300'800, 0), "");  // the year 10000
}

}  // namespace
}  // namespace tandra
