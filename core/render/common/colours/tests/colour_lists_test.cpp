#include "render/common/colours/colour_lists.h"

#include <gtest/gtest.h>

#include <string>

#include "test_readers.h"

namespace tandra::render {
namespace {

using testing::read_hex_colour;
using testing::read_palette_colour;

json::Value texts(std::initializer_list<const char*> items) {
    json::Array array;
    for (const char* item : items) {
        array.emplace_back(item);
    }
    return json::Value(std::move(array));
}

TEST(ColourLists, LookAndCardColoursHaveNoLimit) {
    json::Array eleven;
    for (int i = 0; i < 11; ++i) {
        eleven.emplace_back(std::string("#0000") + (i < 10 ? "0" : "") + std::to_string(i));
    }
    EXPECT_EQ(look_colours(json::Value(eleven), read_hex_colour).size(), 11u);
    EXPECT_EQ(card_colours(json::Value(eleven), read_hex_colour).size(), 11u);
}

TEST(ColourLists, EntriesThatAreNotColoursAreSkippedAndNotCounted) {
    json::Array mixed{json::Value("#ff0000"), json::Value(uint64_t{3}), json::Value("teal-ish"),
                      json::Value("#00ff00")};
    EXPECT_EQ(look_colours(json::Value(mixed), read_hex_colour),
              (std::vector<PackedColour>{0xFF0000FF, 0x00FF00FF}));
    // Refused entries before the limit do not use it up.
    json::Array refused_first{json::Value("x"), json::Value("#000001"), json::Value("#000002")};
    EXPECT_EQ(palette_colours_from_list(json::Value(refused_first), 2, read_palette_colour).size(),
              2u);
    EXPECT_TRUE(look_colours(json::Value("#ff0000"), read_hex_colour).empty());
}

TEST(ColourLists, MidpointsAreSharesWithHalfwayForNonNumbers) {
    json::Array entries{json::Value(uint64_t{25}), json::Value("x"),  json::Value(uint64_t{150}),
                        json::Value(int64_t{-5}),  json::Value(12.5), json::Value(nullptr)};
    EXPECT_EQ(fill_midpoints(json::Value(entries)),
              (std::vector<float>{0.25f, 0.5f, 1.0f, 0.0f, 0.125f, 0.5f}));
}

TEST(ColourLists, PaletteTextOffersEverySegmentBetweenCommas) {
    std::vector<std::string> offered;
    PaletteColourReader recording = [&](std::string_view segment) {
        offered.emplace_back(segment);
        return read_palette_colour(segment);
    };
    auto colours = palette_colours_from_text(",#ff0000,,#0000ff,", 8, recording);
    EXPECT_EQ(offered, (std::vector<std::string>{"", "#ff0000", "", "#0000ff", ""}));
    EXPECT_EQ(colours, (std::vector<PaletteColour>{{1, 0, 0}, {0, 0, 1}}));
    // Reading stops once the limit is reached.
    offered.clear();
    EXPECT_EQ(palette_colours_from_text("#ff0000,#00ff00,#0000ff", 2, recording).size(), 2u);
    EXPECT_EQ(offered.size(), 2u);
}

TEST(ColourLists, AuroraPaletteFallsBackBelowTwoColours) {
    std::vector<PaletteColour> builtin;
    for (std::string_view text : builtin_aurora_palette) {
        builtin.push_back(*read_palette_colour(text));
    }
    EXPECT_EQ(aurora_palette(PaletteText{"#ff0000"}, read_palette_colour), builtin);
    EXPECT_EQ(aurora_palette(std::monostate{}, read_palette_colour), builtin);
    EXPECT_EQ(aurora_palette(json::Value(uint64_t{1}), read_palette_colour), builtin);
    EXPECT_EQ(aurora_palette(PaletteText{"#ff0000,#00ff00"}, read_palette_colour),
              (std::vector<PaletteColour>{{1, 0, 0}, {0, 1, 0}}));
    json::Value nine = texts({"#000001", "#000002", "#000003", "#000004", "#000005", "#000006",
                              "#000007", "#000008", "#000009"});
    EXPECT_EQ(aurora_palette(nine, read_palette_colour).size(), 8u);
}

}  // namespace
}  // namespace tandra::render
