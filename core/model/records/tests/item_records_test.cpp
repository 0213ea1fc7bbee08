// The records a scene item holds beside its placement: saved framings, the running move, clips,
// and the running fades of filter properties. Read from a collection document, written with the
// optional members left out when they hold nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "json/record.h"
#include "json/testing/record_test_support.h"
#include "json/text_reader.h"
#include "model/records/layers/clip.h"
#include "model/records/sources/fade.h"
#include "model/records/layers/framing.h"
#include "model/records/layers/item_motion.h"

namespace tandra {
namespace {

using Case = json::testing::ValueCase;

const std::string framing_id = "0190f3a2-7c1e-7abc-8def-0123456789ab";
const std::string full = R"({"kind": "full_canvas"})";
const std::string crop = "[1, 2, 3, 4]";
const std::string easing = R"({"curve": "sine", "mode": "out"})";

const std::string full_written = R"({"kind":"full_canvas"})";
const std::string crop_written = R"({"left":1,"top":2,"right":3,"bottom":4})";
const std::string easing_written = R"({"curve":"sine","mode":"out"})";

std::string framing_written(std::string_view name, std::string_view opacity) {
    return R"(ok {"id":")" + framing_id + R"(","name":")" + std::string(name) +
           R"(","placement":)" + full_written + R"(,"crop":)" + crop_written +
           std::string(opacity) + R"(,"duration_ms":300,"easing":)" + easing_written + "}";
}

TEST(Framing, OpacityIsTheOneMemberThatMayBeMissing) {
    const std::string object = R"({"id": ")" + framing_id + R"(", "name": "Wide", "placement": )" +
                               full + R"(, "crop": )" + crop +
                               R"(, "duration_ms": 300, "easing": )" + easing;
    const std::string array_head = R"([")" + framing_id + R"(", "Wide", )" + full + ", " + crop;
    const Case cases[] = {
        {object + "}", framing_written("Wide", "")},
        {object + R"(, "opacity": null})", framing_written("Wide", "")},
        {object + R"(, "opacity": 0.5})", framing_written("Wide", R"(,"opacity":0.5)")},
        {object + R"(, "name": ""})", framing_written("", "")},
        {array_head + ", 1, 300, " + easing + "]", framing_written("Wide", R"(,"opacity":1.0)")},
        {array_head + ", null, 300, " + easing + "]", framing_written("Wide", "")},
        // Position 4 may be left off; the duration at position 5 may not.
        {array_head + "]", "invalid length 5, expected struct Framing with 7 elements"},
        {"[]", "invalid length 0, expected struct Framing with 7 elements"},
        {array_head + ", 1, 300, " + easing + ", 0]",
         "invalid length 8, expected fewer elements in array",
         "invalid length 8, expected 7 elements in sequence"},
        {object + R"(, "opacity": "full"})", R"(invalid type: string "full", expected f64)"},
        {object + R"(, "id": "frame-1"})",
         "UUID parsing failed: invalid character: found `r` "
         "at 2"},
        {R"({"name": "Wide"})", "missing field `id`"},
        {"0", "invalid type: integer `0`, expected struct Framing"},
    };
    json::testing::expect_value_cases<Framing>(cases, json::testing::TextCheck::none);
}

TEST(Framing, ListReadsEachFramingInTurnAndStopsAtTheFirstFault) {
    const std::string one = R"({"id": ")" + framing_id + R"(", "name": "A", "placement": )" + full +
                            R"(, "crop": )" + crop + R"(, "duration_ms": 0, "easing": )" + easing +
                            "}";
    auto two = json::read_value<std::vector<Framing>>(
        json::parse_json_value("[" + one + ", " + one + "]").value());
    ASSERT_TRUE(two) << two.error().text();
    EXPECT_EQ(two->size(), 2u);
    EXPECT_EQ(json::testing::value_outcome<std::vector<Framing>>("[" + one + R"(, {"id": 1}])"),
              "invalid type: integer `1`, expected a formatted UUID string");
    EXPECT_EQ(json::testing::value_outcome<std::vector<Framing>>(one),
              "invalid type: map, expected a sequence");
}

TEST(Motion, FormerOpacityIsTheOneMemberThatMayBeMissing) {
    const std::string tail = R"(, "started_ms": -1, "duration_ms": 250, "easing": )" + easing + "}";
    const std::string written_tail =
        R"(,"started_ms":-1,"duration_ms":250,"easing":)" + easing_written + "}";
    const std::string head = R"({"from_placement": )" + full + R"(, "from_crop": )" + crop;
    const std::string written_head =
        R"(ok {"from_placement":)" + full_written + R"(,"from_crop":)" + crop_written;
    const Case cases[] = {
        {head + tail, written_head + written_tail},
        {head + R"(, "from_opacity": null)" + tail, written_head + written_tail},
        {head + R"(, "from_opacity": 0)" + tail,
         written_head + R"(,"from_opacity":0.0)" + written_tail},
        {"[" + full + ", " + crop + ", null, 7, 250, " + easing + "]",
         written_head + R"(,"started_ms":7,"duration_ms":250,"easing":)" + easing_written + "}"},
        // Positions do not move up: the start time stands where the opacity belongs.
        {"[" + full + ", " + crop + ", 7, 250, " + easing + "]", "invalid type: map, expected u32"},
        {"[" + full + ", " + crop + "]",
         "invalid length 3, expected struct Motion with 6 elements"},
        {head + R"(, "started_ms": 1.5, "duration_ms": 250, "easing": )" + easing + "}",
         "invalid type: floating point `1.5`, expected i64"},
        {head + R"(, "started_ms": 0, "duration_ms": -250, "easing": )" + easing + "}",
         "invalid value: integer `-250`, expected u32"},
        {head + R"(, "started_ms": 0, "easing": )" + easing + "}", "missing field `duration_ms`"},
        {"true", "invalid type: boolean `true`, expected struct Motion"},
    };
    json::testing::expect_value_cases<Motion>(cases, json::testing::TextCheck::none);
}

TEST(Fade, AllFourMembersAreRequiredAndWritten) {
    const std::string written =
        R"(ok {"from":0.25,"started_ms":-9223372036854775808,"duration_ms":4294967295,)"
        R"("easing":)" +
        easing_written + "}";
    const Case cases[] = {
        {R"({"from": 0.25, "started_ms": -9223372036854775808, "duration_ms": 4294967295, )"
         R"("easing": )" +
             easing + "}",
         written},
        {"[0.25, -9223372036854775808, 4294967295, " + easing + "]", written},
        {R"({"from": 1, "started_ms": 0, "duration_ms": 1})", "missing field `easing`"},
        {"[1, 0, 1]", "invalid length 3, expected struct Fade with 4 elements"},
        {R"({"from": null, "started_ms": 0, "duration_ms": 1, "easing": )" + easing + "}",
         "invalid type: null, expected f64"},
        {R"({"from": 1, "started_ms": 9223372036854775808, "duration_ms": 1, "easing": )" + easing +
             "}",
         "invalid value: integer `9223372036854775808`, expected i64"},
        {"[]", "invalid length 0, expected struct Fade with 4 elements"},
    };
    json::testing::expect_value_cases<Fade>(cases, json::testing::TextCheck::none);
}

TEST(Clip, WritesOnlyWhatDiffersFromClippingNothing) {
    const Case cases[] = {
        {"{}", "ok {}"},
        {"[]", "ok {}"},
        {R"({"to_below": true, "keep_inside": 0})", R"(ok {"to_below":true})"},
        {R"({"to_below": false, "keep_inside": 8})", R"(ok {"keep_inside":8.0})"},
        {"[true, -2.5]", R"(ok {"to_below":true,"keep_inside":-2.5})"},
        {"[true, 1, 2]", "invalid length 3, expected fewer elements in array",
         "invalid length 3, expected 2 elements in sequence"},
        {R"({"to_below": null})", "invalid type: null, expected a boolean"},
        {R"({"keep_inside": null})", "invalid type: null, expected f64"},
        {R"({"to_below": 1})", "invalid type: integer `1`, expected a boolean"},
        {R"("clip")", R"(invalid type: string "clip", expected struct Clip)"},
    };
    json::testing::expect_value_cases<Clip>(cases, json::testing::TextCheck::none);

    EXPECT_TRUE(clips_nothing(Clip{}));
    EXPECT_TRUE(clips_nothing(Clip{false, -0.0}));
    EXPECT_FALSE(clips_nothing(Clip{true, 0}));
    // Not a number counts as set, and is written (as null).
    const Clip nan_inset{false, std::numeric_limits<double>::quiet_NaN()};
    EXPECT_FALSE(clips_nothing(nan_inset));
    EXPECT_EQ(json::to_compact(nan_inset).value(), R"({"keep_inside":null})");
}

TEST(ItemRecords, ReadBackEqualFromTheirCompactAndDocumentForms) {
    Transform t;
    t.pos = {12.5, -3};
    t.bounds = Bounds{BoundsKind::fill, {640, 360}, {0.5, 0}, true, {2, 1}};
    t.three_d = Turn3d{10, 0, 0, 30, 1};
    const Framing framing{*parse_uuid(framing_id),
                          "Close-up",
                          Free{t},
                          {0, 10, 20, 30},
                          0.75,
                          400,
                          Easing{Curve::back, EaseMode::in_out}};
    json::testing::expect_round_trips(framing);
    json::testing::expect_round_trips(
        Framing{*parse_uuid(framing_id), "", FullCanvas{}, {}, {}, 0, {}});
    json::testing::expect_round_trips(
        Motion{Free{t}, {1, 1, 1, 1}, std::nullopt, -5, 100, {Curve::bounce, EaseMode::out}});
    json::testing::expect_round_trips(Motion{FullCanvas{}, {}, 0.0, 0, 0, {}});
    json::testing::expect_round_trips(
        Fade{-1.5, 1700000000000, 2000, {Curve::circular, EaseMode::in}});
    json::testing::expect_round_trips(Clip{true, 4});
    EXPECT_EQ(json::testing::document_text(framing.easing), R"({"curve":"back","mode":"in_out"})");
    EXPECT_EQ(json::testing::document_text(Fade{}),
              R"({"duration_ms":0,"easing":{"curve":"linear","mode":"in"},"from":0.0,)"
              R"("started_ms":0})");
}

}  // namespace
}  // namespace tandra
