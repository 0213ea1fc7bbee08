// Reading the collection file's record from its value tree: each member's form, the defaults of
// absent members, the order in which faults are reported, and the array form.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "model/collection/collection_file.h"

namespace tandra {
namespace {

constexpr std::string_view canvas_id = "00112233-4455-6677-8899-aabbccddeeff";
constexpr std::string_view scene_id = "0190a0b1-c2d3-7e4f-8a5b-6c7d8e9fa0b1";

// The nine members a file cannot do without, as small as they can be.
std::map<std::string, std::string> required_members() {
    return {{"schema", R"("tandra.collection")"},
            {"schema_version", "1"},
            {"app_version", R"("0.1.0")"},
            {"saved_at", R"("saved")"},
            {"canvases", "[]"},
            {"sources", "[]"},
            {"scenes", "[]"},
            {"scene_order", "[]"},
            {"program", "{}"}};
}

// The members' object with `key` set to `value`, or left out when `value` is empty.
std::string object_with(std::map<std::string, std::string> members, std::string_view key,
                        std::string_view value) {
    if (value.empty()) {
        members.erase(std::string(key));
    } else {
        members.insert_or_assign(std::string(key), std::string(value));
    }
    std::string text = "{";
    for (const auto& [name, member] : members) {
        text += (text.size() > 1 ? ",\"" : "\"") + name + "\":" + member;
    }
    return text + "}";
}

std::map<std::string, std::string> required_members_but(std::string_view key) {
    auto members = required_members();
    members.erase(std::string(key));
    return members;
}

Result<CollectionFile> read(std::string_view text) {
    auto tree = json::parse_json_value(text);
    if (!tree) {
        return fail("parse: " + tree.error().text());
    }
    auto file = json::read_value<CollectionFile>(*tree);
    if (!file) {
        return fail(file.error().text());
    }
    return *std::move(file);
}

// The compact text of the record's member under `key`, found through the record's description.
std::string member_text(const CollectionFile& file, std::string_view key) {
    std::string text = "no such member";
    std::apply(
        [&](const auto&... field) {
            ((field.key == key ? (void)(text = *json::to_compact(file.*(field.member))) : (void)0),
             ...);
        },
        json::description_of<CollectionFile>.fields);
    return text;
}

// "ok " and the member written back, or the read's message.
std::string member_outcome(std::string_view key, std::string_view value) {
    auto file = read(object_with(required_members(), key, value));
    return file ? "ok " + member_text(*file, key) : file.error().message;
}

struct MemberCase {
    std::string_view key;
    std::string value;  // empty: the member is left out
    std::string expected;
};

void expect_member_cases(std::span<const MemberCase> cases) {
    for (const MemberCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + ": " + c.value);
        EXPECT_EQ(member_outcome(c.key, c.value), c.expected);
    }
}

TEST(CollectionFileRead, TextsAndTheVersionTakeOnlyTheirOwnForm) {
    const MemberCase cases[] = {
        {"schema", R"("anything")", R"(ok "anything")"},
        {"schema", "5", "invalid type: integer `5`, expected a string"},
        {"app_version", "null", "invalid type: null, expected a string"},
        {"saved_at", "[]", "invalid type: sequence, expected a string"},
        {"schema_version", "4294967295", "ok 4294967295"},
        {"schema_version", "0", "ok 0"},
        {"schema_version", "1.0", "invalid type: floating point `1.0`, expected u32"},
        {"schema_version", "1e0", "invalid type: floating point `1.0`, expected u32"},
        {"schema_version", "-1", "invalid value: integer `-1`, expected u32"},
        {"schema_version", "4294967296", "invalid value: integer `4294967296`, expected u32"},
        {"schema_version", R"("1")", R"(invalid type: string "1", expected u32)"},
    };
    expect_member_cases(cases);
}

TEST(CollectionFileRead, ListsAndIdMapsReadTheirElementsInOrder) {
    const std::string id = "\"" + std::string(canvas_id) + "\"";
    const std::string other = "\"" + std::string(scene_id) + "\"";
    const std::string upper = "\"00112233-4455-6677-8899-AABBCCDDEEFF\"";
    const MemberCase cases[] = {
        {"canvases", "{}", "invalid type: map, expected a sequence"},
        {"scene_order", "[" + other + "," + id + "," + other + "]",
         "ok [" + other + "," + id + "," + other + "]"},
        {"scene_order", "[5]", "invalid type: integer `5`, expected a formatted UUID string"},
        {"scene_order", R"(["cam"])", "UUID parsing failed: invalid character: found `m` at 3"},
        {"scene_dividers", "", "ok []"},
        {"scene_dividers", "null", "invalid type: null, expected a sequence"},
        {"program", "{}", "ok {}"},
        {"program", "[]", "invalid type: sequence, expected a map"},
        {"program", "{\"{" + std::string(canvas_id) + "}\":" + other + "}",
         "ok {" + id + ":" + other + "}"},
        // One id spelt twice is refused: which canvas's program was meant can't be told.
        {"program", "{" + id + ":" + other + "," + upper + ":" + id + "}",
         "the members `00112233-4455-6677-8899-AABBCCDDEEFF` and "
         "`00112233-4455-6677-8899-aabbccddeeff` name one key "
         "`00112233-4455-6677-8899-aabbccddeeff`"},
        {"program", R"({"abc":)" + other + "}", "UUID parsing failed: invalid length: found 3"},
        {"program", "{" + id + ":5}", "invalid type: integer `5`, expected a formatted UUID string"},
        {"replaced", "", "ok {}"},
        {"replaced", "{" + id + R"(:["Cam","Cam 2"]})", "ok {" + id + R"(:["Cam","Cam 2"]})"},
        {"replaced", "{" + id + R"(:"Cam"})", R"(invalid type: string "Cam", expected a sequence)"},
        {"replaced", "{" + id + ":[1]}", "invalid type: integer `1`, expected a string"},
        {"replaced", "[]", "invalid type: sequence, expected a map"},
        {"aliases", "", "ok []"},
        {"aliases", R"([[{"ns":"inputs"},"Old",)" + id + R"(,"rename",7]])",
         R"(ok [{"namespace":{"ns":"inputs"},"name":"Old","target":)" + id +
             R"(,"reason":"rename","created_at":7}])"},
        {"aliases", R"([{"name":"Old"}])", "missing field `namespace`"},
        {"neon_palettes", "", "ok []"},
    };
    expect_member_cases(cases);
}

TEST(CollectionFileRead, OptionalMembersTellNoneFromEmpty) {
    const std::string id = "\"" + std::string(scene_id) + "\"";
    const MemberCase cases[] = {
        {"preview", "", "ok null"},
        {"preview", "null", "ok null"},
        {"preview", id, "ok " + id},
        {"preview", "5", "invalid type: integer `5`, expected a formatted UUID string"},
        {"preview", R"("scene")", "UUID parsing failed: invalid character: found `s` at 1"},
        {"vcam_scene", "null", "ok null"},
        {"obs_groups", "", "ok null"},
        {"obs_groups", "null", "ok null"},
        {"obs_groups", "[]", "ok []"},
        {"obs_groups", "[" + id + "]", "ok [" + id + "]"},
        {"obs_groups", "{}", "invalid type: map, expected a sequence"},
        {"transition_audio", "", "ok null"},
        {"transition_audio", "null", "ok null"},
        {"transition_audio", R"("hidden_keep_vod")", R"(ok "hidden_keep_vod")"},
        {"transition_audio", R"({"hidden_keep_vod":null})", R"(ok "hidden_keep_vod")"},
        {"transition_audio", R"("Public")",
         "unknown variant `Public`, expected one of `public`, `public_drop_vod`, "
         "`hidden_keep_vod`, `hidden_drop_vod`, `not_sent`"},
        {"obs_replay_allowed", "", "ok false"},
        {"obs_replay_allowed", "true", "ok true"},
        {"obs_replay_allowed", "null", "invalid type: null, expected a boolean"},
        {"obs_replay_off", "true", "ok true"},
        {"obs_replay_off", "1", "invalid type: integer `1`, expected a boolean"},
    };
    expect_member_cases(cases);
}

TEST(CollectionFileRead, TransitionsAreObjectsWithAKind) {
    const MemberCase cases[] = {
        {"transition", "", R"(ok {"type":"cut","duration_ms":0})"},
        {"transition", R"({"type":"fade","duration_ms":300})",
         R"(ok {"type":"fade","duration_ms":300})"},
        {"transition", "[]", "invalid type: sequence, expected struct Transition"},
        {"transition", "{}", "missing field `type`"},
        {"transitions", "[]", "ok []"},
        {"transitions", "[[]]", "invalid type: sequence, expected struct Transition"},
        {"transitions", R"([{"type":"cut"},{"type":"fade","duration_ms":5}])",
         R"(ok [{"type":"cut","duration_ms":0},{"type":"fade","duration_ms":5}])"},
    };
    expect_member_cases(cases);
}

// The elements of the array form in field order, each as small as it can be, the first `count`
// of them, with some replaced.
std::string array_of(size_t count, const std::map<size_t, std::string>& replaced = {}) {
    const std::string_view elements[] = {
        R"("tandra.collection")", "1", R"("0.1.0")", R"("saved")", "[]", "[]", "[]", "[]", "[]",
        "{}", "null", "[]", "[]", "[]", "[]", R"({"type":"cut"})", "[]", "[]", "null", "false",
        "false", "null", "null", "{}", "[]", "0"};  // one more than the record has
    std::string text = "[";
    for (size_t i = 0; i < count; ++i) {
        const auto found = replaced.find(i);
        text += (i > 0 ? "," : "") + (found != replaced.end() ? found->second
                                                                : std::string(elements[i]));
    }
    return text + "]";
}

TEST(CollectionFileRead, TheArrayFormReadsPositionsInFieldOrder) {
    const struct {
        std::string input;
        std::string_view key;  // the member shown when the read succeeds
        std::string expected;
    } cases[] = {
        {array_of(7), "", "invalid length 7, expected struct CollectionFile with 25 elements"},
        // "scene_dividers" at 8 has a default; "program" at 9 has none.
        {array_of(8), "", "invalid length 9, expected struct CollectionFile with 25 elements"},
        {array_of(10), "transition", R"(ok {"type":"cut","duration_ms":0})"},
        {array_of(10), "obs_groups", "ok null"},
        {array_of(25, {{10, "null"}}), "preview", "ok null"},
        {array_of(25, {{18, R"("not_sent")"}}), "transition_audio", R"(ok "not_sent")"},
        {array_of(25, {{20, "true"}}), "obs_replay_off", "ok true"},
        {array_of(25, {{22, "[]"}}), "obs_groups", "ok []"},
        {array_of(25, {{1, "1.0"}}), "", "invalid type: floating point `1.0`, expected u32"},
        {array_of(25, {{16, "[[]]"}}), "",
         "invalid type: sequence, expected struct Transition"},
        {array_of(26), "", "invalid length 26, expected fewer elements in array"},
        {"5", "", "invalid type: integer `5`, expected struct CollectionFile"},
        {R"("tandra.collection")", "",
         R"(invalid type: string "tandra.collection", expected struct CollectionFile)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        auto file = read(c.input);
        EXPECT_EQ(file ? "ok " + member_text(*file, c.key) : file.error().message, c.expected);
    }
}

TEST(CollectionFileRead, ARecordCutShortReadsAsTheObjectOfItsRequiredMembers) {
    auto from_array = read(array_of(10));
    auto from_object = read(object_with(required_members(), "schema", R"("tandra.collection")"));
    ASSERT_TRUE(from_array) << from_array.error().message;
    ASSERT_TRUE(from_object) << from_object.error().message;
    EXPECT_EQ(*from_array, *from_object);
    EXPECT_TRUE(is_default_transition(from_array->transition));
    EXPECT_EQ(from_array->obs_groups, std::nullopt);
    EXPECT_EQ(from_array->transition_audio, std::nullopt);
}

std::string outcome(std::string_view text) {
    auto file = read(text);
    return file ? "ok" : file.error().message;
}

TEST(CollectionFileRead, FaultyValuesComeBeforeMissingKeysWhichComeInFieldOrder) {
    const std::map<std::string, std::string> only_schema = {{"schema", R"("tandra.collection")"}};
    auto both_faulty = required_members();
    both_faulty["scenes"] = "1";
    const struct {
        std::string input;
        std::string expected;
    } cases[] = {
        {"{}", "missing field `schema`"},
        {object_with(only_schema, "canvases", "[]"), "missing field `schema_version`"},
        {object_with(required_members(), "program", ""), "missing field `program`"},
        {object_with(required_members_but("scene_order"), "program", ""),
         "missing field `scene_order`"},
        // Keys match exactly: a key in another case is skipped, whatever it holds.
        {object_with(required_members_but("schema"), "Schema", R"("tandra.collection")"),
         "missing field `schema`"},
        {object_with(required_members(), "Canvases", R"({"deep":[[null,{"a":1}]]})"), "ok"},
        {object_with(only_schema, "program", "5"), "invalid type: integer `5`, expected a map"},
        // Of two faulty values, the one under the key first in byte order.
        {object_with(both_faulty, "canvases", "{}"),
         "invalid type: map, expected a sequence"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(outcome(c.input), c.expected);
    }
}

}  // namespace
}  // namespace tandra
