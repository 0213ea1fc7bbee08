#include <gtest/gtest.h>

#include <optional>

#include "render/lettering/text_engine/font_family_names.h"
#include "render/lettering/text_engine/font_matching.h"
#include "render/lettering/text_engine/text_engine.h"
#include "test_fonts.h"

namespace tandra::render {
namespace {

FontFaceInfo face(std::string family, uint16_t weight, FontStyle style = FontStyle::Upright,
                  bool variable = false) {
    FontFaceInfo f;
    f.families = {{std::move(family), "en-US"}};
    f.weight = weight;
    f.style = style;
    f.variable = variable;
    return f;
}

FontDatabase database(std::vector<FontFaceInfo> faces) {
    FontDatabase db;
    add_font_faces(db, std::move(faces));
    return db;
}

TEST(FontMatching, WeightsComeFromTheFacesOfTheFamily) {
    const FontDatabase db =
        database({face("Serifa", 300), face("Serifa", 400), face("serifa", 700),
                  face("Serifa", 900, FontStyle::Italic), face("Solo", 400), face("Solo Bold", 700),
                  face("Flex", 400, FontStyle::Upright, true)});
    struct Case {
        std::string family;
        uint16_t weight;
        ResolvedFamily want;
    };
    const Case cases[] = {
        {"Serifa", 500, {"Serifa", 400}},
        {"Serifa", 600, {"Serifa", 700}},
        {"Serifa", 350, {"Serifa", 300}},
        {"Serifa", 800, {"Serifa", 700}},
        {"SERIFA", 700, {"Serifa", 700}},  // spelled as the first face has it
        {"Serifa", 900, {"Serifa", 700}},  // the italic 900 is not collected
        {"Solo", 700, {"Solo", 400}},      // one static face of 400
        {"Solo Bold", 400, {"Solo Bold", 700}},
        {"Solo Bold", 700, {"Solo Bold", 700}},
        {"Flex", 650, {"Flex", 650}},  // one variable face gives any weight
        {"INTER", 650, {"Inter Variable", 650}},
        {"Nowhere", 300, {"Inter Variable", 300}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resolve_family_in(db, c.family, c.weight), c.want) << c.family << " " << c.weight;
    }
}

TEST(FontMatching, ItalicTextTakesTheFamilysSlopedFace) {
    FontDatabase db =
        database({face("Serifa", 400), face("Serifa", 700, FontStyle::Oblique),
                  face("Serifa", 400, FontStyle::Italic), face("Serifa", 900, FontStyle::Italic),
                  face("Solo", 400), face("Slant", 400, FontStyle::Oblique)});
    db.faces.push_back(face("Gone", 400, FontStyle::Italic));
    db.faces.back().in_use = false;
    struct Case {
        std::string family;
        uint16_t weight;
        std::optional<std::pair<uint16_t, FontStyle>> want;
    };
    const Case cases[] = {
        {"Serifa", 400, std::pair{uint16_t{400}, FontStyle::Italic}},
        // An italic of a farther weight still wins over the oblique at the asked one.
        {"serifa", 700, std::pair{uint16_t{900}, FontStyle::Italic}},
        {"Slant", 700, std::pair{uint16_t{400}, FontStyle::Oblique}},
        {"Solo", 400, std::nullopt},  // upright only: drawn slanted instead
        {"Gone", 400, std::nullopt},  // removed faces are not chosen
    };
    for (const Case& c : cases) {
        const FontFaceInfo* got = sloped_face(db, c.family, c.weight);
        ASSERT_EQ(got != nullptr, c.want.has_value()) << c.family;
        if (got) {
            EXPECT_EQ(got->weight, c.want->first) << c.family << " " << c.weight;
            EXPECT_EQ(got->style, c.want->second) << c.family << " " << c.weight;
        }
    }
}

TEST(FontMatching, BoldFaceNeedsAFaceOfSixHundredOrMore) {
    const FontDatabase db = database({face("Serifa", 400), face("Serifa", 600), face("Solo", 400)});
    EXPECT_TRUE(has_bold_face_in(db, "serifa"));
    EXPECT_FALSE(has_bold_face_in(db, "Solo"));
    EXPECT_TRUE(has_bold_face_in(db, "Inter"));
}

std::vector<uint8_t> table_with(size_t size, std::vector<std::pair<size_t, int16_t>> values) {
    std::vector<uint8_t> table(size, 0);
    for (auto [offset, v] : values) {
        table[offset] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
        table[offset + 1] = static_cast<uint8_t>(v & 0xFF);
    }
    return table;
}

TEST(FontMatching, GdiFactorsUseTheWindowsCellHeight) {
    const auto hhea = table_with(36, {{4, 1984}, {6, -494}, {8, 0}});
    const GdiMetrics inter = gdi_factors(table_with(96, {{74, 1984}, {76, 494}}), hhea, 2048);
    EXPECT_FLOAT_EQ(inter.size_factor, 2048.0f / 2478.0f);
    EXPECT_FLOAT_EQ(inter.line_factor, 2478.0f / 2048.0f);
    // A table too short for usWinDescent counts only the ascent.
    const GdiMetrics short_table = gdi_factors(table_with(76, {{74, 1984}}), hhea, 2048);
    EXPECT_FLOAT_EQ(short_table.size_factor, 2048.0f / 1984.0f);
    EXPECT_FLOAT_EQ(short_table.line_factor, 2478.0f / 2048.0f);
    // No OS/2 table: the horizontal header's cell; the line gap widens the line.
    const GdiMetrics no_os2 =
        gdi_factors({}, table_with(36, {{4, 800}, {6, -200}, {8, 200}}), 1000);
    EXPECT_FLOAT_EQ(no_os2.size_factor, 1.0f);
    EXPECT_FLOAT_EQ(no_os2.line_factor, 1.2f);
    EXPECT_EQ(gdi_factors({}, hhea, 0), GdiMetrics{});
    EXPECT_EQ(gdi_factors({}, table_with(36, {}), 1000), GdiMetrics{});
}

TEST(FontFamilyNames, OneNamePerFamilyWithoutHiddenOrBuiltIn) {
    const FontDatabase db =
        database({face("  Zeta Sans ", 400), face("zeta sans", 700), face(".Hidden UI", 400),
                  face("inter variable", 400), face("INTER", 400), face("Inter Tight", 400),
                  face("Alpha", 400), face("Ärger", 400), face("ärger", 400)});
    const std::vector<std::string> names = font_family_names(db);
    EXPECT_EQ(names, (std::vector<std::string>{"Zeta Sans", "Inter Tight", "Alpha", "Ärger"}));
    EXPECT_EQ(font_family_names_owner_order(names),
              (std::vector<std::string>{"Inter", "Alpha", "Inter Tight", "Zeta Sans", "Ärger"}));
    EXPECT_EQ(font_family_names_owner_order({}), std::vector<std::string>{"Inter"});
}

TEST(FontFamilyNames, CommaListSettingsKeepTrimmedPieces) {
    EXPECT_EQ(comma_list_setting(",twitch,, kick "), (std::vector<std::string>{"twitch", "kick"}));
    EXPECT_EQ(comma_list_setting(""), std::vector<std::string>{});
    EXPECT_EQ(comma_list_setting(" , ,"), std::vector<std::string>{});
}

TEST(TextEngineFonts, PinnedFontsAndTheDefaultFont) {
    TextEngine engine = testing::pinned_engine();
    const std::vector<std::string> names = font_family_names(engine.fonts);
    EXPECT_EQ(names, (std::vector<std::string>{"DejaVu Sans", "DejaVu Serif", "Noto Color Emoji"}));
    EXPECT_EQ(resolve_family(engine, "dejavu sans", 700), (ResolvedFamily{"DejaVu Sans", 700}));
    EXPECT_EQ(resolve_family(engine, "DejaVu Sans", 500), (ResolvedFamily{"DejaVu Sans", 400}));
    EXPECT_EQ(resolve_family(engine, "Inter", 650), (ResolvedFamily{"Inter Variable", 650}));
    EXPECT_TRUE(has_bold_face(engine, "DejaVu Serif"));
    EXPECT_FALSE(has_bold_face(engine, "Noto Color Emoji"));
}

}  // namespace
}  // namespace tandra::render
