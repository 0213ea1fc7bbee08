// A layer's placement, tagged by "kind": read from a document in object and array form (its
// body then buffered) and from text, and written with the tag first.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>

#include "json/record.h"
#include "json/testing/record_test_support.h"
#include "model/records/layers/placement.h"

namespace tandra {
namespace {

using Case = json::testing::ValueCase;

const std::string free_written =
    R"(ok {"kind":"free","transform":{"pos":[0.0,0.0],"anchor":[0.0,0.0],"scale":[1.0,1.0],)"
    R"("rotation":0.0,"bounds":null}})";
const std::string full_written = R"(ok {"kind":"full_canvas"})";
const std::string transform =
    R"({"pos": [0, 0], "anchor": [0, 0], "scale": [1, 1], "rotation": 0})";

TEST(Placement, KindChoosesFreeOrFullCanvasWhereverItStands) {
    const Case cases[] = {
        {R"({"kind": "full_canvas"})", full_written},
        {R"({"kind": "free", "transform": )" + transform + "}", free_written},
        {R"({"transform": )" + transform + R"(, "kind": "free"})", free_written},
        // A variant without members ignores any beside its tag.
        {R"({"kind": "full_canvas", "transform": 7})", full_written},
        {R"(["full_canvas"])", full_written},
        {R"(["free", )" + transform + "]", free_written},
    };
    json::testing::expect_value_cases<Placement>(cases, json::testing::TextCheck::none);
}

TEST(Placement, RefusesAMissingOrUnknownTagAndAMissingTransform) {
    constexpr std::string_view not_tagged = "expected internally tagged enum Placement";
    const std::string string_refused = R"(invalid type: string "free", )" + std::string(not_tagged);
    const std::string null_refused = "invalid type: null, " + std::string(not_tagged);
    const Case cases[] = {
        {"{}", "missing field `kind`"},
        {"[]", "missing field `kind`"},
        {R"({"transform": )" + transform + "}", "missing field `kind`"},
        {R"({"kind": "free"})", "missing field `transform`"},
        {R"({"kind": "Free"})", "unknown variant `Free`, expected `free` or `full_canvas`"},
        {R"(["canvas"])", "unknown variant `canvas`, expected `free` or `full_canvas`"},
        // Nested in a buffered body, as any tag there, it may be the variant's index.
        {R"({"kind": 3})", "invalid type: integer `3`, expected variant identifier",
         "invalid value: integer `3`, expected variant index 0 <= i < 2"},
        {R"({"kind": 1})", "invalid type: integer `1`, expected variant identifier", full_written},
        {R"({"kind": -1})", "invalid type: integer `-1`, expected variant identifier"},
        {R"("free")", string_refused},
        {"null", null_refused},
        {R"(["full_canvas", 1])", "invalid length 1, expected 0 elements in sequence"},
        {R"(["free"])", "invalid length 0, expected struct variant Placement::Free with 1 element"},
        {R"(["free", )" + transform + ", 1]", "invalid length 2, expected 1 element in sequence"},
        {R"({"kind": "free", "transform": null})", "invalid type: null, expected struct Transform"},
    };
    json::testing::expect_value_cases<Placement>(cases, json::testing::TextCheck::none);
}

TEST(Placement, FromTextATagIsAWordAndAMemberOfTheBodyComesOnce) {
    EXPECT_EQ(json::testing::text_outcome<Placement>(R"({"kind": 3, "transform": {}})"),
              "invalid type: integer `3`, expected variant identifier at line 1 column 10");
    EXPECT_EQ(json::testing::text_outcome<Placement>(
                  R"({"kind": "free", "transform": {"pos": [0, 0], "pos": [0, 0], )"
                  R"("anchor": [0, 0], "scale": [1, 1], "rotation": 0}})"),
              "duplicate field `pos` at line 1 column 111");
    EXPECT_EQ(json::testing::text_outcome<Placement>(R"({"transform": )" + transform +
                                                     R"(, "kind": "free"})"),
              free_written);
}

TEST(Placement, WritesTheTagFirstInBothForms) {
    Transform t;
    t.pos = {10, -20};
    t.rotation = 45;
    const Placement free{Free{t}};
    EXPECT_EQ(json::to_compact(Placement{FullCanvas{}}).value(), R"({"kind":"full_canvas"})");
    EXPECT_EQ(json::to_compact(free).value(),
              R"({"kind":"free","transform":{"pos":[10.0,-20.0],"anchor":[0.0,0.0],)"
              R"("scale":[1.0,1.0],"rotation":45.0,"bounds":null}})");
    EXPECT_EQ(json::testing::document_text(free),
              R"({"kind":"free","transform":{"anchor":[0.0,0.0],"bounds":null,)"
              R"("pos":[10.0,-20.0],"rotation":45.0,"scale":[1.0,1.0]}})");
    json::testing::expect_round_trips(free);
    json::testing::expect_round_trips(Placement{FullCanvas{}});
}

}  // namespace
}  // namespace tandra
