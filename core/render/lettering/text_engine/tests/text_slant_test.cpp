#include <gtest/gtest.h>

#include "render/lettering/text_engine/font_system.h"
#include "render/lettering/text_engine/text_layout.h"
#include "test_fonts.h"

namespace tandra::render {
namespace {

// How far the ink of a glyph's top quarter stands right of its bottom quarter's, in pixels.
float lean(const GlyphImage& glyph) {
    auto mean_x = [&](int32_t from, int32_t to) {
        double sum = 0;
        double weight = 0;
        for (int32_t row = from; row < to; ++row) {
            for (int32_t col = 0; col < glyph.width; ++col) {
                const double c = glyph_coverage(glyph, col, row);
                sum += c * col;
                weight += c;
            }
        }
        return weight > 0 ? static_cast<float>(sum / weight) : 0.0f;
    };
    const int32_t quarter = glyph.height / 4;
    return mean_x(0, quarter) - mean_x(glyph.height - quarter, glyph.height);
}

class TextSlantTest : public ::testing::Test {
  protected:
    TextEngine engine = testing::pinned_engine();

    TextLayout lay_out(std::string_view text, std::string_view family, bool italic) {
        ShapeRequest request;
        request.text = text;
        request.family = family;
        request.size = 40;
        request.italic = italic;
        return shape_text(engine, request);
    }
};

TEST_F(TextSlantTest, AFamilyWithoutASlopedFaceIsDrawnLeaning) {
    const TextLayout upright = lay_out("l", "DejaVu Sans", false);
    const TextLayout italic = lay_out("l", "DejaVu Sans", true);
    ASSERT_EQ(italic.runs.size(), 1u);
    ASSERT_EQ(italic.runs[0].glyphs.size(), 1u);
    const LaidGlyph& slanted = italic.runs[0].glyphs[0];
    // The same face and advance: only the drawing leans.
    EXPECT_EQ(slanted.font_id, upright.runs[0].glyphs[0].font_id);
    EXPECT_FLOAT_EQ(slanted.w, upright.runs[0].glyphs[0].w);
    EXPECT_EQ(slanted.cache_flags & glyph_slanted, glyph_slanted);
    EXPECT_EQ(upright.runs[0].glyphs[0].cache_flags & glyph_slanted, 0);

    const std::optional<GlyphImage> straight =
        cached_glyph(engine, glyph_key(upright.runs[0].glyphs[0]));
    const std::optional<GlyphImage> leaning = cached_glyph(engine, glyph_key(slanted));
    ASSERT_TRUE(straight && leaning);
    EXPECT_NEAR(lean(*straight), 0.0f, 0.5f);
    // About 12 degrees: the top quarter's ink stands right by about 0.2 x three quarters of the
    // stroke's height.
    const float expected = 0.2126f * 0.75f * static_cast<float>(leaning->height);
    EXPECT_NEAR(lean(*leaning), expected, 0.25f * expected);
    EXPECT_GT(leaning->width, straight->width);
}

TEST_F(TextSlantTest, AFamilysSlopedFaceIsUsedWhereInstalled) {
    // DejaVu Serif's letters standing in as the italic face of "DejaVu Sans".
    auto faces = read_font_faces("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", nullptr,
                                 std::string("DejaVu Sans"));
    ASSERT_TRUE(faces.has_value() && !faces->empty());
    for (FontFaceInfo& face : *faces) {
        face.style = FontStyle::Italic;
    }
    add_font_faces(engine.fonts, std::move(*faces));
    drop_font_matches(engine);
    const uint32_t italic_id = engine.fonts.faces.back().id;

    const TextLayout serif = lay_out("H", "DejaVu Serif", false);
    const TextLayout italic = lay_out("H", "DejaVu Sans", true);
    const TextLayout upright = lay_out("H", "DejaVu Sans", false);
    ASSERT_EQ(italic.runs[0].glyphs.size(), 1u);
    const LaidGlyph& h = italic.runs[0].glyphs[0];
    EXPECT_EQ(h.font_id, italic_id);
    EXPECT_FLOAT_EQ(h.w, serif.runs[0].glyphs[0].w);
    EXPECT_EQ(h.cache_flags & glyph_slanted, 0);  // a real sloped face is not slanted again
    // Upright text of the family keeps its upright face: H is 1540 of 2048 units.
    EXPECT_NE(upright.runs[0].glyphs[0].font_id, italic_id);
    EXPECT_FLOAT_EQ(upright.runs[0].glyphs[0].w, 1540.0f / 2048.0f * 40.0f);
}

}  // namespace
}  // namespace tandra::render
