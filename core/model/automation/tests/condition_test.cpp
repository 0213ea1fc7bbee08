// Condition entries: the negation flag, the kind check, unknown kinds kept whole and written back
// as they came, and the trees that "all", "any" and "not" build. Every form (text, document,
// buffered body) reads a condition the same way, and it is written with sorted keys.

#include <gtest/gtest.h>

#include <string>

#include "json/testing/record_test_support.h"
#include "model/automation/condition.h"
#include "model/records/tests/automation_outcomes.h"

namespace tandra {
namespace {

const std::string id = "0190f3a2-7c1e-7abc-8def-0123456789ab";
const std::string scene = R"("scene":")" + id + R"(")";

using automation_outcomes::Row;

void expect_rows(std::span<const Row> rows) {
    automation_outcomes::expect_rows<Condition>(rows);
}

TEST(Condition, ReadsTheNegationFlagBeforeTheKind) {
    const Row rows[] = {
        {R"({"kind":"scene_on_air",)" + scene + R"(,"not":true})",
         R"(ok {"kind":"scene_on_air","not":true,)" + scene + "}"},
        // A clear flag is not written for a known test.
        {R"({"not":false,"kind":"scene_on_air",)" + scene + "}",
         R"(ok {"kind":"scene_on_air",)" + scene + "}"},
        // The last of two "not" keys counts.
        {R"({"kind":"scene_on_air",)" + scene + R"(,"not":true,"not":false})",
         R"(ok {"kind":"scene_on_air",)" + scene + "}"},
        {R"({"not":"yes"})", "not must be true or false"},
        {R"({"not":null,"kind":"muted"})", "not must be true or false"},
        {R"({"not":1,"kind":"Muted"})", "not must be true or false"},
        {R"({"not":true})", "a condition, step or trigger needs a kind"},
        {R"(["muted"])", "a condition, step or trigger needs a kind"},
        {R"("all")", "a condition, step or trigger needs a kind"},
        {R"({"kind":5})", "a condition, step or trigger needs a kind"},
        {"{}", "a condition, step or trigger needs a kind"},
    };
    expect_rows(rows);
}

TEST(Condition, KeepsAnUnknownKindWholeAndRefusesABadKnownOne) {
    const Row rows[] = {
        {R"({"kind":"All","z":[1,{"b":2,"a":1}],"not":false,"a":null})",
         R"(ok {"a":null,"kind":"All","not":false,"z":[1,{"a":1,"b":2}]})"},
        {R"({"kind":""})", R"(ok {"kind":""})"},
        {R"({"kind":"all"})", "missing field `conditions`"},
        // An unknown value of a nested enumeration is an error, never an unknown kind.
        {R"({"kind":"output_active","output":"tape"})",
         "unknown variant `tape`, expected one of `stream`, `record`, `replay_buffer`, "
         "`virtual_camera`"},
        {R"({"kind":"compare","left":{"kind":"reference","name":"a"},"operator":"like",)"
         R"("right":{"kind":"reference","name":"b"}})",
         "unknown variant `like`, expected one of `equals`, `not_equals`, `contains`, "
         "`greater_than`, `less_than`, `matches_regex`"},
        {R"({"kind":"all","conditions":[{"kind":"muted"}]})", "missing field `source`"},
        {R"({"kind":"not","condition":["muted"]})", "a condition, step or trigger needs a kind"},
        {R"({"kind":"not","condition":{"kind":"x","not":"yes"}})", "not must be true or false"},
    };
    expect_rows(rows);
}

TEST(Condition, ReadsAndWritesTreesUnchanged) {
    const std::string tree = R"({"conditions":[{"conditions":[{"condition":{"kind":"muted","not":)"
                             R"(true,"source":")" +
                             id +
                             R"("},"kind":"not"},{"kind":"later","x":1}],"kind":"any"}],)"
                             R"("kind":"all","not":true})";
    automation_outcomes::expect_everywhere<Condition>(tree, "ok " + tree);
    const Row rows[] = {
        {R"({"kind":"all","conditions":[]})", R"(ok {"conditions":[],"kind":"all"})"},
        {R"({"kind":"any","conditions":[],"extra":1})", R"(ok {"conditions":[],"kind":"any"})"},
    };
    expect_rows(rows);
}

// A "not" chain as deep as the reader allows reads and writes back; one deeper is refused, never
// a crash.
TEST(Condition, ReadsDeepTreesWithinTheNestingLimit) {
    const auto chain = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) {
            text += R"({"condition":)";
        }
        text += R"({"kind":"later"})";
        for (int i = 0; i < depth; ++i) {
            text += R"(,"kind":"not"})";
        }
        return text;
    };
    const std::string deep = chain(120);
    EXPECT_EQ(json::testing::text_outcome<Condition>(deep), "ok " + deep);
    EXPECT_EQ(json::testing::without_position(json::testing::text_outcome<Condition>(chain(200))),
              "recursion limit exceeded");
}

TEST(Condition, WritesTheFlagOfAnUnknownTestOnlyWhenItChanged) {
    const auto read = [](const std::string& text) {
        auto value = json::parse_json_value(text);
        EXPECT_TRUE(value);
        auto condition = deserialize_condition(*value);
        EXPECT_TRUE(condition) << condition.error().text();
        return *condition;
    };
    const auto written = [](const Condition& c) {
        auto value = serialize_condition(c);
        return value ? json::to_compact_text(*value) : value.error().message;
    };
    Condition kept_clear = read(R"({"kind":"later","not":false})");
    EXPECT_FALSE(kept_clear.negated);
    EXPECT_EQ(written(kept_clear), R"({"kind":"later","not":false})");
    kept_clear.negated = true;
    EXPECT_EQ(written(kept_clear), R"({"kind":"later","not":true})");

    Condition kept_set = read(R"({"kind":"later","not":true})");
    EXPECT_TRUE(kept_set.negated);
    kept_set.negated = false;
    EXPECT_EQ(written(kept_set), R"({"kind":"later"})");

    Condition known = read(R"({"kind":"muted","source":")" + id + R"("})");
    known.negated = true;
    EXPECT_EQ(written(known), R"({"kind":"muted","not":true,"source":")" + id + R"("})");
}

TEST(Condition, NamesItsKindsByTagAlone) {
    EXPECT_EQ(read_test_tag(json::Value("media_progress")), json::Read<size_t>(15));
    EXPECT_EQ(read_test_tag(json::Value("Muted")).error().message,
              "unknown variant `Muted`, expected one of `all`, `any`, `not`, `compare`, "
              "`time_window`, `audio_level`, `scene_on_air`, `layer_visible`, `filter_enabled`, "
              "`muted`, `output_active`, `text`, `layer_settled`, `scene_settled`, "
              "`source_text`, `media_progress`");
    EXPECT_EQ(read_test_tag(json::Value(3)).error().message,
              "invalid type: integer `3`, expected variant identifier");
}

}  // namespace
}  // namespace tandra
