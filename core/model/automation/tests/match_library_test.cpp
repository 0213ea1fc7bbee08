// The picture library of a dynamic source and its entries: read in object and array form from a
// value tree, written with their omissions, and looked up in a source's "library" setting.

#include <gtest/gtest.h>

#include <string>

#include "json/testing/record_test_support.h"
#include "model/automation/picture_library.h"

namespace tandra {
namespace {

using dynamic::Item;
using dynamic::Library;
using json::testing::document_text;
using json::testing::expect_round_trips;
using json::testing::expect_value_cases;
using json::testing::TextCheck;
using json::testing::ValueCase;

const std::string id = R"("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b")";
const std::string title = R"({"kind":"title","phrases":["x"]})";
const std::string empty_library = R"(ok {"items":[],"on_air_change":"next_scene"})";

TEST(PictureLibrary, ReadsWithDefaultsInObjectAndArrayForm) {
    const ValueCase cases[] = {
        {"{}", empty_library},
        {"[]", empty_library},
        {R"({"on_air_change": "now"})", R"(ok {"items":[],"on_air_change":"now"})"},
        {R"({"changes_by": null, "fallback": null})", empty_library},
        {R"({"changes_by": "date", "fallback": )" + id + R"(, "layout": 3})",
         R"(ok {"items":[],"fallback":)" + id +
             R"(,"on_air_change":"next_scene","changes_by":"date"})"},
        {R"({"items": [{"source": )" + id + R"(, "when": )" + title + "}, [" + id +
             R"(, ["times", 0, 60]]]})",
         R"(ok {"items":[{"source":)" + id +
             R"(,"when":{"kind":"title","phrases":["x"]}},)"
             R"({"source":)" +
             id +
             R"(,"when":{"kind":"times","from":0,"to":60,"days":0}}],)"
             R"("on_air_change":"next_scene"})"},
        {R"([[], null, "now", "title"])",
         R"(ok {"items":[],"on_air_change":"now","changes_by":"title"})"},
        {"[[], " + id + "]",
         R"(ok {"items":[],"fallback":)" + id + R"(,"on_air_change":"next_scene"})"},
    };
    expect_value_cases<Library>(cases, TextCheck::without_position);
}

TEST(PictureLibrary, RefusesWrongMembersAndEntries) {
    const ValueCase cases[] = {
        {R"({"items": null})", "invalid type: null, expected a sequence"},
        {R"({"items": {}})", "invalid type: map, expected a sequence"},
        {R"({"fallback": 3})", "invalid type: integer `3`, expected a formatted UUID string"},
        {R"({"on_air_change": "later"})",
         "unknown variant `later`, expected `now` or `next_scene`"},
        {R"({"on_air_change": null})", "invalid type: null, expected string or map", "",
         "invalid type: null, expected variant identifier"},
        {R"({"changes_by": "day"})",
         "unknown variant `day`, expected one of `category`, `title`, `date`, `time`"},
        {R"([[], null, "now", null, 1])", "invalid length 5, expected fewer elements in array",
         "invalid length 5, expected 4 elements in sequence", "trailing characters"},
        {"null", "invalid type: null, expected struct Library"},
        // The first failing entry ends the read.
        {R"({"items": [{"when": )" + title + "}]}", "missing field `source`"},
        {R"({"items": [{"source": )" + id + "}]}", "missing field `when`"},
        {R"({"items": [{"source": )" + id + R"(, "when": {"kind": "Title"}}]})",
         "unknown variant `Title`, expected one of `dates`, `times`, `category`, `holiday`, "
         "`title`"},
        {R"({"items": [{"source": )" + id + R"(, "when": {"kind": 4, "phrases": []}}]})",
         "invalid type: integer `4`, expected variant identifier",
         R"(ok {"items":[{"source":)" + id +
             R"(,"when":{"kind":"title","phrases":[]}}],)"
             R"("on_air_change":"next_scene"})"},
        {R"({"items": [{"source": )" + id + R"(, "when": null}]})",
         "invalid type: null, expected internally tagged enum Match"},
        {R"({"items": [[]]})", "invalid length 0, expected struct Item with 2 elements"},
        {R"({"items": [[)" + id + "]]}", "invalid length 1, expected struct Item with 2 elements"},
        {R"({"items": [[)" + id + ", " + title + ", 1]]}",
         "invalid length 3, expected fewer elements in array",
         "invalid length 3, expected 2 elements in sequence", "trailing characters"},
        {R"({"items": ["x"]})", R"(invalid type: string "x", expected struct Item)"},
    };
    expect_value_cases<Library>(cases, TextCheck::without_position);
}

Library sample() {
    const Uuid a = *parse_uuid("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b");
    const Uuid b = *parse_uuid("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5c");
    return Library{{Item{a, MatchHoliday{CalendarHoliday::halloween, 3, 0}},
                    Item{b, MatchTitle{{"speedrun"}, true}}},
                   b,
                   OnAirChange::now,
                   ChangesBy::title};
}

TEST(PictureLibrary, WritesFallbackAndChangesByOnlyWhenSet) {
    EXPECT_EQ(document_text(Library{}), R"({"items":[],"on_air_change":"next_scene"})");
    const std::string compact = *json::to_compact(sample());
    EXPECT_EQ(
        compact,
        R"({"items":[{"source":"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b","when":{"kind":)"
        R"("holiday","holiday":"halloween","before":3}},{"source":)"
        R"("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5c","when":{"kind":"title","phrases":)"
        R"(["speedrun"],"anywhere":true}}],"fallback":"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5c",)"
        R"("on_air_change":"now","changes_by":"title"})");
    expect_round_trips(sample());
    expect_round_trips(Library{});
}

Source dynamic_source(std::optional<Value> library, std::string type_id = "tandra.dynamic") {
    Source s;
    s.type_id = std::move(type_id);
    if (library) {
        s.props.values["library"] = *library;
    }
    return s;
}

TEST(PictureLibrary, DynamicSourceLibraryIsReadFromItsSetting) {
    const Library library = sample();
    const Value stored{PropertyOpaque{*json::to_document(library)}};
    EXPECT_EQ(dynamic_source_library(dynamic_source(stored)), library);
    EXPECT_EQ(dynamic_source_library(dynamic_source(std::nullopt)), Library{});

    // Not a dynamic source, a setting of another kind, or one that does not read: no library.
    EXPECT_EQ(dynamic_source_library(dynamic_source(stored, "tandra.slideshow")), std::nullopt);
    EXPECT_EQ(dynamic_source_library(dynamic_source(std::nullopt, "tandra.Dynamic")), std::nullopt);
    EXPECT_EQ(dynamic_source_library(dynamic_source(Value{PropertyText{"[]"}})), std::nullopt);
    auto broken = json::parse_json_value(R"({"items": null})");
    EXPECT_EQ(dynamic_source_library(dynamic_source(Value{PropertyOpaque{*broken}})), std::nullopt);
    auto short_form = json::parse_json_value(R"([[], null, "now"])");
    EXPECT_EQ(dynamic_source_library(dynamic_source(Value{PropertyOpaque{*short_form}})),
              (Library{{}, std::nullopt, OnAirChange::now, std::nullopt}));
}

}  // namespace
}  // namespace tandra
