// Nesting is bounded on every path: text, parsed values, buffered content and both writers, so no
// input and no record can exhaust the stack.

#include <gtest/gtest.h>

#include <string>

#include "record_samples.h"

namespace record_samples {
namespace {

std::string repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += s;
    }
    return out;
}

// {"extra": [[...]]} with `arrays` arrays inside the record's own object.
std::string nested_extra(int arrays) {
    return R"({"extra":)" + repeat("[", arrays) + repeat("]", arrays) + "}";
}

// A value of `levels` arrays, built without the parser.
json::Value deep_array(int levels) {
    json::Value v = json::Array{};
    for (int i = 1; i < levels; ++i) {
        json::Array outer;
        outer.push_back(std::move(v));
        v = std::move(outer);
    }
    return v;
}

// `levels` conditions, each holding the next: two containers a level.
std::string nested_tests(int levels) {
    return repeat(R"({"kind":"all","tests":[)", levels - 1) + R"({"kind":"muted","source":"x"})" +
           repeat("]}", levels - 1);
}

Condition deep_test(int levels) {
    Condition t = ConditionMuted{"x"};
    for (int i = 1; i < levels; ++i) {
        ConditionAll all;
        all.tests.push_back(std::move(t));
        t = std::move(all);
    }
    return t;
}

TEST(RecordDepth, At127LevelsTextReadsAnd128Fail) {
    EXPECT_TRUE(json::read_text<Shapes>(nested_extra(126)).has_value());
    auto too_deep = json::read_text<Shapes>(nested_extra(127));
    ASSERT_FALSE(too_deep.has_value());
    EXPECT_EQ(too_deep.error().message, "recursion limit exceeded");

    // 64 conditions are 127 containers: 63 objects with their lists, and the innermost object.
    EXPECT_TRUE(json::read_text<Condition>(nested_tests(64)).has_value());
    auto tests = json::read_text<Condition>(nested_tests(65));
    ASSERT_FALSE(tests.has_value());
    EXPECT_EQ(tests.error().message, "recursion limit exceeded");
}

TEST(RecordDepth, SkippedMembersMayNestWithoutLimitOnText) {
    const std::string text =
        R"({"unknown":)" + repeat("[{\"a\":", 300) + "1" + repeat("}]", 300) + R"(,"names":["a"]})";
    EXPECT_EQ(text_outcome<Shapes>(text),
              R"(ok {"rgb":[0,0,0],"pos":[0.0,0.0],"names":["a"],"counts":{},"extra":null})");
}

TEST(RecordDepth, DeepValueTreesAreBoundedWhereTheyAreWalked) {
    json::Object shallow;
    shallow["extra"] = deep_array(126);
    EXPECT_TRUE(json::read_value<Shapes>(json::Value(shallow)).has_value());

    json::Object deep;
    deep["extra"] = deep_array(1000);
    auto read = json::read_value<Shapes>(json::Value(deep));
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().text(), "recursion limit exceeded");

    // Not walked when skipped.
    json::Object skipped;
    skipped["unknown"] = deep_array(1000);
    EXPECT_TRUE(json::read_value<Shapes>(json::Value(skipped)).has_value());
}

TEST(RecordDepth, RecursiveRecordsFromValuesAndBufferedBodiesAreBounded) {
    json::Value v = json::Object{{"kind", "muted"}, {"source", "x"}};
    for (int i = 0; i < 1000; ++i) {
        json::Array tests;
        tests.push_back(std::move(v));
        json::Object all;
        all.emplace("kind", "all");
        all.emplace("tests", std::move(tests));
        v = std::move(all);
    }
    auto read = json::read_value<Condition>(v);
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().text(), "recursion limit exceeded");

    auto parsed = json::parse_json_value(nested_tests(64));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_TRUE(json::read_value<Condition>(*parsed).has_value());
}

TEST(RecordDepth, EnumerationObjectFormCostsALevel) {
    // 63 nodes with their lists make 126 levels; the innermost node's object is the 127th.
    const std::string outer = repeat(R"({"inner":[)", 63);
    const std::string inner = repeat("]}", 63);
    EXPECT_TRUE(json::read_text<Nest>(outer + R"({"style":"tube"})" + inner).has_value());
    auto object_form = json::read_text<Nest>(outer + R"({"style":{"tube":null}})" + inner);
    ASSERT_FALSE(object_form.has_value());
    EXPECT_EQ(object_form.error().message, "recursion limit exceeded");
}

TEST(RecordDepth, WritersRefuseA128thLevel) {
    std::string out;
    EXPECT_TRUE(json::append_compact(out, deep_test(64)).has_value());
    EXPECT_TRUE(json::to_document(deep_test(64)).has_value());

    auto compact = json::to_compact(deep_test(65));
    ASSERT_FALSE(compact.has_value());
    EXPECT_EQ(compact.error().message, "recursion limit exceeded");
    auto document = json::to_document(deep_test(1000));
    ASSERT_FALSE(document.has_value());
    EXPECT_EQ(document.error().message, "recursion limit exceeded");

    Shapes raw;
    raw.extra = deep_array(1000);
    EXPECT_FALSE(json::to_compact(raw).has_value());
}

}  // namespace
}  // namespace record_samples
