// The neon sign's records: palettes with their "#rrggbb" colour texts, and the runs and bursts a
// sign keeps in its source's properties.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "json/record.h"
#include "json/testing/record_test_support.h"
#include "model/records/sources/neon_records.h"

namespace tandra {
namespace {

using json::testing::text_outcome;
using json::testing::value_outcome;

// Inside a test body `Run` names the fixture's own member function.
using NeonRun = Run;

constexpr std::string_view palette_id = "0190f3a1-7c2e-7d4b-8a6f-1b2c3d4e5f60";

using json::testing::Case;

using json::testing::without_position;

using json::testing::expect_cases;

std::string palette(std::string_view colors) {
    return R"({"id": ")" + std::string(palette_id) + R"(", "name": "Sunset", "colors": )" +
           std::string(colors) + "}";
}
std::string written_palette(std::string_view colors) {
    return R"(ok {"id":")" + std::string(palette_id) + R"(","name":"Sunset","colors":)" +
           std::string(colors) + "}";
}

TEST(PaletteColor, TextIsTrimmedUnprefixedAndReadInEitherCase) {
    const ColorTriple orange{1.0f, 165.0f / 255.0f, 0.0f};
    EXPECT_EQ(parse_hex_color(" \u3000##FFA500\t"), orange);
    EXPECT_EQ(parse_hex_color("FFA500"), orange);
    EXPECT_EQ(parse_hex_color("#ffa500"), orange);
    // The last is six characters, but a full-width letter is no hexadecimal digit.
    for (std::string_view bad :
         {"#fff", "#ffa5000", "#ffa50g", "", "#", "# ffa500", "#ffa5 00", "#\uff46fa500"}) {
        EXPECT_EQ(parse_hex_color(bad), std::nullopt) << bad;
    }
}

TEST(PaletteColor, WritingClampsAndRoundsHalvesAwayFromZero) {
    EXPECT_EQ(color_to_hex({1.0f, 165.0f / 255.0f, 0.0f}), "#ffa500");
    EXPECT_EQ(color_to_hex({0.5f, 1.5f, -1.0f}), "#80ff00");  // 127.5 rounds up
    EXPECT_EQ(color_to_hex({std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(), 0.1f}),
              "#00ff1a");
}

TEST(PaletteColor, EveryStepReadsBackToTheSameText) {
    for (int step = 0; step < 256; ++step) {
        std::string text = "#000000";
        const char* hex = "0123456789abcdef";
        text[3] = hex[step >> 4];
        text[4] = hex[step & 15];
        auto color = parse_hex_color(text);
        ASSERT_TRUE(color) << text;
        EXPECT_EQ((*color)[1], static_cast<float>(step) / 255.0f);
        EXPECT_EQ(color_to_hex(*color), text);
    }
}

TEST(NeonPalette, ColorsAreTextsCheckedInOrder) {
    expect_cases<NeonPalette>({
        {palette(R"([" ##FFA500 ", "39ff6a"])"), written_palette(R"(["#ffa500","#39ff6a"])"), ""},
        {palette("[]"), written_palette("[]"), ""},
        {palette(R"(["#fff"])"), "#fff isn't a color (#rrggbb) at line 1 column 83", ""},
        {palette(R"(["#ffa5000"])"), "#ffa5000 isn't a color (#rrggbb) at line 1 column 87", ""},
        {palette(R"(["#ffa50g"])"), "#ffa50g isn't a color (#rrggbb) at line 1 column 86", ""},
        // The message keeps the text as given; the first bad colour in the list is named.
        {palette(R"(["#ffa500", " #zz ", "#1"])"),
         " #zz  isn't a color (#rrggbb) at line 1 column 101", ""},
        // Every element is read as a text before any is converted.
        {palette(R"(["#zz", 1])"),
         "invalid type: integer `1`, expected a string at line 1 column 84", ""},
        {palette(R"("#ffa500")"),
         R"(invalid type: string "#ffa500", expected a sequence at line 1 column 84)", ""},
    });
}

TEST(NeonPalette, EveryMemberIsRequired) {
    const std::string id = "\"" + std::string(palette_id) + "\"";
    expect_cases<NeonPalette>({
        {R"({"id": )" + id + R"(, "name": "Sunset"})", "missing field `colors` at line 1 column 64",
         ""},
        {R"({"colors": [], "name": "x"})", "missing field `id` at line 1 column 27", ""},
        {"[" + id + R"(, "Sunset"])",
         "invalid length 2, expected struct NeonPalette with 3 elements at line 1 column 50", ""},
        {"[" + id + R"(, "", ["#000000"]])",
         R"(ok {"id":")" + std::string(palette_id) + R"(","name":"","colors":["#000000"]})", ""},
        {R"({"id": "nope", "name": "", "colors": []})",
         "UUID parsing failed: invalid character: found `n` at 1 at line 1 column 13", ""},
        {"null", "invalid type: null, expected struct NeonPalette at line 1 column 4", ""},
    });
}

TEST(NeonPalette, RoundTripsWithItsColoursQuantised) {
    NeonPalette p{*parse_uuid(palette_id), " Sunset ", {{1.0f, 165.0f / 255.0f, 0.0f}}};
    json::testing::expect_round_trips(p);
    // A colour between two steps is written as the nearest step.
    p.colors = {{0.5f, 0.0f, 1.0f}};
    auto back = json::read_text<NeonPalette>(json::to_compact(p).value());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->colors.front()[0], 128.0f / 255.0f);
}

TEST(NeonRun, ReadsRequiredMembersAndWritesFromLitOnlyWhenTrue) {
    expect_cases<NeonRun>({
        {R"(["ignite", 1718000000000, 800])",
         R"(ok {"op":"ignite","at_ms":1718000000000,"ms":800})", ""},
        {R"({"op": "power_down", "at_ms": -5, "ms": 0, "from_lit": true})",
         R"(ok {"op":"power_down","at_ms":-5,"ms":0,"from_lit":true})", ""},
        {R"({"op": {"ignite": null}, "at_ms": 0, "ms": 1, "from_lit": false})",
         R"(ok {"op":"ignite","at_ms":0,"ms":1})", ""},
        {R"({"op": "ignite", "at_ms": 0})", "missing field `ms` at line 1 column 28", ""},
        {R"({"ms": 1})", "missing field `op` at line 1 column 9", ""},
        {R"({"op": "Ignite", "at_ms": 0, "ms": 1})",
         "unknown variant `Ignite`, expected `ignite` or `power_down` at line 1 column 15", ""},
        {R"({"op": "ignite", "at_ms": 0, "ms": -1})",
         "invalid value: integer `-1`, expected u32 at line 1 column 37", ""},
        {R"({"op": "ignite", "at_ms": 1.0, "ms": 1})",
         "invalid type: floating point `1.0`, expected i64 at line 1 column 29", ""},
        {R"({"op": "ignite", "at_ms": 0, "ms": 1, "from_lit": null})",
         "invalid type: null, expected a boolean at line 1 column 54", ""},
        {R"(["ignite", 0])",
         "invalid length 2, expected struct Run with 4 elements at line 1 "
         "column 13",
         ""},
        {R"(["ignite", 0, 1, true, 5])", "trailing characters at line 1 column 24",
         "invalid length 5, expected fewer elements in array"},
        {"3", "invalid type: integer `3`, expected struct Run at line 1 column 1", ""},
    });
}

TEST(NeonBurst, ColourIsAnOptionalTripleOfFiniteNumbers) {
    expect_cases<Burst>({
        {"[1718000000000, 600, 3]", R"(ok {"at_ms":1718000000000,"ms":600,"parts":3})", ""},
        {"[1718000000000, 600, 3, null]", R"(ok {"at_ms":1718000000000,"ms":600,"parts":3})", ""},
        {R"({"at_ms": 0, "ms": 600, "parts": 3, "color": [1, 0.5, 0]})",
         R"(ok {"at_ms":0,"ms":600,"parts":3,"color":[1.0,0.5,0.0]})", ""},
        {R"({"at_ms": 0, "ms": 600, "parts": 3, "color": [1, 0]})",
         "invalid length 2, expected an array of length 3 at line 1 column 51", ""},
        {R"({"at_ms": 0, "ms": 600, "parts": 3, "color": [1, 0, 0, 0]})",
         "trailing characters at line 1 column 56",
         "invalid length 4, expected fewer elements in array"},
        {R"({"at_ms": 0, "ms": 600, "parts": 3, "color": {"r": 1, "g": 0, "b": 0}})",
         "invalid type: map, expected an array of length 3 at line 1 column 45", ""},
        {R"({"at_ms": 0, "ms": 600, "parts": 3, "color": [1, "0", 0]})",
         R"(invalid type: string "0", expected f32 at line 1 column 52)", ""},
        {R"({"at_ms": 0, "ms": 600, "parts": 3, "color": [1e39, 0, 0]})",
         "invalid value: floating point `1e39`, expected f32 at line 1 column 50", ""},
        {R"({"at_ms": 0, "ms": 600})", "missing field `parts` at line 1 column 23", ""},
        {"[0, 600]", "invalid length 2, expected struct Burst with 4 elements at line 1 column 8",
         ""},
    });
}

TEST(NeonLists, RunsAndBurstsAreArraysOfRecords) {
    EXPECT_EQ(value_outcome<std::vector<NeonRun>>(R"({"op": "ignite"})"),
              "invalid type: map, expected a sequence");
    EXPECT_EQ(value_outcome<std::vector<Burst>>(R"([[0, 600, 3], {"at_ms": 1, "ms": 600}])"),
              "missing field `parts`");
    EXPECT_EQ(
        value_outcome<std::vector<NeonRun>>(R"([["ignite", 1, 2], ["power_down", 3, 4, true]])"),
        R"(ok [{"op":"ignite","at_ms":1,"ms":2},)"
        R"({"op":"power_down","at_ms":3,"ms":4,"from_lit":true}])");
}

TEST(NeonLists, RoundTrip) {
    const std::vector<NeonRun> runs = {
        {NeonOp::ignite, std::numeric_limits<int64_t>::min(), 800, true},
        {NeonOp::power_down, 1718000000000, 0, false}};
    json::testing::expect_round_trips(runs);
    const std::vector<Burst> bursts = {{1718000000000, 600, 3, std::nullopt},
                                       {0, 10000, 1, ColorTriple{0.1f, 1.0f, 0.25f}}};
    json::testing::expect_round_trips(bursts);
}

}  // namespace
}  // namespace tandra
