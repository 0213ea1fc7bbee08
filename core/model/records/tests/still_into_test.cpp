// Where a frozen still goes: a new layer, or an existing picture source.

#include <gtest/gtest.h>

#include <string>

#include "json/record.h"
#include "json/testing/record_test_support.h"
#include "model/records/automation/still_into.h"
#include "tests/automation_outcomes.h"

namespace tandra {
namespace {

using automation_outcomes::expect_step_cases;
using json::testing::Case;
using json::testing::document_text;
using json::testing::expect_round_trips;
using json::testing::text_outcome;
using json::testing::value_outcome;

constexpr std::string_view id_text = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b";

TEST(StillInto, ReadsNewLayersWithTheirDefaultsAndSources) {
    static const Case cases[] = {
        {R"({"kind": "new_layer"})", R"(ok {"kind":"new_layer"})"},
        {R"({"kind": "new_layer", "scene": null, "name": null, "hidden": false})",
         R"(ok {"kind":"new_layer"})"},
        {R"({"hidden": true, "kind": "new_layer"})", R"(ok {"kind":"new_layer","hidden":true})"},
        {R"({"kind": "new_layer", "name": "  ", "colour": "red",)"
         R"( "scene": "0190A1B2C3D47E5F8A9B0C1D2E3F4A5B"})",
         R"(ok {"kind":"new_layer","scene":"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b","name":"  "})"},
        {R"(["new_layer"])", R"(ok {"kind":"new_layer"})"},
        {R"(["new_layer", null, "Still"])", R"(ok {"kind":"new_layer","name":"Still"})"},
        {R"(["new_layer", "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b", "Cam", true])",
         R"(ok {"kind":"new_layer","scene":"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b",)"
         R"("name":"Cam","hidden":true})"},
        {R"({"colour": [1, 2], "source": "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b",)"
         R"( "kind": "source"})",
         R"(ok {"kind":"source","source":"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"})"},
        {R"(["source", "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"])",
         R"(ok {"kind":"source","source":"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"})"},
        {R"({"kind": 1, "source": "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"})",
         R"(ok {"kind":"source","source":"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"})"},
        {R"([0])", R"(ok {"kind":"new_layer"})"},
    };
    expect_step_cases<StillInto>(cases);
}

TEST(StillInto, RefusesBadKindsMembersAndLengths) {
    static const Case cases[] = {
        {R"({"kind": "Source"})",
         "unknown variant `Source`, expected `new_layer` or `source` at line 1 column 17"},
        {R"({"kind": 2})",
         "invalid value: integer `2`, expected variant index 0 <= i < 2 at line 1 column 10"},
        {R"({"kind": "source"})", "missing field `source` at line 1 column 18"},
        {R"({"source": "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"})",
         "missing field `kind` at line 1 column 50"},
        {"[]", "missing field `kind` at line 1 column 2"},
        {R"(["source"])",
         "invalid length 0, expected struct variant StillInto::Source with 1 element at line 1 "
         "column 10"},
        {R"(["new_layer", null, null, false, 1])",
         "invalid length 4, expected 3 elements in sequence at line 1 column 35"},
        {R"({"kind": "new_layer", "scene": "intro"})",
         "UUID parsing failed: invalid character: found `i` at 1 at line 1 column 39"},
        {R"({"kind": "new_layer", "name": 3})",
         "invalid type: integer `3`, expected a string at line 1 column 32"},
        {R"({"kind": "new_layer", "hidden": null})",
         "invalid type: unit value, expected a boolean at line 1 column 37"},
        {R"({"kind": "new_layer", "hidden": "true"})",
         "invalid type: string \"true\", expected a boolean at line 1 column 39"},
        {R"("source")",
         "invalid type: string \"source\", expected internally tagged enum StillInto at line 1 "
         "column 8"},
    };
    expect_step_cases<StillInto>(cases);
}

TEST(StillInto, RepeatedMembersAreRefusedOnlyInText) {
    const std::string scene = "\"" + std::string(id_text) + "\"";
    const std::string twice_scene =
        R"({"kind": "new_layer", "scene": )" + scene + R"(, "scene": )" + scene + "}";
    EXPECT_EQ(text_outcome<StillInto>(twice_scene), "duplicate field `scene` at line 1 column 119");
    EXPECT_EQ(value_outcome<StillInto>(twice_scene),
              R"(ok {"kind":"new_layer","scene":")" + std::string(id_text) + R"("})");

    constexpr std::string_view twice_kind = R"({"kind": "new_layer", "kind": "source"})";
    EXPECT_EQ(text_outcome<StillInto>(twice_kind), "duplicate field `kind` at line 1 column 29");
}

TEST(StillInto, WritesOnlyWhatIsGivenInBothWriters) {
    const Uuid id = *parse_uuid(id_text);
    const std::string quoted = "\"" + std::string(id_text) + "\"";
    EXPECT_EQ(json::to_compact(StillInto{StillIntoNewLayer{id, "Cam", true}}).value_or(""),
              R"({"kind":"new_layer","scene":)" + quoted + R"(,"name":"Cam","hidden":true})");
    EXPECT_EQ(document_text(StillInto{StillIntoNewLayer{id, "Cam", true}}),
              R"({"hidden":true,"kind":"new_layer","name":"Cam","scene":)" + quoted + "}");
    EXPECT_EQ(document_text(StillInto{StillIntoNewLayer{}}), R"({"kind":"new_layer"})");
    EXPECT_EQ(document_text(StillInto{StillIntoSource{id}}),
              R"({"kind":"source","source":)" + quoted + "}");

    for (const StillInto& s :
         {StillInto{StillIntoNewLayer{}}, StillInto{StillIntoNewLayer{std::nullopt, "", false}},
          StillInto{StillIntoNewLayer{id, std::nullopt, true}}, StillInto{StillIntoSource{id}}}) {
        expect_round_trips(s);
    }
}

}  // namespace
}  // namespace tandra
