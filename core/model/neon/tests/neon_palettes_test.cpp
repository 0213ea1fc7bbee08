// Neon palettes: the checks on a new palette list, the mending of a stored one, references as
// text, the set-neon-colours action and the holiday seasons.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "json/record.h"
#include "model/neon/neon_palettes.h"

namespace tandra {
namespace {

Uuid id_of(uint8_t n) {
    Uuid id;
    id.bytes[0] = 0x01;
    id.bytes[15] = n;
    return id;
}

NeonPalette palette(uint8_t n, std::string name, std::vector<ColorTriple> colors = {{1, 0, 0}}) {
    return NeonPalette{id_of(n), std::move(name), std::move(colors)};
}

std::string outcome(const std::vector<NeonPalette>& list) {
    auto checked = validate_neon_palettes(list);
    return checked ? "ok" : checked.error().message;
}

TEST(NeonPaletteList, EachCheckGivesItsText) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::vector<NeonPalette> list;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{}, "ok"},
        {{palette(1, "  \t")}, "a palette needs a name"},
        {{palette(1, std::string(60, 'x'))}, "ok"},
        {{palette(1, std::string(61, 'x'))}, "a palette's name is at most 60 characters"},
        // 60 letters of two bytes each are 60 characters.
        {{palette(1,
                  [] {
                      std::string s;
                      for (int i = 0; i < 60; ++i) {
                          s += "\u00e9";
                      }
                      return s;
                  }())},
         "ok"},
        {{palette(1, "Sunset"), palette(2, "  sunset ")},
         "there's already a palette called sunset"},
        {{palette(1, "\u0130stanbul"), palette(2, "i\u0307stanbul")},
         "there's already a palette called i\u0307stanbul"},
        {{palette(1, "A"), palette(1, "B")}, "the same palette twice"},
        {{palette(1, "A", {})}, "a palette has 1 to 12 colors"},
        {{palette(1, "A", std::vector<ColorTriple>(13, ColorTriple{0, 0, 0}))},
         "a palette has 1 to 12 colors"},
        {{palette(1, "A", std::vector<ColorTriple>(12, ColorTriple{0, 0, 0}))}, "ok"},
        {{palette(1, "A", {{0, nan, 0}})}, "a palette's color isn't a color"},
        // The first failure in list order wins.
        {{palette(1, ""), palette(1, "B", {})}, "a palette needs a name"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outcome(c.list), c.expected);
    }
}

TEST(NeonPaletteList, AHundredPalettesPassAndOneMoreFailsWhateverTheyHold) {
    std::vector<NeonPalette> list;
    for (int i = 0; i < 100; ++i) {
        list.push_back(palette(static_cast<uint8_t>(i), "P" + std::to_string(i)));
    }
    EXPECT_EQ(outcome(list), "ok");
    list.push_back(palette(200, ""));
    EXPECT_EQ(outcome(list), "at most 100 palettes");
}

TEST(NeonPaletteList, CleaningTrimsNamesAndPutsColoursOnTheByteGrid) {
    auto cleaned = validate_neon_palettes(
        std::vector<NeonPalette>{palette(1, "  Sunset  ", {{0.5f, 1.5f, -0.2f}})});
    ASSERT_TRUE(cleaned);
    ASSERT_EQ(cleaned->size(), 1u);
    EXPECT_EQ((*cleaned)[0].name, "Sunset");
    EXPECT_EQ((*cleaned)[0].colors[0], (ColorTriple{128.0f / 255.0f, 1.0f, 0.0f}));
    // Stored, written and read back, the colours stay exactly as they are.
    auto text = json::to_compact((*cleaned)[0]);
    ASSERT_TRUE(text);
    auto read = json::read_text<NeonPalette>(*text);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, (*cleaned)[0]);
}

class StoredPalettes : public ::testing::Test {
  protected:
    LoadedNeonPalettes load(const std::vector<NeonPalette>& stored) {
        return load_neon_palettes(stored, [this] { return id_of(next_id_++); });
    }
    uint8_t next_id_ = 200;
};

TEST_F(StoredPalettes, AValidListLoadsUnchangedWithoutReports) {
    const std::vector<NeonPalette> stored = {palette(1, "A"), palette(2, "B")};
    const LoadedNeonPalettes loaded = load(stored);
    EXPECT_EQ(loaded.palettes, stored);
    EXPECT_TRUE(loaded.repairs.empty());
}

TEST_F(StoredPalettes, FaultyPalettesAreMendedAndEveryMendIsReported) {
    const LoadedNeonPalettes loaded = load({
        palette(1, "Sunset"),
        palette(2, "SUNSET"),
        palette(1, "Dusk"),
        palette(3, " "),
        palette(4, std::string(58, 'x') + "  yz"),
        palette(5, "Many", std::vector<ColorTriple>(14, ColorTriple{0.2f, 0.2f, 0.2f})),
        palette(6, "Odd", {{std::numeric_limits<float>::infinity(), 0.5f, 0.0f}}),
        palette(7, "Empty", {}),
    });
    std::vector<std::string> names;
    for (const NeonPalette& p : loaded.palettes) {
        names.push_back(p.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Sunset", "SUNSET 2", "Dusk", "Palette",
                                               std::string(58, 'x'), "Many", "Odd"}));
    EXPECT_EQ(loaded.palettes[2].id, id_of(200));
    EXPECT_EQ(loaded.palettes[5].colors.size(), 12u);
    EXPECT_EQ(loaded.palettes[6].colors[0], (ColorTriple{0.0f, 128.0f / 255.0f, 0.0f}));
    EXPECT_EQ(loaded.repairs,
              (std::vector<std::string>{
                  "there's already a palette called SUNSET; renamed it SUNSET 2",
                  "the same palette twice; gave the copy called Dusk a new id",
                  "a palette needs a name; named it Palette",
                  "a palette's name is at most 60 characters; cut it to " + std::string(58, 'x'),
                  "a palette has 1 to 12 colors; kept the first 12 colors of Many",
                  "a palette's color isn't a color; made the unreadable channels of Odd 0",
                  "a palette has 1 to 12 colors; left out Empty, which has no colors",
              }));
    // What was loaded passes the same checks a new list does.
    EXPECT_TRUE(validate_neon_palettes(loaded.palettes));
}

TEST_F(StoredPalettes, PalettesPastTheHundredthAreLeftOutWithAReport) {
    std::vector<NeonPalette> stored;
    for (int i = 0; i < 101; ++i) {
        stored.push_back(palette(static_cast<uint8_t>(i), "P" + std::to_string(i)));
    }
    const LoadedNeonPalettes loaded = load(stored);
    EXPECT_EQ(loaded.palettes.size(), 100u);
    EXPECT_EQ(loaded.repairs, (std::vector<std::string>{"at most 100 palettes; left out P100"}));
}

TEST_F(StoredPalettes, ARenamedPaletteAvoidsNamesAlreadyTaken) {
    const LoadedNeonPalettes loaded =
        load({palette(1, "Palette"), palette(2, "Palette 2"), palette(3, "")});
    ASSERT_EQ(loaded.palettes.size(), 3u);
    EXPECT_EQ(loaded.palettes[2].name, "Palette 3");
}

TEST(NeonPaletteColors, BuiltInsUserPalettesAndMissingOnes) {
    const ColorTriple main{0.1f, 0.2f, 0.3f};
    const ColorTriple accent{0.4f, 0.5f, 0.6f};
    const std::vector<NeonPalette> users = {palette(1, "Mine", {{0, 0, 1}}),
                                            palette(2, "None", {})};
    const auto hexes = [](const std::vector<ColorTriple>& colors) {
        std::string out;
        for (const ColorTriple& c : colors) {
            out += color_to_hex(c);
        }
        return out;
    };
    EXPECT_EQ(hexes(builtin_palette_colors(BuiltinPalette::spectrum, main, accent)),
              "#39ff6a#2de2ff#3d6bff#b44cff#ff3fb4#ffb03a");
    EXPECT_EQ(builtin_palette_colors(BuiltinPalette::main_accent, main, accent),
              (std::vector<ColorTriple>{main, accent}));
    EXPECT_EQ(hexes(builtin_palette_colors(BuiltinPalette::synthwave, main, accent)),
              "#ff3fb4#b44cff#2de2ff");
    EXPECT_EQ(hexes(builtin_palette_colors(BuiltinPalette::ocean, main, accent)),
              "#2de2ff#3d6bff#39ffc8");
    EXPECT_EQ(hexes(builtin_palette_colors(BuiltinPalette::fire, main, accent)),
              "#ff3a1a#ff7a1a#ffc23a");
    EXPECT_EQ(palette_colors(id_of(1), main, accent, users), (std::vector<ColorTriple>{{0, 0, 1}}));
    EXPECT_EQ(palette_colors(id_of(2), main, accent, users), std::nullopt);
    EXPECT_EQ(palette_colors(id_of(3), main, accent, users), std::nullopt);
    EXPECT_EQ(hexes(holiday_set_colors(Holiday::christmas)), "#ff2a3a#39ff6a");
    EXPECT_EQ(hexes(holiday_set_colors(Holiday::halloween)), "#ff7a1a#a64dff");
    EXPECT_EQ(hexes(holiday_set_colors(Holiday::valentines)), "#ff5fc8#ff2a4d");
    EXPECT_EQ(hexes(holiday_set_colors(Holiday::july_4th)), "#ff2a3a#f4f6ff#3a66ff");
}

TEST(NeonPaletteRef, TextsResolveBuiltInFirstThenIdThenNameInAnyCase) {
    const std::vector<NeonPalette> users = {palette(1, "Fire"), palette(2, "Sunset")};
    EXPECT_EQ(resolve_palette_ref(" fire ", users), PaletteRef(BuiltinPalette::fire));
    EXPECT_EQ(resolve_palette_ref("FIRE", users), PaletteRef(id_of(1)));
    EXPECT_EQ(resolve_palette_ref("sunSET", users), PaletteRef(id_of(2)));
    EXPECT_EQ(resolve_palette_ref(uuid_text(id_of(2)), users), PaletteRef(id_of(2)));
    EXPECT_EQ(resolve_palette_ref(uuid_text(id_of(9)), users), std::nullopt);
    EXPECT_EQ(resolve_palette_ref("dusk", users), std::nullopt);
    EXPECT_EQ(resolve_palette_ref("FIRE", {}), std::nullopt);
    EXPECT_EQ(palette_ref_text(BuiltinPalette::main_accent), "main_accent");
    EXPECT_EQ(palette_ref_text(id_of(2)), "01000000-0000-0000-0000-000000000002");
}

std::string changes_text(const Result<std::vector<PropertyChange>>& changes) {
    if (!changes) {
        return changes.error().message;
    }
    std::string out;
    for (const PropertyChange& c : *changes) {
        out += c.name + "=";
        if (!c.value) {
            out += "unset";
        } else if (const PropertyEnum* e = value_if<ValueKind::enum_>(*c.value)) {
            out += "enum:" + e->text;
        } else if (const bool* b = value_if<ValueKind::bool_>(*c.value)) {
            out += *b ? "bool:true" : "bool:false";
        } else {
            out += "?";
        }
        out += " ";
    }
    return out;
}

TEST(NeonColorChanges, ModePaletteAndHolidayMustGoTogether) {
    const std::vector<NeonPalette> users = {palette(1, "Sunset")};
    using M = ColorMode;
    struct Case {
        M mode;
        std::optional<std::string_view> palette;
        std::optional<Holiday> holiday;
        std::optional<bool> by_date;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {M::single, std::nullopt, std::nullopt, std::nullopt, "neon_colors=enum:single "},
        {M::single, "ocean", std::nullopt, std::nullopt,
         "a palette goes with a color cycle or light-ups"},
        {M::cycle, "ocean", std::nullopt, std::nullopt,
         "neon_colors=enum:cycle neon_palette=enum:ocean "},
        {M::cycle, " sunset ", std::nullopt, std::nullopt,
         "neon_colors=enum:cycle neon_palette=enum:01000000-0000-0000-0000-000000000001 "},
        {M::light_ups, "fire", std::nullopt, std::nullopt,
         "neon_colors=enum:light_ups neon_accents=enum:fire "},
        {M::light_ups, "AcCeNt", std::nullopt, std::nullopt,
         "neon_colors=enum:light_ups neon_accents=unset "},
        {M::cycle, "accent", std::nullopt, std::nullopt, "there's no palette called accent"},
        {M::cycle, "  dusk ", std::nullopt, std::nullopt, "there's no palette called dusk"},
        {M::cycle, "   ", std::nullopt, std::nullopt, "neon_colors=enum:cycle "},
        {M::holiday, std::nullopt, Holiday::halloween, true,
         "neon_colors=enum:holiday neon_holiday=enum:halloween neon_holiday_auto=bool:true "},
        {M::holiday, std::nullopt, std::nullopt, false,
         "neon_colors=enum:holiday neon_holiday_auto=unset "},
        {M::cycle, std::nullopt, Holiday::christmas, std::nullopt,
         "a holiday set goes with holiday colors"},
        {M::own, std::nullopt, std::nullopt, false, "a holiday set goes with holiday colors"},
        // The palette check comes first.
        {M::holiday, "ocean", Holiday::christmas, std::nullopt,
         "a palette goes with a color cycle or light-ups"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(changes_text(neon_color_changes(c.mode, c.palette, c.holiday, c.by_date, users)),
                  c.expected);
    }
}

TEST(NeonHoliday, TheSeasonFollowsTheDate) {
    struct Case {
        int month;
        int day;
        std::optional<Holiday> expected;
    };
    const std::vector<Case> cases = {
        {11, 23, std::nullopt},       {11, 24, Holiday::christmas}, {12, 31, Holiday::christmas},
        {1, 1, std::nullopt},         {2, 1, Holiday::valentines},  {2, 14, Holiday::valentines},
        {2, 15, std::nullopt},        {6, 26, std::nullopt},        {6, 27, Holiday::july_4th},
        {7, 5, Holiday::july_4th},    {7, 6, std::nullopt},         {10, 1, Holiday::halloween},
        {10, 31, Holiday::halloween}, {9, 30, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.month) + "/" + std::to_string(c.day));
        EXPECT_EQ(holiday_by_date(c.month, c.day), c.expected);
    }
}

TEST(NeonHoliday, ColoursComeFromTheSignsHolidayOrFromTheDate) {
    NeonSettings s;
    s.holiday = Holiday::halloween;
    EXPECT_EQ(holiday_colors(s, 1, 1), holiday_set_colors(Holiday::halloween));
    s.holiday_auto = true;
    EXPECT_EQ(holiday_colors(s, 1, 1), std::nullopt);
    EXPECT_EQ(holiday_colors(s, 11, 24), holiday_set_colors(Holiday::christmas));
}

TEST(NeonHoliday, LocalDateOfATime) {
    // Midday on the 15th is the 15th in every time zone.
    auto mid_june = local_month_day(1718452800000);  // 2024-06-15 12:00 UTC
    ASSERT_TRUE(mid_june);
    EXPECT_EQ(*mid_june, (MonthDay{6, 15}));
    auto before_1970 = local_month_day(-17236800000);  // 1969-06-15 12:00 UTC
    ASSERT_TRUE(before_1970);
    EXPECT_EQ(*before_1970, (MonthDay{6, 15}));
    EXPECT_FALSE(local_month_day(std::numeric_limits<int64_t>::max()));
    EXPECT_FALSE(local_month_day(std::numeric_limits<int64_t>::min()));
}

}  // namespace
}  // namespace tandra
