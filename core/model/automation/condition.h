#pragma once
// `Condition`: what an automation checks (a rule's "only_if", the "when" of a step, the entries
// of "all", "any" and "not"): a `Test` with a negation flag. In JSON a condition is the test's
// own object, tagged by "kind", with one optional member "not". A test of a kind this build does
// not know is kept as `TestUnknown`, its whole object ("not" included), and written back as it
// came.
//
// Every condition, at any depth, is read from a parsed value (a key repeated in the text keeps
// its last value) and written through one (its members come out in ascending key order, in text
// as in documents).

#include <array>
#include <concepts>
#include <cstddef>
#include <string_view>
#include <variant>
#include <vector>

#include "json/record.h"
#include "json/value.h"
#include "model/records/automation/automation_read_options.h"
#include "model/automation/condition_fwd.h"
#include "model/automation/condition_kind.h"
#include "model/automation/test_logic.h"
#include "model/automation/test_studio.h"
#include "model/automation/test_time_text.h"

namespace tandra {

// A test of a kind this build does not know: the condition's object, "kind" and "not" included.
struct TestUnknown {
    json::Value object;
    friend bool operator==(const TestUnknown&, const TestUnknown&) = default;
};

// The known kinds in their fixed order (the order of the tag table below), then the unknown.
using TestVariant =
    std::variant<TestAll, TestAny, TestNot, TestCompare, TestTimeWindow, TestAudioLevel,
                 TestSceneOnAir, TestLayerVisible, TestFilterEnabled, TestMuted, TestOutputActive,
                 TestText, TestLayerSettled, TestSceneSettled, TestSourceText, TestMediaProgress,
                 TestUnknown>;

// A struct rather than an alias, so "all", "any" and "not" can name it before it is complete.
struct Test : TestVariant {
    using TestVariant::TestVariant;

    // Out of line (condition_copies.cpp): the variant's own copies, moves and comparison build
    // every kind's, nested ones included, in each file that copies or compares a test.
    Test();
    Test(const Test& other);
    Test(Test&& other) noexcept;
    Test& operator=(const Test& other);
    Test& operator=(Test&& other) noexcept;
    ~Test();
    friend bool operator==(const Test& a, const Test& b);
};

inline constexpr size_t known_test_kinds = std::variant_size_v<TestVariant> - 1;

// The known kinds alone, the family the tag table describes; `Test` is read through it.
struct KnownTest : KnownAlternatives<TestVariant> {
    using KnownAlternatives<TestVariant>::KnownAlternatives;
};
template <std::same_as<KnownTest> Self>
constexpr auto describe(json::As<Self>) {
    return json::internally_tagged<Self>(
               "Test", "kind", json::struct_variant<TestAll>("all", "All"),
               json::struct_variant<TestAny>("any", "Any"),
               json::struct_variant<TestNot>("not", "Not"),
               json::struct_variant<TestCompare>("compare", "Compare"),
               json::struct_variant<TestTimeWindow>("time_window", "TimeWindow"),
               json::struct_variant<TestAudioLevel>("audio_level", "AudioLevel"),
               json::struct_variant<TestSceneOnAir>("scene_on_air", "SceneOnAir"),
               json::struct_variant<TestLayerVisible>("layer_visible", "LayerVisible"),
               json::struct_variant<TestFilterEnabled>("filter_enabled", "FilterEnabled"),
               json::struct_variant<TestMuted>("muted", "Muted"),
               json::struct_variant<TestOutputActive>("output_active", "OutputActive"),
               json::struct_variant<TestText>("text", "Text"),
               json::struct_variant<TestLayerSettled>("layer_settled", "LayerSettled"),
               json::struct_variant<TestSceneSettled>("scene_settled", "SceneSettled"),
               json::struct_variant<TestSourceText>("source_text", "SourceText"),
               json::struct_variant<TestMediaProgress>("media_progress", "MediaProgress"))
        .with_options(automation_read_options);
}

// The tags of the known kinds, in order: the index of a tag is its kind's index in `Test`.
extern const std::array<std::string_view, known_test_kinds> test_tags;

// The tag of a known test; empty for an unknown one (its tag is in its object).
std::string_view test_tag(const Test& test);

// The kind a tag value names: a string naming one of the known kinds, else the invalid-type
// error expecting "variant identifier" or the unknown-variant error listing the 16 tags.
json::Read<size_t> read_test_tag(const json::Value& tag);

// A known test from an object whose text "kind" names its kind; the kind's members are read from
// the same object and the others ("not" among them) ignored. A kind naming no known test fails
// with the unknown-variant error.
json::Read<Test> read_test(const json::Value& value, int allowance = json::max_nesting);

// One test: an object with a text "kind" (the needs-kind error otherwise); a kind nobody knows is
// kept whole as `TestUnknown`; a known kind is read with read_test, whose error comes back
// unchanged.
json::Read<Test> deserialize_test(const json::Value& value, int allowance = json::max_nesting);

// A known test as an object with "kind" and its members; an unknown one as the object it owns.
Result<json::Value> write_test_value(const Test& test);

// `negated` is the JSON member "not" (a keyword here).
struct Condition {
    Test test;
    bool negated = false;
    friend bool operator==(const Condition&, const Condition&) = default;
};

// "not", when present, must be true or false, checked before the kind; then the test is read
// from the same object with deserialize_test. `allowance` as for deserialize_step.
json::Read<Condition> deserialize_condition(const json::Value& value,
                                            int allowance = json::max_nesting);

// The test's object with "not": true when negated, and no "not" otherwise; an unknown test whose
// own "not" already says the flag is written exactly as it came, "not": false included.
Result<json::Value> serialize_condition(const Condition& condition);

// A JSON array of conditions, in order; the first that fails fails the list.
json::Read<std::vector<Condition>> read_condition_list(const json::Value& value);

}  // namespace tandra

namespace tandra::json {

// Every form a condition arrives in is first made a value, then read by deserialize_condition;
// an error read from text takes the position past the condition.
template <>
struct Codec<tandra::Condition> {
    template <typename In>
    static Read<void> read(In& in, tandra::Condition& out) {
        Value value = TRY(in.read_raw());
        auto condition = tandra::deserialize_condition(value, in.allowance());
        if (!condition) {
            return std::unexpected(in.fail(std::move(condition).error()));
        }
        out = std::move(*condition);
        return {};
    }
    static Result<void> write_compact(CompactWriter& w, const tandra::Condition& v);
    static Result<Value> write_document(DocWriter& w, const tandra::Condition& v);
};

// A test alone: read as deserialize_test reads it, written as write_test_value writes it.
template <>
struct Codec<tandra::Test> {
    template <typename In>
    static Read<void> read(In& in, tandra::Test& out) {
        Value value = TRY(in.read_raw());
        auto test = tandra::deserialize_test(value, in.allowance());
        if (!test) {
            return std::unexpected(in.fail(std::move(test).error()));
        }
        out = std::move(*test);
        return {};
    }
    static Result<void> write_compact(CompactWriter& w, const tandra::Test& v);
    static Result<Value> write_document(DocWriter& w, const tandra::Test& v);
};

}  // namespace tandra::json
