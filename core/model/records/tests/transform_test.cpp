// A free placement's transform with its bounds box and 3-D turn: read from the buffered body of a
// placement (as a collection document gives it) and straight, and written with each member left
// out where it holds its default.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "json/record.h"
#include "json/testing/record_test_support.h"
#include "json/text_reader.h"
#include "json/value.h"
#include "model/records/layers/placement.h"
#include "model/records/layers/transform.h"
#include "model/records/layers/turn3d.h"

namespace tandra {
namespace {

constexpr std::string_view plain = R"("pos": [0, 0], "anchor": [0, 0], "scale": [1, 1], )"
                                   R"("rotation": 0)";
// What the plain transform reads as, with the bounds box written as given.
std::string written_with(std::string_view bounds = "null") {
    return R"(ok {"pos":[0.0,0.0],"anchor":[0.0,0.0],"scale":[1.0,1.0],"rotation":0.0,"bounds":)" +
           std::string(bounds) + "}";
}

// The transform read as a placement's body from a document, written back alone.
std::string transform_outcome(std::string_view transform) {
    auto parsed =
        json::parse_json_value(R"({"kind": "free", "transform": )" + std::string(transform) + "}");
    if (!parsed) {
        return "parse: " + parsed.error().text();
    }
    auto read = json::read_value<Placement>(*parsed);
    if (!read) {
        return read.error().text();
    }
    return "ok " + json::to_compact(std::get<Free>(*read).transform).value();
}

// The turn read as a transform's "three_d" in a placement, written back alone.
std::string turn_outcome(std::string_view turn) {
    auto parsed = json::parse_json_value(R"({"kind": "free", "transform": {)" + std::string(plain) +
                                         R"(, "three_d": )" + std::string(turn) + "}}");
    if (!parsed) {
        return "parse: " + parsed.error().text();
    }
    auto read = json::read_value<Placement>(*parsed);
    if (!read) {
        return read.error().text();
    }
    return "ok " + json::to_compact(std::get<Free>(*read).transform.three_d).value();
}

struct Case {
    std::string input;
    std::string from_placement;   // read inside a placement
    std::string from_value = {};  // read straight from a document; empty: the same
};

template <typename T>
void expect_cases(std::span<const Case> cases, std::string (*in_placement)(std::string_view)) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(in_placement(c.input), c.from_placement);
        EXPECT_EQ(json::testing::value_outcome<T>(c.input),
                  c.from_value.empty() ? c.from_placement : c.from_value);
    }
}

TEST(Turn3d, AbsentMembersTakeTheFlatTurnWithUsualPerspective) {
    const Case cases[] = {
        {"{}", "ok {}"},
        {"[]", "ok {}"},
        {R"({"yaw": 30})", R"(ok {"yaw":30.0})"},
        {R"({"fov": 0})", R"(ok {"fov":0.0})"},
        {R"({"fov": 45, "yaw": 0.0, "depth": 0})", "ok {}"},
        {"[10, 20]", R"(ok {"yaw":10.0,"pitch":20.0})"},
        {"[1, 2, 3, 60, -4.5]", R"(ok {"yaw":1.0,"pitch":2.0,"roll":3.0,"fov":60.0,"depth":-4.5})"},
        {R"({"scale": [1, 2], "roll": -720})", R"(ok {"roll":-720.0})"},
    };
    expect_cases<Turn3d>(cases, turn_outcome);
}

TEST(Turn3d, RefusesWhatIsNotANumberAndMoreThanFiveElements) {
    const Case cases[] = {
        {"[1, 2, 3, 4, 5, 6]", "invalid length 6, expected 5 elements in sequence",
         "invalid length 6, expected fewer elements in array"},
        {R"({"pitch": "10"})", R"(invalid type: string "10", expected f64)"},
        {R"({"roll": null})", "invalid type: null, expected f64"},
        {"[true]", "invalid type: boolean `true`, expected f64"},
        // null is not the default turn.
        {"null", "invalid type: null, expected struct Turn3d"},
        {"45", "invalid type: integer `45`, expected struct Turn3d"},
    };
    expect_cases<Turn3d>(cases, turn_outcome);
    EXPECT_EQ(json::testing::text_outcome<Turn3d>(R"({"fov": 50, "fov": 60})"),
              "duplicate field `fov` at line 1 column 18");
}

TEST(Turn3d, WritesOnlyTheMembersThatDifferFromTheDefault) {
    EXPECT_EQ(json::to_compact(Turn3d{}).value(), "{}");
    EXPECT_EQ(json::to_compact(Turn3d{.fov = 60}).value(), R"({"fov":60.0})");
    EXPECT_EQ(json::testing::document_text(Turn3d{.yaw = 1, .depth = 2}),
              R"({"depth":2.0,"yaw":1.0})");
    // Not a number never equals a default: written, as null.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(json::to_compact(Turn3d{.fov = nan}).value(), R"({"fov":null})");
    json::testing::expect_round_trips(Turn3d{-30, 12.5, 0, 90, 0.25});
}

TEST(Transform, RequiresPositionAnchorScaleAndRotation) {
    const std::string with_bounds_null = "{" + std::string(plain) + R"(, "bounds": null})";
    const std::string unknown_member = "{" + std::string(plain) + R"(, "opacity": {"x": [1]}})";
    const std::string rotation_int = R"({"pos": [0, 0], "anchor": [0, 0], "scale": [1, 1], )"
                                     R"("rotation": 90})";
    const std::string rotation_float = R"({"pos": [0, 0], "anchor": [0, 0], "scale": [1, 1], )"
                                       R"("rotation": 90.0})";
    const std::string rotated =
        R"(ok {"pos":[0.0,0.0],"anchor":[0.0,0.0],"scale":[1.0,1.0],"rotation":90.0,)"
        R"("bounds":null})";
    const std::string plain_object = "{" + std::string(plain) + "}";
    const Case cases[] = {
        {plain_object, written_with()},
        {with_bounds_null, written_with()},
        {unknown_member, written_with()},
        {rotation_int, rotated},
        {rotation_float, rotated},
        {R"({"pos": [0, 0], "anchor": [0, 0], "scale": [1, 1]})", "missing field `rotation`"},
        {R"({"anchor": [0, 0], "rotation": 0})", "missing field `pos`"},
        {R"("free")", R"(invalid type: string "free", expected struct Transform)"},
        {"null", "invalid type: null, expected struct Transform"},
    };
    expect_cases<Transform>(cases, transform_outcome);
}

TEST(Transform, PairsAreExactlyTwoNumbers) {
    const Case cases[] = {
        {R"({"pos": [1, 2, 3], "anchor": [0, 0], "scale": [1, 1], "rotation": 0})",
         "invalid length 3, expected 2 elements in sequence",
         "invalid length 3, expected fewer elements in array"},
        {R"({"pos": [1], "anchor": [0, 0], "scale": [1, 1], "rotation": 0})",
         "invalid length 1, expected an array of length 2"},
        {R"({"pos": [], "anchor": [0, 0], "scale": [1, 1], "rotation": 0})",
         "invalid length 0, expected an array of length 2"},
        {R"({"pos": {"x": 1, "y": 2}, "anchor": [0, 0], "scale": [1, 1], "rotation": 0})",
         "invalid type: map, expected an array of length 2"},
        {R"({"pos": [1, true], "anchor": [0, 0], "scale": [1, 1], "rotation": 0})",
         "invalid type: boolean `true`, expected f64"},
        {R"({"pos": [0, 0], "anchor": [0, 0], "scale": [1, 1], "rotation": "90"})",
         R"(invalid type: string "90", expected f64)"},
    };
    expect_cases<Transform>(cases, transform_outcome);
}

TEST(Transform, ArrayFormNeedsItsBoundsElement) {
    const Case cases[] = {
        {"[]", "invalid length 0, expected struct Transform with 7 elements"},
        {"[[0, 0], [0, 0], [1, 1]]", "invalid length 3, expected struct Transform with 7 elements"},
        // The skew may be left off, the bounds after it may not.
        {"[[0, 0], [0, 0], [1, 1], 0]",
         "invalid length 5, expected struct Transform with 7 elements"},
        {"[[0, 0], [0, 0], [1, 1], 0, 0]",
         "invalid length 5, expected struct Transform with 7 elements"},
        {"[[0, 0], [0, 0], [1, 1], 0, 0, null]", written_with()},
        {"[[1, 2], [0, 0], [1, 1], 0, 0, null, {\"yaw\": 5}]",
         R"(ok {"pos":[1.0,2.0],"anchor":[0.0,0.0],"scale":[1.0,1.0],"rotation":0.0,)"
         R"("bounds":null,"three_d":{"yaw":5.0}})"},
        {"[[0, 0], [0, 0], [1, 1], 0, 0, null, {}, 1]",
         "invalid length 8, expected 7 elements in sequence",
         "invalid length 8, expected fewer elements in array"},
    };
    expect_cases<Transform>(cases, transform_outcome);
}

TEST(Transform, BoundsNeedKindSizeAlignAndCrop) {
    const std::string bounds_of = "{" + std::string(plain) + R"(, "bounds": )";
    const auto with_bounds = [&](std::string_view bounds) {
        return bounds_of + std::string(bounds) + "}";
    };
    const std::string full = with_bounds(
        R"({"kind": "fit", "size": [1920, 1080], "align": [0.5, 0.5], "crop_to_bounds": true})");
    const std::string stretched = with_bounds(R"(["max_only", [1, 2], [0, 0], false, [1, 2]])");
    const std::string crop_int =
        with_bounds(R"({"kind": "fit", "size": [1, 1], "align": [0, 0], "crop_to_bounds": 1})");
    const std::string no_crop = with_bounds(R"({"kind": "fit", "size": [1, 1], "align": [0, 0]})");
    const std::string bad_kind =
        with_bounds(R"({"kind": "Fit", "size": [1, 1], "align": [0, 0], "crop_to_bounds": true})");
    const std::string short_array = with_bounds(R"(["fit", [1, 1], [0, 0]])");
    const std::string long_array = with_bounds(R"(["fit", [1, 1], [0, 0], true, [1, 1], 0])");
    const std::string single_key_kind = with_bounds(
        R"({"kind": {"fill": null}, "size": [1, 1], "align": [0, 0], "crop_to_bounds": false})");
    const Case cases[] = {
        {full, written_with(R"({"kind":"fit","size":[1920.0,1080.0],"align":[0.5,0.5],)"
                            R"("crop_to_bounds":true})")},
        {stretched, written_with(R"({"kind":"max_only","size":[1.0,2.0],"align":[0.0,0.0],)"
                                 R"("crop_to_bounds":false,"stretch":[1.0,2.0]})")},
        {single_key_kind, written_with(R"({"kind":"fill","size":[1.0,1.0],"align":[0.0,0.0],)"
                                       R"("crop_to_bounds":false})")},
        {crop_int, "invalid type: integer `1`, expected a boolean"},
        {no_crop, "missing field `crop_to_bounds`"},
        {bad_kind,
         "unknown variant `Fit`, expected one of `stretch`, `fit`, `fill`, `scale_to_width`, "
         "`scale_to_height`, `max_only`"},
        {short_array, "invalid length 3, expected struct Bounds with 5 elements"},
        {long_array, "invalid length 6, expected 5 elements in sequence",
         "invalid length 6, expected fewer elements in array"},
    };
    expect_cases<Transform>(cases, transform_outcome);
}

TEST(Transform, WritesSkewTurnAndStretchOnlyWhenTheyDifferFromTheirDefaults) {
    Transform t;
    EXPECT_EQ("ok " + json::to_compact(t).value(), written_with());
    EXPECT_EQ(json::to_compact(Placement{Free{t}}).value(),
              R"({"kind":"free","transform":{"pos":[0.0,0.0],"anchor":[0.0,0.0],)"
              R"("scale":[1.0,1.0],"rotation":0.0,"bounds":null}})");

    t.skew = 2.5;
    t.three_d.fov = 60;
    t.bounds = Bounds{BoundsKind::scale_to_height, {100, 50}, {0, 1}, true, {1, 1}};
    EXPECT_EQ(json::to_compact(t).value(),
              R"({"pos":[0.0,0.0],"anchor":[0.0,0.0],"scale":[1.0,1.0],"rotation":0.0,)"
              R"("skew":2.5,"bounds":{"kind":"scale_to_height","size":[100.0,50.0],)"
              R"("align":[0.0,1.0],"crop_to_bounds":true},"three_d":{"fov":60.0}})");
    EXPECT_EQ(json::testing::document_text(t),
              R"({"anchor":[0.0,0.0],"bounds":{"align":[0.0,1.0],"crop_to_bounds":true,)"
              R"("kind":"scale_to_height","size":[100.0,50.0]},"pos":[0.0,0.0],)"
              R"("rotation":0.0,"scale":[1.0,1.0],"skew":2.5,"three_d":{"fov":60.0}})");
    json::testing::expect_round_trips(t);
    t.bounds->stretch = {1, 2};
    json::testing::expect_round_trips(Placement{Free{t}});
}

TEST(Transform, NumbersThatAreNotNumbersAreWrittenAsNull) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Transform t;
    t.scale = {nan, 1};
    t.skew = nan;
    t.bounds = Bounds{BoundsKind::fit, {1, 1}, {0, 0}, false, {1, nan}};
    EXPECT_EQ(json::to_compact(t).value(),
              R"({"pos":[0.0,0.0],"anchor":[0.0,0.0],"scale":[null,1.0],"rotation":0.0,)"
              R"("skew":null,"bounds":{"kind":"fit","size":[1.0,1.0],"align":[0.0,0.0],)"
              R"("crop_to_bounds":false,"stretch":[1.0,null]}})");
    EXPECT_EQ(json::to_compact(BoundsKind::scale_to_width).value(), R"("scale_to_width")");
    EXPECT_EQ(json::to_document(BoundsKind::max_only).value(), json::Value("max_only"));
}

}  // namespace
}  // namespace tandra
