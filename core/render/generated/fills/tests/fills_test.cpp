#include "render/generated/fills/fills.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tandra::render {
namespace {

constexpr PackedColour black = 0xFF000000;
constexpr PackedColour white = 0xFFFFFFFF;

json::Value colour_list(const std::vector<std::string>& texts) {
    json::Array list;
    for (const auto& text : texts) {
        list.emplace_back(text);
    }
    return json::Value(std::move(list));
}

json::Value fill_object(std::string kind, json::Value colors, json::Object more = {}) {
    more.emplace("kind", json::Value(std::move(kind)));
    more.emplace("colors", std::move(colors));
    return json::Value(std::move(more));
}

Fill two_colour(FillKind kind, PackedColour a, PackedColour b, std::vector<float> midpoints = {},
                bool linear_light = false) {
    return Fill{kind, {a, b}, std::move(midpoints), linear_light, 0};
}

TEST(FillFromJson, StopColoursAreSixOrEightDigitsAfterAnyHashes) {
    struct Case {
        const char* text;
        std::optional<PackedColour> stop;
    };
    const Case cases[] = {
        {"##11223344", 0x44332211},  {"a0b0c0", 0xFFC0B0A0},     {"#FF8000", 0xFF0080FF},
        {" #ff8000 ", std::nullopt}, {"#fff", std::nullopt},     {"#ff000", std::nullopt},
        {"#ff00zz", std::nullopt},   {"#ff0000f", std::nullopt}, {"", std::nullopt},
        {"#", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto fill = fill_from_json(fill_object("linear", colour_list({"#000000", c.text})));
        if (c.stop) {
            ASSERT_TRUE(fill);
            EXPECT_EQ(fill->colours, (std::vector<PackedColour>{black, *c.stop}));
        } else {
            EXPECT_EQ(fill, std::nullopt);
        }
    }
}

TEST(FillFromJson, OnlyTheFirstTenEntriesAreStops) {
    // An unreadable entry among the first ten leaves its place empty: the eleventh is no stop.
    std::vector<std::string> eleven(11, "#ffffff");
    eleven[3] = "not a colour";
    eleven[10] = "#000000";
    const auto fill = fill_from_json(fill_object("linear", colour_list(eleven)));
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->colours, std::vector<PackedColour>(9, white));
}

TEST(FillFromJson, ReadsFillsAndRefusesWhatIsNoFill) {
    std::vector<std::string> twelve;
    for (int i = 0; i < 12; ++i) {
        twelve.push_back("#0000" + std::string(1, "0123456789ab"[i]) + "0");
    }
    auto kept = fill_from_json(fill_object("radial", colour_list(twelve)));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->kind, FillKind::radial);
    ASSERT_EQ(kept->colours.size(), 10u);
    EXPECT_EQ(kept->colours.back(), PackedColour{0xFF900000});

    json::Object full;
    full.emplace("midpoints",
                 json::Value(json::Array{json::Value(25), json::Value("x"), json::Value(150.0)}));
    full.emplace("blend", json::Value("linear_light"));
    full.emplace("angle", json::Value(-30.5));
    auto read = fill_from_json(fill_object("conic", colour_list({"#000000", "#ffffff"}), full));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, (Fill{FillKind::conic, {black, white}, {0.25f, 0.5f, 1.0f}, true, -30.5}));

    json::Object halves;
    halves.emplace("midpoints", json::Value(json::Array{json::Value(50), json::Value(50.0)}));
    halves.emplace("blend", json::Value("linear"));
    auto plain = fill_from_json(fill_object("linear", colour_list({"#000000", "#ffffff"}), halves));
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->midpoints.empty());
    EXPECT_FALSE(plain->linear_light);
    EXPECT_EQ(plain->angle, 0);

    struct Refused {
        const char* why;
        json::Value value;
    };
    const Refused refused[] = {
        {"one readable colour", fill_object("linear", colour_list({"#ff0000", "nope"}))},
        {"five hex digits", fill_object("linear", colour_list({"#ff0000", "#ff000"}))},
        {"unknown kind", fill_object("diamond", colour_list({"#ff0000", "#00ff00"}))},
        {"colours not an array", fill_object("linear", json::Value("#ff0000"))},
        {"not an object", json::Value("linear")},
    };
    for (const auto& [why, value] : refused) {
        EXPECT_EQ(fill_from_json(value), std::nullopt) << why;
    }
}

TEST(SourceFill, ReadsOnlyAnOpaqueFillProperty) {
    PropertyBag bag;
    bag.values.emplace(
        "fill", Value(PropertyOpaque{fill_object("linear", colour_list({"#000000", "#ffffff"}))}));
    EXPECT_TRUE(source_fill(bag));
    bag.values["fill"] = Value(PropertyText{"linear"});
    EXPECT_EQ(source_fill(bag), std::nullopt);
    EXPECT_EQ(source_fill(PropertyBag{}), std::nullopt);
}

TEST(FillColourAt, BlendsAlongSegments) {
    struct Case {
        const char* what;
        Fill fill;
        float t;
        PackedColour expected;
    };
    const Case cases[] = {
        {"start", two_colour(FillKind::linear, black, white), 0, black},
        {"linear end is exactly the last colour", two_colour(FillKind::linear, 0xFF102030, white),
         1, white},
        {"halfway rounds half away from zero", two_colour(FillKind::linear, black, white), 0.5f,
         0xFF808080},
        {"position held to 0..1", two_colour(FillKind::radial, black, white), 7, white},
        {"conic halfway is the second colour", two_colour(FillKind::conic, black, white), 0.5f,
         white},
        {"conic end returns to the first colour", two_colour(FillKind::conic, black, white), 1,
         black},
        {"conic quarter", two_colour(FillKind::conic, black, white), 0.25f, 0xFF808080},
        {"midpoint 0 shows the end colour over the segment",
         two_colour(FillKind::linear, black, white, {0}), 0, white},
        {"midpoint 100 reaches half only at the end",
         two_colour(FillKind::linear, black, white, {1}), 0.5f, 0xFF404040},
        {"midpoint 100 end", two_colour(FillKind::linear, black, white, {1}), 1, white},
        {"midpoint 25 is halfway at a quarter", two_colour(FillKind::linear, black, white, {0.25f}),
         0.25f, 0xFF808080},
        {"linear light", two_colour(FillKind::linear, black, white, {}, true), 0.5f, 0xFFBCBCBC},
        {"alpha blends as stored in linear light",
         two_colour(FillKind::linear, 0x00000000, 0xFF000000, {}, true), 0.5f, 0x80000000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fill_color_at(c.fill, c.t), c.expected) << c.what;
    }
    Fill three{FillKind::linear, {0xFF0000FF, 0xFF00FF00, 0xFFFF0000}, {}, false, 0};
    EXPECT_EQ(fill_color_at(three, 0.5f), PackedColour{0xFF00FF00});
    EXPECT_EQ(fill_color_at(three, 0.75f), PackedColour{0xFF808000});
}

}  // namespace
}  // namespace tandra::render
