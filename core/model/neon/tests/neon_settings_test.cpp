// The neon sign settings view: defaults, reading by kind, clamps, which sources wear the look, and
// the seed of a sign's random streams.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>

#include "model/neon/neon_settings.h"

namespace tandra {
namespace {

PropertyBag bag_of(std::initializer_list<std::pair<const std::string, Value>> values) {
    PropertyBag bag;
    bag.values = PropertyMap(values);
    return bag;
}

Value text(std::string t) {
    return Value(PropertyText{std::move(t)});
}
Value word(std::string t) {
    return Value(PropertyEnum{std::move(t)});
}

const Uuid user_palette = *parse_uuid_opt("0190f3a1-7c2e-7d4b-8a6f-1b2c3d4e5f60");

TEST(NeonSettings, EmptyBagGivesTheDefaults) {
    const NeonSettings s = read_neon_settings({});
    EXPECT_EQ(s, NeonSettings{});
    EXPECT_EQ(s.seed, std::nullopt);
    EXPECT_EQ(s.glow, 0.8);
    EXPECT_EQ(s.glow_size, 28);
    EXPECT_EQ(s.core, 0.7);
    EXPECT_EQ(s.unlit, 0.12);
    EXPECT_EQ(s.flicker, 0.35);
    EXPECT_EQ(s.stutter, 0.25);
    EXPECT_EQ(s.threshold, 0.35);
    EXPECT_EQ(s.light_ups, 0.4);
    EXPECT_EQ(s.cycle_s, 24);
    EXPECT_EQ(s.ignite_ms, 1600u);
    EXPECT_EQ(s.power_down_ms, 2400u);
    EXPECT_EQ(color_to_hex(s.color), "#39ff6a");
    EXPECT_EQ(color_to_hex(s.accent), "#ff3fb4");
    EXPECT_EQ(s.color, parse_hex_color("#39ff6a"));
    EXPECT_EQ(s.accent, parse_hex_color("#ff3fb4"));
    EXPECT_FALSE(s.random_order);
    EXPECT_FALSE(s.whole);
    EXPECT_EQ(s.palette, PaletteRef(BuiltinPalette::spectrum));
    EXPECT_FALSE(s.holiday_auto);
    EXPECT_EQ(s.accents, std::nullopt);
    EXPECT_EQ(s.holiday, Holiday::christmas);
    EXPECT_EQ(s.colors, ColorMode::own);
}

TEST(NeonSettings, NumbersAreReadByKindAndClampedIntoRange) {
    struct Case {
        std::string key;
        Value value;
        std::function<double(const NeonSettings&)> field;
        double expected;
    };
    const auto glow = [](const NeonSettings& s) { return s.glow; };
    const auto glow_size = [](const NeonSettings& s) { return s.glow_size; };
    const auto unlit = [](const NeonSettings& s) { return s.unlit; };
    const auto threshold = [](const NeonSettings& s) { return s.threshold; };
    const auto cycle = [](const NeonSettings& s) { return s.cycle_s; };
    const auto flicker = [](const NeonSettings& s) { return s.flicker; };
    const auto ignite = [](const NeonSettings& s) { return double(s.ignite_ms); };
    const auto power_down = [](const NeonSettings& s) { return double(s.power_down_ms); };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Case> cases = {
        {"neon_glow", Value(7.0), glow, 1},
        {"neon_glow", Value(int64_t{0}), glow, 0},
        {"neon_glow", Value(nan), glow, 0.8},
        {"neon_glow", Value(-inf), glow, 0.8},
        {"neon_glow", text("0.5"), glow, 0.8},
        {"neon_glow_size", Value(1.0), glow_size, 2},
        {"neon_glow_size", Value(int64_t{500}), glow_size, 160},
        {"neon_unlit", Value(0.9), unlit, 0.5},
        {"neon_threshold", Value(0.0), threshold, 0.05},
        {"neon_threshold", Value(int64_t{1}), threshold, 0.95},
        {"neon_cycle_s", Value(500.0), cycle, 120},
        {"neon_cycle_s", Value(1.0), cycle, 6},
        {"neon_flicker", Value(0.2), flicker, 0.2},
        {"neon_flicker", Value(true), flicker, 0.35},
        {"neon_ignite_ms", Value(99.9), ignite, 400},
        {"neon_ignite_ms", Value(int64_t{50000}), ignite, 10000},
        {"neon_ignite_ms", Value(1234.9), ignite, 1234},
        {"neon_ignite_ms", text("2000"), ignite, 1600},
        {"neon_ignite_ms", Value(inf), ignite, 1600},
        {"neon_ignite_ms", Value(1e300), ignite, 10000},
        {"neon_power_down_ms", Value(int64_t{-5}), power_down, 600},
        {"neon_power_down_ms", Value(int64_t{std::numeric_limits<int64_t>::max()}), power_down,
         12000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.field(read_neon_settings(bag_of({{c.key, c.value}}))), c.expected);
    }
}

TEST(NeonSettings, SeedRoundsHalvesAwayFromZeroAndSaturates) {
    const auto seed_of = [](Value v) {
        return read_neon_settings(bag_of({{"neon_seed", std::move(v)}})).seed;
    };
    EXPECT_EQ(seed_of(Value(2.5)), 3);
    EXPECT_EQ(seed_of(Value(-2.5)), -3);
    EXPECT_EQ(seed_of(Value(int64_t{-42})), -42);
    EXPECT_EQ(seed_of(Value(1e300)), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(seed_of(Value(-1e300)), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(seed_of(Value(std::numeric_limits<double>::quiet_NaN())), std::nullopt);
    EXPECT_EQ(seed_of(text("7")), std::nullopt);
}

TEST(NeonSettings, WordsMatchExactlyOrFallBack) {
    const auto read = [](std::string key, Value v) {
        return read_neon_settings(bag_of({{std::move(key), std::move(v)}}));
    };
    EXPECT_TRUE(read("neon_order", word("random")).random_order);
    EXPECT_TRUE(read("neon_order", text("random")).random_order);
    EXPECT_FALSE(read("neon_order", word("Random")).random_order);
    EXPECT_FALSE(read("neon_order", word(" random")).random_order);
    EXPECT_FALSE(read("neon_order", Value(PropertyPath{"random"})).random_order);
    EXPECT_TRUE(read("neon_regions", word("whole")).whole);
    EXPECT_FALSE(read("neon_regions", word("regions")).whole);
    EXPECT_EQ(read("neon_colors", word("holiday")).colors, ColorMode::holiday);
    EXPECT_EQ(read("neon_colors", text("light_ups")).colors, ColorMode::light_ups);
    EXPECT_EQ(read("neon_colors", word("Holiday")).colors, ColorMode::own);
    EXPECT_EQ(read("neon_holiday", word("july_4th")).holiday, Holiday::july_4th);
    EXPECT_EQ(read("neon_holiday", word("Halloween")).holiday, Holiday::christmas);
    EXPECT_TRUE(read("neon_holiday_auto", Value(true)).holiday_auto);
    EXPECT_FALSE(read("neon_holiday_auto", text("true")).holiday_auto);
}

TEST(NeonSettings, ColoursComeFromHexTextsOrColourValues) {
    const auto color_of = [](Value v) {
        return color_to_hex(read_neon_settings(bag_of({{"neon_color", std::move(v)}})).color);
    };
    EXPECT_EQ(color_of(text("##FFA500")), "#ffa500");
    EXPECT_EQ(color_of(text("  #ffa500\t")), "#ffa500");
    EXPECT_EQ(color_of(text("#ffa50")), "#39ff6a");
    EXPECT_EQ(color_of(text("#ffa5000")), "#39ff6a");
    // Only the text kind holds a colour text.
    EXPECT_EQ(color_of(word("#ffa500")), "#39ff6a");
    EXPECT_EQ(color_of(Value(Rgba{1.0f, 0.5f, 0.0f, 0.0f})), "#ff8000");
    EXPECT_EQ(color_of(Value(Rgba{2.0f, -1.0f, 0.0f, 1.0f})), "#ff0000");
    EXPECT_EQ(color_of(Value(Rgba{std::numeric_limits<float>::infinity(), 0, 0, 1})), "#39ff6a");
    const NeonSettings s = read_neon_settings(bag_of({{"neon_accent", text("#000000")}}));
    EXPECT_EQ(color_to_hex(s.accent), "#000000");
}

TEST(NeonSettings, PaletteReferencesByNameOrId) {
    const auto read = [](std::string key, Value v) {
        return read_neon_settings(bag_of({{std::move(key), std::move(v)}}));
    };
    EXPECT_EQ(read("neon_palette", text(" ocean ")).palette, PaletteRef(BuiltinPalette::ocean));
    EXPECT_EQ(read("neon_palette", word("fire")).palette, PaletteRef(BuiltinPalette::fire));
    EXPECT_EQ(read("neon_palette", word("Fire")).palette, PaletteRef(BuiltinPalette::spectrum));
    EXPECT_EQ(read("neon_palette", word("{0190F3A1-7C2E-7D4B-8A6F-1B2C3D4E5F60}")).palette,
              PaletteRef(user_palette));
    EXPECT_EQ(read("neon_palette", Value(int64_t{3})).palette,
              PaletteRef(BuiltinPalette::spectrum));
    EXPECT_EQ(read("neon_accents", word("sunset")).accents, std::nullopt);
    EXPECT_EQ(read("neon_accents", word("synthwave")).accents,
              PaletteRef(BuiltinPalette::synthwave));
    EXPECT_EQ(read("neon_accents", text("0190f3a17c2e7d4b8a6f1b2c3d4e5f60")).accents,
              PaletteRef(user_palette));
}

TEST(NeonSettings, ClampingMendsEveryField) {
    NeonSettings s;
    s.glow = std::numeric_limits<double>::quiet_NaN();
    s.unlit = std::numeric_limits<double>::infinity();
    s.light_ups = -3;
    s.ignite_ms = 5;
    s.power_down_ms = 100000;
    s.color = {1.5f, -0.5f, std::numeric_limits<float>::quiet_NaN()};
    const NeonSettings c = clamp_neon_settings(s);
    EXPECT_EQ(c.glow, 0.8);
    EXPECT_EQ(c.unlit, 0.12);
    EXPECT_EQ(c.light_ups, 0);
    EXPECT_EQ(c.ignite_ms, 400u);
    EXPECT_EQ(c.power_down_ms, 12000u);
    EXPECT_EQ(c.color, (ColorTriple{1.0f, 0.0f, 0.0f}));
}

TEST(NeonSign, OnlyTextPictureAndTimerSourcesWithTheSwitchOnWearTheLook) {
    const PropertyBag on = bag_of({{"neon_sign", Value(true)}, {"neon_glow", Value(0.5)}});
    EXPECT_TRUE(is_neon_sign("tandra.image", on));
    EXPECT_TRUE(is_neon_sign("tandra.text", on));
    EXPECT_TRUE(is_neon_sign("tandra.timer", on));
    EXPECT_FALSE(is_neon_sign("tandra.browser", on));
    EXPECT_FALSE(is_neon_sign("Tandra.image", on));
    EXPECT_FALSE(is_neon_sign("tandra.image", bag_of({{"neon_sign", Value(int64_t{1})}})));
    EXPECT_FALSE(is_neon_sign("tandra.image", bag_of({{"neon_sign", Value(false)}})));
    EXPECT_FALSE(is_neon_sign("tandra.image", {}));
    ASSERT_TRUE(neon_sign_settings("tandra.image", on));
    EXPECT_EQ(neon_sign_settings("tandra.image", on)->glow, 0.5);
    EXPECT_EQ(neon_sign_settings("tandra.browser", on), std::nullopt);
    EXPECT_FALSE(is_neon_kind("tandra.text "));
}

TEST(NeonSign, NamesParseExactly) {
    EXPECT_EQ(parse_color_mode("cycle"), ColorMode::cycle);
    EXPECT_EQ(parse_color_mode("Cycle"), std::nullopt);
    EXPECT_EQ(parse_holiday("valentines"), Holiday::valentines);
    EXPECT_EQ(parse_holiday("valentines "), std::nullopt);
    EXPECT_EQ(parse_builtin_palette("main_accent"), BuiltinPalette::main_accent);
    EXPECT_EQ(parse_builtin_palette(""), std::nullopt);
}

TEST(NeonSeed, ComesFromTheSeedPropertyOrElseTheSourceId) {
    Uuid id;
    for (uint8_t i = 0; i < 16; ++i) {
        id.bytes[i] = i;
    }
    Uuid other = id;
    other.bytes[15] = 99;
    NeonSettings seeded;
    seeded.seed = 7;
    EXPECT_EQ(neon_seed_for(seeded, id), 0x59539a87a5dcbed1u);
    EXPECT_EQ(neon_seed_for(seeded, other), 0x59539a87a5dcbed1u);
    seeded.seed = -1;
    EXPECT_EQ(neon_seed_for(seeded, id), 0xaa062ec0cd854680u);
    const NeonSettings unseeded;
    EXPECT_EQ(neon_seed_for(unseeded, id), 0x3c182ffb4c30fe82u);
    EXPECT_NE(neon_seed_for(unseeded, id), neon_seed_for(unseeded, other));
    // A seed that is not a number counts as none: the pattern follows the id.
    const NeonSettings text_seed = read_neon_settings(bag_of({{"neon_seed", text("7")}}));
    EXPECT_NE(neon_seed_for(text_seed, id), neon_seed_for(text_seed, other));
}

}  // namespace
}  // namespace tandra
