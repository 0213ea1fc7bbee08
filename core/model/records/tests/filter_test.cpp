// A filter of a source's or a scene's chain, with its running fades: read in object and array form
// from a document, from text and from a buffered body, and written in both forms.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "json/record.h"
#include "json/testing/record_test_support.h"
#include "model/records/sources/filter.h"

namespace tandra {
namespace {

using Case = json::testing::ValueCase;

constexpr std::string_view filter_id = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b";
const std::string quoted_id = "\"" + std::string(filter_id) + "\"";

constexpr std::string_view typed_props = R"({"values": {"radius": {"t": "float", "v": 4}}})";
constexpr std::string_view written_props = R"({"values":{"radius":{"t":"float","v":4.0}}})";
constexpr std::string_view typed_fade =
    R"({"from": 0.5, "started_ms": 1700000000000, "duration_ms": 500,)"
    R"( "easing": {"curve": "sine", "mode": "in_out"}})";
constexpr std::string_view written_fade =
    R"({"from":0.5,"started_ms":1700000000000,"duration_ms":500,)"
    R"("easing":{"curve":"sine","mode":"in_out"}})";

std::string filter_with(std::string_view key = {}, std::string_view value = {}) {
    const json::testing::Member members[] = {
        {"id", quoted_id},
        {"name", R"("Blur")"},
        {"type_id", R"("tandra.filter.blur")"},
        {"enabled", "true"},
        {"props", std::string(typed_props)},
        {"fades", ""},
    };
    return json::testing::object_text(members, key, value);
}

std::string ok_filter(std::string_view key = {}, std::string_view value = {}) {
    const json::testing::Member members[] = {
        {"id", quoted_id},
        {"name", R"("Blur")"},
        {"type_id", R"("tandra.filter.blur")"},
        {"enabled", "true"},
        {"props", std::string(written_props)},
        {"fades", ""},
    };
    return "ok " + json::testing::object_text(members, key, value, ",");
}

// The filter as an array of `count` elements: the five required ones, then an empty fades map
// and whatever follows it.
std::string filter_array(size_t count) {
    const std::string elements[] = {
        quoted_id, R"("Blur")", R"("tandra.filter.blur")", "true", std::string(typed_props),
        "{}",      "null",
    };
    std::string out = "[";
    for (size_t i = 0; i < count; ++i) {
        out += (i > 0 ? ", " : "") + elements[i];
    }
    return out + "]";
}

TEST(Filter, NameIsTakenAsItStandsAndFadesAreOptional) {
    const Case cases[] = {
        {filter_with(), ok_filter()},
        {filter_with("name", R"("   ")"), ok_filter("name", R"("   ")")},
        {filter_with("name", R"("")"), ok_filter("name", R"("")")},
        {filter_with("name", R"(" Blur\tmore ")"), ok_filter("name", R"(" Blur\tmore ")")},
        {filter_with("enabled", "false"), ok_filter("enabled", "false")},
        {filter_with("fades", "{}"), ok_filter()},
        {filter_with("fades", R"({"radius": )" + std::string(typed_fade) + "}"),
         ok_filter("fades", R"({"radius":)" + std::string(written_fade) + "}")},
        {filter_with("fades", R"({"radius": [0.5, 1700000000000, 500, ["sine", "in_out"]]})"),
         ok_filter("fades", R"({"radius":)" + std::string(written_fade) + "}")},
        // Keys are matched exactly; anything else is skipped with its value.
        {filter_with("Fades", R"({"radius": 1})"), ok_filter()},
        {filter_with("comment", R"({"a": [1, 2]})"), ok_filter()},
    };
    json::testing::expect_value_cases<Filter>(cases, json::testing::TextCheck::without_position);
}

TEST(Filter, FadesAreWrittenInKeyOrder) {
    const std::string fades = R"({"b": )" + std::string(typed_fade) + R"(, "a": )" +
                              std::string(typed_fade) + R"(, "B": )" + std::string(typed_fade) +
                              "}";
    const std::string written = R"({"B":)" + std::string(written_fade) + R"(,"a":)" +
                                std::string(written_fade) + R"(,"b":)" + std::string(written_fade) +
                                "}";
    const Case cases[] = {{filter_with("fades", fades), ok_filter("fades", written)}};
    json::testing::expect_value_cases<Filter>(cases, json::testing::TextCheck::without_position);
}

TEST(Filter, RefusesWrongMembersAndReportsTheFirstMissingOne) {
    const Case cases[] = {
        {filter_with("enabled", "1"), "invalid type: integer `1`, expected a boolean"},
        {filter_with("enabled", R"("true")"), R"(invalid type: string "true", expected a boolean)"},
        {filter_with("enabled", "null"), "invalid type: null, expected a boolean"},
        {filter_with("name", "7"), "invalid type: integer `7`, expected a string"},
        {filter_with("type_id", "null"), "invalid type: null, expected a string"},
        {filter_with("id", "5"), "invalid type: integer `5`, expected a formatted UUID string"},
        {filter_with("id", R"("blur-1")"),
         "UUID parsing failed: invalid character: found `l` at 2"},
        {filter_with("fades", "null"), "invalid type: null, expected a map"},
        {filter_with("fades", "[]"), "invalid type: sequence, expected a map"},
        {filter_with("fades", R"({"radius": {"from": 0.5}})"), "missing field `started_ms`"},
        {filter_with("fades", R"({"radius": 1})"),
         "invalid type: integer `1`, expected struct Fade"},
        {filter_with("props", "null"), "invalid type: null, expected struct PropertyBag"},
        {filter_with("id", ""), "missing field `id`"},
        {filter_with("name", ""), "missing field `name`"},
        {filter_with("type_id", ""), "missing field `type_id`"},
        {filter_with("enabled", ""), "missing field `enabled`"},
        {filter_with("props", ""), "missing field `props`"},
        {R"({"props": {"values": {}}, "enabled": true})", "missing field `id`"},
        {"null", "invalid type: null, expected struct Filter"},
        {R"("Blur")", R"(invalid type: string "Blur", expected struct Filter)"},
    };
    json::testing::expect_value_cases<Filter>(cases, json::testing::TextCheck::without_position);
}

TEST(Filter, ArrayFormMayLeaveOffTheFades) {
    const Case cases[] = {
        {filter_array(5), ok_filter()},
        {filter_array(6), ok_filter()},
        {filter_array(4), "invalid length 4, expected struct Filter with 6 elements"},
        {filter_array(0), "invalid length 0, expected struct Filter with 6 elements"},
        {filter_array(7), "invalid length 7, expected fewer elements in array",
         "invalid length 7, expected 6 elements in sequence", "trailing characters"},
    };
    json::testing::expect_value_cases<Filter>(cases, json::testing::TextCheck::without_position);
}

TEST(Filter, WritesFadesOnlyWhenOneRuns) {
    Filter filter;
    filter.id = *parse_uuid(filter_id);
    filter.name = "Blur";
    filter.type_id = "tandra.filter.blur";
    filter.enabled = false;
    filter.props.values.emplace("radius", Value{4.0});
    EXPECT_EQ(json::testing::document_text(filter),
              R"({"enabled":false,"id":)" + quoted_id +
                  R"(,"name":"Blur","props":{"values":{"radius":{"t":"float","v":4.0}}},)"
                  R"("type_id":"tandra.filter.blur"})");
    json::testing::expect_round_trips(filter);

    filter.fades.emplace("radius",
                         Fade{0.5, 1700000000000, 500, Easing{Curve::sine, EaseMode::in_out}});
    EXPECT_EQ(json::to_compact(filter).value(),
              R"({"id":)" + quoted_id +
                  R"(,"name":"Blur","type_id":"tandra.filter.blur","enabled":false,)"
                  R"("props":{"values":{"radius":{"t":"float","v":4.0}}},"fades":{"radius":)" +
                  std::string(written_fade) + "}}");
    EXPECT_EQ(json::testing::document_text(filter),
              R"({"enabled":false,"fades":{"radius":{"duration_ms":500,)"
              R"("easing":{"curve":"sine","mode":"in_out"},"from":0.5,)"
              R"("started_ms":1700000000000}},"id":)" +
                  quoted_id +
                  R"(,"name":"Blur","props":{"values":{"radius":{"t":"float","v":4.0}}},)"
                  R"("type_id":"tandra.filter.blur"})");
    json::testing::expect_round_trips(filter);
}

}  // namespace
}  // namespace tandra
