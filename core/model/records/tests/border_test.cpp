// The colour record, a layer's border with its enumerations and omission rules, and the look
// that holds the border.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "json/record.h"
#include "json/testing/record_test_support.h"
#include "json/value.h"
#include "json/write.h"
#include "model/records/layers/border.h"
#include "model/records/layers/look.h"
#include "model/records/values/rgba.h"

namespace tandra {
namespace {

using json::testing::text_outcome;
using json::testing::value_outcome;

using json::testing::Case;

using json::testing::without_position;

using json::testing::expect_cases;

constexpr std::string_view red = R"({"r":1.0,"g":0.0,"b":0.0,"a":1.0})";
// What a border of width 4 in red writes when every other member holds its default.
const std::string plain_border = R"({"width":4.0,"colors":[)" + std::string(red) +
                                 R"(],"angle":0.0,"glow":0.0,"motion":"still","period_ms":2000)";

std::string border_with(std::string_view members) {
    return R"({"width": 4, "colors": [{"r": 1, "g": 0, "b": 0, "a": 1}])" + std::string(members) +
           "}";
}
std::string written_with(std::string_view members) {
    return "ok " + plain_border + std::string(members) + "}";
}

TEST(Rgba, ReadsByNameOrPositionAndKeepsAnyFiniteNumber) {
    expect_cases<Rgba>({
        {R"({"r": 1, "g": 0.5, "b": 0, "a": 1})", R"(ok {"r":1.0,"g":0.5,"b":0.0,"a":1.0})", ""},
        {"[1, 0.5, 0, 1]", R"(ok {"r":1.0,"g":0.5,"b":0.0,"a":1.0})", ""},
        {R"({"r": 2, "g": -1, "b": 0, "a": 1})", R"(ok {"r":2.0,"g":-1.0,"b":0.0,"a":1.0})", ""},
        {R"({"red": 1, "R": 1, "r": 0, "g": 0, "b": 0, "a": 0})",
         R"(ok {"r":0.0,"g":0.0,"b":0.0,"a":0.0})", ""},
        {"[1, 0, 0]", "invalid length 3, expected struct Rgba with 4 elements at line 1 column 9",
         ""},
        {"[1, 0, 0, 1, 0]", "trailing characters at line 1 column 14",
         "invalid length 5, expected fewer elements in array"},
        {R"({"r": 1, "g": 0, "b": 0})", "missing field `a` at line 1 column 24", ""},
        {R"({"a": 1})", "missing field `r` at line 1 column 8", ""},
        {R"({"r": null, "g": 0, "b": 0, "a": 1})",
         "invalid type: null, expected f32 at line 1 column 10", ""},
        // Beyond the 32-bit range there is no colour component to keep.
        {R"({"r": 1e39, "g": 0, "b": 0, "a": 1})",
         "invalid value: floating point `1e39`, expected f32 at line 1 column 10", ""},
        {"7", "invalid type: integer `7`, expected struct Rgba at line 1 column 1", ""},
    });
}

TEST(Border, WidthAndColorsAloneReadAsAFlatStillOutsideBorder) {
    auto border = json::read_text<Border>(border_with(""));
    ASSERT_TRUE(border) << border.error().text();
    EXPECT_EQ(border->style, BorderStyle::flat);
    EXPECT_EQ(border->motion, BorderMotion::still);
    EXPECT_EQ(border->align, BorderAlign::outside);
    EXPECT_EQ(border->period_ms, 2000u);
    EXPECT_EQ(border->core, 0.7);
    EXPECT_EQ(border->thickness, 3.0);
    EXPECT_FALSE(border->audio);
    EXPECT_FALSE(border->flicker_on);
    EXPECT_EQ(border->idle_flicker, IdleFlicker::off);
    EXPECT_EQ(json::to_compact(*border).value(), plain_border + "}");
}

TEST(Border, RequiredMembersAndArrayForm) {
    const std::string short_array = "expected struct Border with 16 elements";
    expect_cases<Border>({
        {R"({"width": 4, "colors": []})",
         R"(ok {"width":4.0,"colors":[],"angle":0.0,"glow":0.0,"motion":"still","period_ms":2000})",
         ""},
        {R"({"width": 4})", "missing field `colors` at line 1 column 12", ""},
        {R"({"colors": []})", "missing field `width` at line 1 column 14", ""},
        {"[]", "invalid length 0, " + short_array + " at line 1 column 2", ""},
        {"[4]", "invalid length 1, " + short_array + " at line 1 column 3", ""},
        {"[4, []]",
         R"(ok {"width":4.0,"colors":[],"angle":0.0,"glow":0.0,"motion":"still","period_ms":2000})",
         ""},
        {R"([4, [], 0, 0, "move", 100, "inside"])",
         R"(ok {"width":4.0,"colors":[],"angle":0.0,"glow":0.0,"motion":"move","period_ms":100,)"
         R"("align":"inside"})",
         ""},
        {R"([4, [], 0, 0, "still", 2000, "outside", null, 0, null, "flat", 0.7, 3, false, false,)"
         R"( "off", 1])",
         "trailing characters at line 1 column 93",
         "invalid length 17, expected fewer elements in array"},
        {R"({"width": 4, "colors": {}})",
         "invalid type: map, expected a sequence at line 1 column 23", ""},
        {R"("border")",
         R"(invalid type: string "border", expected struct Border at line 1 column 8)", ""},
    });
}

TEST(Border, OnlyAudioAndAmbientFromTakeNull) {
    expect_cases<Border>({
        {border_with(R"(, "audio": null, "ambient_from": null)"), written_with(""), ""},
        {border_with(R"(, "audio": {})"),
         written_with(R"(,"audio":{"follow":"program","amount":24.0,"max":64.0,"attack_ms":60,)"
                      R"("release_ms":400,"floor":1.0,"threshold_db":-50.0})"),
         ""},
        {R"({"width": null, "colors": []})", "invalid type: null, expected f64 at line 1 column 14",
         ""},
        {border_with(R"(, "twin": null)"),
         "invalid type: null, expected a boolean at line 1 column 71", ""},
        {border_with(R"(, "core": null)"), "invalid type: null, expected f64 at line 1 column 71",
         ""},
        {border_with(R"(, "motion": null)"),
         "invalid type: null, expected variant identifier at line 1 column 73",
         "invalid type: null, expected string or map"},
        {border_with(R"(, "ambient_from": "x")"),
         "UUID parsing failed: invalid character: found `x` at 1 at line 1 column 78", ""},
    });
}

TEST(Border, EnumerationsTakeTheirWordOrOneMemberObject) {
    expect_cases<Border>({
        {border_with(R"(, "style": "tube")"), written_with(R"(,"style":"tube")"), ""},
        {border_with(R"(, "style": {"tube": null})"), written_with(R"(,"style":"tube")"), ""},
        {border_with(R"(, "style": { "tube" : null })"), written_with(R"(,"style":"tube")"), ""},
        {border_with(R"(, "style": "Tube")"),
         "unknown variant `Tube`, expected `flat` or `tube` at line 1 column 74", ""},
        {border_with(R"(, "style": {"tube": 1})"),
         "invalid type: integer `1`, expected unit at line 1 column 78", ""},
        {border_with(R"(, "style": {"tube": null, "flat": null})"),
         "expected value at line 1 column 82",
         "invalid value: map, expected map with a single key"},
        {border_with(R"(, "style": {})"), "expected value at line 1 column 70",
         "invalid value: map, expected map with a single key"},
        {border_with(R"(, "style": {"tube" null})"), "expected `:` at line 1 column 77",
         "parse: expected `:` at line 1 column 77"},
        {border_with(R"(, "style": {1: null})"), "key must be a string at line 1 column 70",
         "parse: key must be a string at line 1 column 70"},
        {border_with(R"(, "motion": "Move")"),
         "unknown variant `Move`, expected one of `still`, `pulse`, `move` at line 1 column 75",
         ""},
        {border_with(R"(, "idle_flicker": 2)"),
         "invalid type: integer `2`, expected variant identifier at line 1 column 76",
         "invalid type: integer `2`, expected string or map"},
        {border_with(R"(, "idle_flicker": "lively", "align": "center", "motion": "pulse")"),
         "ok " + plain_border.substr(0, plain_border.find("still")) +
             R"(pulse","period_ms":2000,"align":"center","idle_flicker":"lively"})",
         ""},
    });
}

TEST(Border, WriterLeavesOutExactlyTheMembersAtTheirDefaults) {
    Border border;
    border.width = 6;
    border.colors = {Rgba{1, 0, 0, 1}};
    border.thickness = 3.5;
    EXPECT_EQ(json::to_compact(border).value(),
              R"({"width":6.0,"colors":[)" + std::string(red) +
                  R"(],"angle":0.0,"glow":0.0,"motion":"still","period_ms":2000,"thickness":3.5})");

    border.core = 0.5;
    border.ambient = -0.0;  // equal to 0.0, so left out
    border.twin = true;
    EXPECT_EQ(json::to_compact(border).value(),
              R"({"width":6.0,"colors":[)" + std::string(red) +
                  R"(],"angle":0.0,"glow":0.0,"motion":"still","period_ms":2000,"core":0.5,)"
                  R"("thickness":3.5,"twin":true})");

    // A NaN compares unequal to every default, so it is written, as null.
    border = Border{};
    border.core = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(json::to_compact(border).value(),
              R"({"width":0.0,"colors":[],"angle":0.0,"glow":0.0,"motion":"still",)"
              R"("period_ms":2000,"core":null})");
}

TEST(Border, EveryMemberSetIsWrittenInDeclarationOrderAndRoundTrips) {
    const Uuid layer = *parse_uuid("0190f3a1-7c2e-7d4b-8a6f-1b2c3d4e5f60");
    BorderAudio audio;
    audio.follow = FollowSource{layer};
    const Border border{.width = 2.5,
                        .colors = {Rgba{1, 0, 0, 1}, Rgba{0, 0, 1, 0.5f}},
                        .angle = 45,
                        .glow = 8,
                        .motion = BorderMotion::move,
                        .period_ms = 1500,
                        .align = BorderAlign::center,
                        .audio = audio,
                        .ambient = 0.25,
                        .ambient_from = layer,
                        .style = BorderStyle::tube,
                        .core = 0.9,
                        .thickness = 2,
                        .twin = true,
                        .flicker_on = true,
                        .idle_flicker = IdleFlicker::rare};
    EXPECT_EQ(json::to_compact(border).value(),
              R"({"width":2.5,"colors":[{"r":1.0,"g":0.0,"b":0.0,"a":1.0},)"
              R"({"r":0.0,"g":0.0,"b":1.0,"a":0.5}],"angle":45.0,"glow":8.0,"motion":"move",)"
              R"("period_ms":1500,"align":"center","audio":{"follow":{"source":)"
              R"("0190f3a1-7c2e-7d4b-8a6f-1b2c3d4e5f60"},"amount":24.0,"max":64.0,)"
              R"("attack_ms":60,"release_ms":400,"floor":1.0,"threshold_db":-50.0},)"
              R"("ambient":0.25,"ambient_from":"0190f3a1-7c2e-7d4b-8a6f-1b2c3d4e5f60",)"
              R"("style":"tube","core":0.9,"thickness":2.0,"twin":true,"flicker_on":true,)"
              R"("idle_flicker":"rare"})");
    json::testing::expect_round_trips(border);
    json::testing::expect_round_trips(Border{});
}

TEST(Border, ThirtyTwoBitComponentIsWidenedOnlyInTheDocument) {
    Border border;
    border.colors = {Rgba{0.1f, 0, 0, 1}};
    EXPECT_NE(json::to_compact(border).value().find(R"({"r":0.1,)"), std::string::npos);
    const std::string printed = json::to_pretty_text(json::to_document(border).value());
    EXPECT_NE(printed.find(R"("r": 0.10000000149011612)"), std::string::npos) << printed;
}

TEST(Border, DocumentNumbersThatAreNotFiniteAreRefused) {
    json::Object color{{"r", json::Value(std::numeric_limits<double>::infinity())},
                       {"g", json::Value(0.0)},
                       {"b", json::Value(0.0)},
                       {"a", json::Value(1.0)}};
    json::Object border{{"width", json::Value(1.0)},
                        {"colors", json::Value(json::Array{json::Value(std::move(color))})}};
    auto read = json::read_value<Border>(json::Value(border));
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().text(), "invalid value: floating point `inf`, expected f32");

    border["colors"] = json::Value(json::Array{});
    border["glow"] = json::Value(std::numeric_limits<double>::quiet_NaN());
    read = json::read_value<Border>(json::Value(border));
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().text(), "invalid value: floating point `NaN`, expected f64");
}

TEST(Look, NothingIsRequiredAndRadiiAreExactlyFourNumbers) {
    const std::string rounded = R"(ok {"shape":"rounded","radius":0.0})";
    expect_cases<Look>({
        {"{}", rounded, ""},
        {"[]", rounded, ""},
        {R"({"radii": null, "border": null})", rounded, ""},
        {R"({"radius": 12})", R"(ok {"shape":"rounded","radius":12.0})", ""},
        {R"({"shape": "pill", "radius": 12})", R"(ok {"shape":"pill","radius":12.0})", ""},
        {R"({"radii": [1, 2, 3, 4]})",
         R"(ok {"shape":"rounded","radius":0.0,"radii":[1.0,2.0,3.0,4.0]})", ""},
        {R"({"radii": [4, 4, 4]})",
         "invalid length 3, expected an array of length 4 at line 1 column 19", ""},
        {R"({"radii": [1, 2, 3, 4, 5]})", "trailing characters at line 1 column 24",
         "invalid length 5, expected fewer elements in array"},
        {R"({"radii": [1, true, 3, 4]})",
         "invalid type: boolean `true`, expected f64 at line 1 column 18", ""},
        {R"({"radii": "4"})",
         R"(invalid type: string "4", expected an array of length 4 at line 1 column 13)", ""},
        {R"({"shape": null})",
         "invalid type: null, expected variant identifier at line 1 column 14",
         "invalid type: null, expected string or map"},
        {R"({"radius": null})", "invalid type: null, expected f64 at line 1 column 15", ""},
        {R"({"shape": "Circle"})",
         "unknown variant `Circle`, expected one of `rounded`, `circle`, `pill` at line 1 column "
         "18",
         ""},
        {R"(["circle", 8, null, {"width": 2, "colors": []}])",
         R"(ok {"shape":"circle","radius":8.0,"border":{"width":2.0,"colors":[],"angle":0.0,)"
         R"("glow":0.0,"motion":"still","period_ms":2000}})",
         ""},
        {R"({"border": []})",
         "invalid length 0, expected struct Border with 16 elements at line 1 column 13", ""},
        {"true", "invalid type: boolean `true`, expected struct Look at line 1 column 4", ""},
    });
}

TEST(Look, RoundTripsWithRadiiAndBorder) {
    Look look;
    look.shape = Shape::circle;
    look.radius = 12;
    look.radii = CornerRadii{1, 2, 3, 4.5};
    look.border = Border{};
    look.border->style = BorderStyle::tube;
    json::testing::expect_round_trips(look);
    json::testing::expect_round_trips(Look{});
}

}  // namespace
}  // namespace tandra
