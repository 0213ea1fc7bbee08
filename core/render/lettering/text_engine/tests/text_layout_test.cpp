#include <gtest/gtest.h>

#include <algorithm>

#include "render/lettering/text_engine/font_system.h"
#include "render/lettering/text_engine/text_layout.h"
#include "test_fonts.h"

namespace tandra::render {
namespace {

class TextLayoutTest : public ::testing::Test {
  protected:
    TextEngine engine = testing::pinned_engine();

    TextLayout lay_out(std::string_view text, std::optional<double> width = std::nullopt,
                       WrapMode wrap = WrapMode::Word, uint8_t align = 0) {
        ShapeRequest request;
        request.text = text;
        request.family = "DejaVu Sans";
        request.size = 20;
        request.width = width;
        request.wrap = wrap;
        request.align = align;
        return shape_text(engine, request);
    }

    // Each visual line as the text it shows.
    static std::vector<std::string> line_texts(const TextLayout& layout) {
        std::vector<std::string> lines;
        for (const LayoutRun& run : layout.runs) {
            size_t start = std::string::npos;
            size_t end = 0;
            for (const LaidGlyph& g : run.glyphs) {
                start = std::min(start, g.start);
                end = std::max(end, g.end);
            }
            lines.push_back(run.glyphs.empty()
                                ? ""
                                : layout.paragraphs[run.paragraph].substr(start, end - start));
        }
        return lines;
    }
};

TEST_F(TextLayoutTest, LinesBreakWhereTheWrapModeAllows) {
    struct Case {
        std::string text;
        std::optional<double> width;
        WrapMode wrap;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"one two three four", 100, WrapMode::Word, {"one two", "three four"}},
        {"one two three four", std::nullopt, WrapMode::Word, {"one two three four"}},
        {"one two three four", 100, WrapMode::None, {"one two three four"}},
        {"a\nb\n", std::nullopt, WrapMode::None, {"a", "b", ""}},
        {"", std::nullopt, WrapMode::None, {""}},
        {"abcdefghijkl", 50, WrapMode::Word, {"abcdefghijkl"}},
        {"abcdefghijkl", 50, WrapMode::WordOrGlyph, {"abcd", "efgh", "ijkl"}},
        {"go abcdefghijkl", 50, WrapMode::WordOrGlyph, {"go", "abcd", "efgh", "ijkl"}},
        {"abc", 0, WrapMode::WordOrGlyph, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        const TextLayout layout = lay_out(c.text, c.width, c.wrap);
        EXPECT_EQ(line_texts(layout), c.lines) << c.text;
        if (c.width && c.wrap == WrapMode::WordOrGlyph && *c.width > 0) {
            for (const LayoutRun& run : layout.runs) {
                EXPECT_LE(run.line_w, *c.width) << c.text;
            }
        }
    }
}

TEST_F(TextLayoutTest, AdvancesAndLineMetricsComeFromTheFont) {
    const TextLayout layout = lay_out("Hello\nHello");
    ASSERT_EQ(layout.runs.size(), 2u);
    // DejaVu Sans: H 1540, e 1260, l 569, o 1253 units of 2048; ascender 1901, descender 483.
    const float unit = 20.0f / 2048;
    EXPECT_NEAR(layout.runs[0].line_w, (1540 + 1260 + 569 + 569 + 1253) * unit, 1e-3);
    EXPECT_NEAR(layout.runs[0].glyphs[2].x, (1540 + 1260) * unit, 1e-3);
    EXPECT_FLOAT_EQ(layout.line_height, 24.2f);
    const float ascent = 1901 * unit;
    const float descent = 483 * unit;
    EXPECT_NEAR(layout.runs[0].line_y, (24.2f - ascent - descent) / 2 + ascent, 1e-4);
    EXPECT_FLOAT_EQ(layout.runs[1].line_top, 24.2f);
    EXPECT_NEAR(layout.runs[1].line_y - layout.runs[0].line_y, 24.2f, 1e-4);
    const GlyphPen pen = physical_position(layout.runs[1].glyphs[1], layout.runs[1]);
    EXPECT_EQ(pen.x, 15);  // 15.04 truncated
    EXPECT_EQ(pen.y, 43);
}

TEST_F(TextLayoutTest, RightToLeftTextIsReorderedAndScriptsFallBack) {
    // "abc " Hebrew "shalom" " def": the Hebrew letters are laid out right to left.
    const TextLayout bidi = lay_out("abc \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d def");
    ASSERT_EQ(bidi.runs.size(), 1u);
    std::vector<size_t> starts;
    float x = 0;
    for (const LaidGlyph& g : bidi.runs[0].glyphs) {
        starts.push_back(g.start);
        EXPECT_NEAR(g.x, x, 1e-3);
        x += g.w;
    }
    EXPECT_EQ(starts, (std::vector<size_t>{0, 1, 2, 3, 10, 8, 6, 4, 12, 13, 14, 15}));

    // An emoji comes from the colour font, a ligature is one glyph of three characters.
    const TextLayout emoji = lay_out(
        "a\xf0\x9f\x98\x80"
        "b office");
    const auto colour = std::find_if(engine.fonts.faces.begin(), engine.fonts.faces.end(),
                                     [](const FontFaceInfo& f) { return f.colour; });
    ASSERT_NE(colour, engine.fonts.faces.end());
    const std::vector<LaidGlyph>& glyphs = emoji.runs[0].glyphs;
    EXPECT_EQ(glyphs[1].font_id, colour->id);
    EXPECT_EQ(glyphs[1].end - glyphs[1].start, 4u);
    EXPECT_NE(glyphs[0].font_id, colour->id);
    EXPECT_EQ(line_texts(emoji), std::vector<std::string>{"a\xf0\x9f\x98\x80"
                                                          "b office"});
    EXPECT_TRUE(std::any_of(glyphs.begin(), glyphs.end(), [](const LaidGlyph& g) {
        return g.start == 8 && g.end == 11;  // "ffi"
    }));
}

TEST_F(TextLayoutTest, TheDefaultFontsWeightAxisFollowsTheAskedWeight) {
    ShapeRequest request;
    request.text = "Hello";
    request.family = "Inter";
    request.size = 40;
    request.weight = 400;
    const TextLayout regular = shape_text(engine, request);
    request.weight = 800;
    const TextLayout heavy = shape_text(engine, request);
    EXPECT_GT(heavy.runs[0].line_w, regular.runs[0].line_w);
    const LaidGlyph& a = regular.runs[0].glyphs[0];
    const LaidGlyph& b = heavy.runs[0].glyphs[0];
    EXPECT_EQ(a.weight, 400);
    EXPECT_EQ(b.weight, 800);
    const std::optional<GlyphImage> thin = cached_glyph(engine, glyph_key(a));
    const std::optional<GlyphImage> bold = cached_glyph(engine, glyph_key(b));
    ASSERT_TRUE(thin && bold);
    uint64_t thin_ink = 0;
    uint64_t bold_ink = 0;
    for (uint8_t v : thin->data) {
        thin_ink += v;
    }
    for (uint8_t v : bold->data) {
        bold_ink += v;
    }
    EXPECT_GT(bold_ink, thin_ink * 5 / 4);
}

TEST_F(TextLayoutTest, ControlCharactersDrawNoBoxes) {
    const TextLayout plain = lay_out("a b");
    const TextLayout tab = lay_out("a\tb\r");
    ASSERT_EQ(tab.runs.size(), 1u);
    EXPECT_FLOAT_EQ(tab.runs[0].line_w, plain.runs[0].line_w);
    EXPECT_EQ(tab.runs[0].glyphs[1].glyph_id, plain.runs[0].glyphs[1].glyph_id);
    EXPECT_EQ(tab.runs[0].glyphs[3].glyph_id, plain.runs[0].glyphs[1].glyph_id);
    EXPECT_FLOAT_EQ(tab.runs[0].glyphs[3].w, 0.0f);
}

TEST_F(TextLayoutTest, LinesAlignWithinTheWidth) {
    const TextLayout start = lay_out("one two three four", 100);
    const TextLayout centre = lay_out("one two three four", 100, WrapMode::Word, 1);
    const TextLayout right = lay_out("one two three four", 100, WrapMode::Word, 2);
    for (size_t r = 0; r < start.runs.size(); ++r) {
        const float free = 100 - start.runs[r].line_w;
        EXPECT_FLOAT_EQ(start.runs[r].glyphs[0].x, 0);
        EXPECT_NEAR(centre.runs[r].glyphs[0].x, free / 2, 1e-4);
        EXPECT_NEAR(right.runs[r].glyphs[0].x, free, 1e-4);
    }
}

TEST_F(TextLayoutTest, UnknownFamiliesUseTheDefaultFont) {
    ShapeRequest request;
    request.text = "Hello";
    request.family = "No Such Family";
    request.size = 0.2;  // at least 1 px
    const TextLayout layout = shape_text(engine, request);
    EXPECT_FLOAT_EQ(layout.font_size, 1.0f);
    const auto inter =
        std::find_if(engine.fonts.faces.begin(), engine.fonts.faces.end(),
                     [](const FontFaceInfo& f) { return f.families[0].name == "Inter Variable"; });
    ASSERT_NE(inter, engine.fonts.faces.end());
    EXPECT_EQ(layout.runs[0].glyphs[0].font_id, inter->id);
}

}  // namespace
}  // namespace tandra::render
