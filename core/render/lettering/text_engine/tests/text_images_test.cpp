#include <gtest/gtest.h>

#include <cmath>

#include "render/lettering/text_engine/text_fitting.h"
#include "render/lettering/text_engine/text_images.h"
#include "render/lettering/text_engine/text_layout.h"
#include "test_fonts.h"

namespace tandra::render {
namespace {

uint8_t alpha(const TextImage& picture, uint32_t x, uint32_t y) {
    return picture.pixels[(size_t{y} * picture.width + x) * 4 + 3];
}

bool blank(const TextImage& picture) {
    for (size_t i = 3; i < picture.pixels.size(); i += 4) {
        if (picture.pixels[i] != 0) {
            return false;
        }
    }
    return true;
}

// Covered pixels are white; untouched ones all zero.
void expect_white(const TextImage& picture) {
    for (size_t i = 0; i < picture.pixels.size(); i += 4) {
        const uint8_t a = picture.pixels[i + 3];
        const uint8_t want = a == 0 ? 0 : 255;
        ASSERT_EQ(picture.pixels[i], want);
        ASSERT_EQ(picture.pixels[i + 1], want);
        ASSERT_EQ(picture.pixels[i + 2], want);
    }
}

class TextImagesTest : public ::testing::Test {
  protected:
    TextEngine engine = testing::pinned_engine();

    static TextSpec spec_of(std::string text) {
        TextSpec spec;
        spec.text = std::move(text);
        spec.family = "DejaVu Sans";
        spec.size_tenths = 200;
        return spec;
    }
    static TextSpec revealed(std::string text, RevealKind kind, uint32_t milli, bool cursor = false,
                             uint32_t tick = 0) {
        TextSpec spec = spec_of(std::move(text));
        spec.reveal = RevealFrame{kind, milli, cursor, tick};
        return spec;
    }
    TextLayout layout_of(const TextSpec& spec) {
        ShapeRequest request;
        request.text = spec.text;
        request.family = spec.family;
        request.size = spec.size_tenths / 10.0;
        return shape_text(engine, request);
    }
};

TEST(BlendCoverage, MergesAlphaAndClipsToThePicture) {
    TextImage picture = blank_text_image(3, 2);
    blend_coverage(picture, 1, 0, 5, 1, 0x80FFFFFF);
    blend_coverage(picture, 1, 0, 1, 1, 0x80000000);
    blend_coverage(picture, -4, -4, 100, 100, 0x00FFFFFF);  // no coverage: nothing
    EXPECT_EQ(alpha(picture, 1, 0), 192);                   // 128 + 128 - 128 * 128 / 255
    EXPECT_EQ(alpha(picture, 2, 0), 128);
    EXPECT_EQ(alpha(picture, 0, 0), 0);
    EXPECT_EQ(alpha(picture, 1, 1), 0);
    expect_white(picture);
}

TEST_F(TextImagesTest, FreeTextIsAWhiteCoveragePictureOfItsMeasuredSize) {
    const TextSpec spec = spec_of("Hello \xf0\x9f\x98\x80");
    const std::shared_ptr<const TextImage> plain = render_text(engine, spec);
    const FreeTextMeasure measure = measure_free_text(engine, spec);
    EXPECT_EQ(plain->width, measure.width);
    EXPECT_EQ(plain->height, measure.height);
    EXPECT_FALSE(blank(*plain));
    expect_white(*plain);
    // The full rasteriser draws free text the same way as the plain path.
    const TextImage full = rasterize_text(engine, spec);
    EXPECT_EQ(full.pixels, plain->pixels);
    // Cached: the same picture again.
    EXPECT_EQ(render_text(engine, spec), plain);
}

TEST_F(TextImagesTest, TypewriterShowsWholeLettersAndTheCaret) {
    const TextSpec whole = spec_of("Hi");
    const std::shared_ptr<const TextImage> full = render_text(engine, whole);
    const TextImage none = rasterize_text(engine, revealed("Hi", RevealKind::Typewriter, 999));
    EXPECT_TRUE(blank(none));
    const TextImage first = rasterize_text(engine, revealed("Hi", RevealKind::Typewriter, 1000));
    const TextLayout layout = layout_of(whole);
    const float i_left = layout.runs[0].glyphs[1].x;
    for (uint32_t y = 0; y < first.height; ++y) {
        for (uint32_t x = 0; x < first.width; ++x) {
            ASSERT_EQ(alpha(first, x, y), x < i_left ? alpha(*full, x, y) : 0) << x << "," << y;
        }
    }
    // The caret: after the shown letter, or at the first letter's left edge before any.
    const auto caret_columns = [](const TextImage& picture) {
        std::vector<uint32_t> columns;
        for (uint32_t x = 0; x < picture.width; ++x) {
            bool solid = true;
            for (uint32_t y = 3; y < 21; ++y) {  // round(0.12 x 24.2) to round(0.88 x 24.2)
                solid = solid && alpha(picture, x, y) == 255;
            }
            if (solid && alpha(picture, x, 2) == 0 && alpha(picture, x, 21) == 0) {
                columns.push_back(x);
            }
        }
        return columns;
    };
    const TextImage before =
        rasterize_text(engine, revealed("Hi", RevealKind::Typewriter, 0, true));
    EXPECT_EQ(caret_columns(before), (std::vector<uint32_t>{1}));  // round(0.8), 1 wide
    const TextImage after =
        rasterize_text(engine, revealed("Hi", RevealKind::Typewriter, 1000, true));
    const uint32_t left = static_cast<uint32_t>(std::lround(i_left + 0.8));
    EXPECT_EQ(caret_columns(after), (std::vector<uint32_t>{left}));
    EXPECT_TRUE(blank(rasterize_text(engine, revealed("", RevealKind::Typewriter, 5000, true))));
}

TEST_F(TextImagesTest, WordsShowWholeWordsOnceTheProgressPassesTheirStart) {
    const TextLayout layout = layout_of(spec_of("ab cd"));
    const std::shared_ptr<const TextImage> full = render_text(engine, spec_of("ab cd"));
    const float second_word = layout.runs[0].glyphs[3].x;
    EXPECT_TRUE(blank(rasterize_text(engine, revealed("ab cd", RevealKind::Words, 0))));
    for (uint32_t milli : {1u, 3000u, 3001u}) {
        const TextImage picture =
            rasterize_text(engine, revealed("ab cd", RevealKind::Words, milli));
        for (uint32_t y = 0; y < picture.height; ++y) {
            for (uint32_t x = 0; x < picture.width; ++x) {
                const bool shown = x < second_word || milli > 3000;
                ASSERT_EQ(alpha(picture, x, y), shown ? alpha(*full, x, y) : 0) << milli;
            }
        }
    }
}

TEST_F(TextImagesTest, FadeBringsEachLetterInOverSixLetters) {
    const std::shared_ptr<const TextImage> full = render_text(engine, spec_of("lll"));
    const TextLayout layout = layout_of(spec_of("lll"));
    const TextImage picture = rasterize_text(engine, revealed("lll", RevealKind::Fade, 3000));
    for (uint32_t y = 0; y < picture.height; ++y) {
        for (uint32_t x = 0; x < picture.width; ++x) {
            int letter = 0;
            while (letter < 2 && x >= layout.runs[0].glyphs[letter + 1].x) {
                ++letter;
            }
            const double factor = (3.0 - letter) / 6;
            ASSERT_EQ(alpha(picture, x, y), std::lround(alpha(*full, x, y) * factor)) << x;
        }
    }
}

TEST_F(TextImagesTest, ScrambleShowsStandInLettersThatChangeWithTheTick) {
    const TextImage a =
        rasterize_text(engine, revealed("HH HH", RevealKind::Scramble, 0, false, 5));
    const TextImage again =
        rasterize_text(engine, revealed("HH HH", RevealKind::Scramble, 0, false, 5));
    const TextImage b =
        rasterize_text(engine, revealed("HH HH", RevealKind::Scramble, 0, false, 6));
    EXPECT_EQ(a.pixels, again.pixels);
    EXPECT_NE(a.pixels, b.pixels);
    EXPECT_NE(a.pixels, render_text(engine, spec_of("HH HH"))->pixels);
    uint8_t most = 0;
    for (size_t i = 3; i < a.pixels.size(); i += 4) {
        most = std::max(most, a.pixels[i]);
    }
    EXPECT_EQ(most, 217);  // 85 % of full coverage
    // Settled letters are drawn whole.
    EXPECT_EQ(
        rasterize_text(engine, revealed("HH HH", RevealKind::Scramble, 5000, false, 5)).pixels,
        render_text(engine, spec_of("HH HH"))->pixels);
}

TEST_F(TextImagesTest, HandwritingFadesOutAheadOfThePen) {
    const TextSpec whole = spec_of("HHHH\nHH");
    const std::shared_ptr<const TextImage> full = render_text(engine, whole);
    const TextLayout layout = layout_of(whole);
    const LaidGlyph& third = layout.runs[0].glyphs[2];
    const double pen = third.x + (20 * 0.6 + third.w) * 0.5;
    const double fade = 12;  // 0.6 x 20
    const TextImage picture =
        rasterize_text(engine, revealed("HHHH\nHH", RevealKind::Handwriting, 2500));
    const uint32_t second_line = static_cast<uint32_t>(layout.runs[1].line_top);
    for (uint32_t y = 0; y < picture.height; ++y) {
        for (uint32_t x = 0; x < picture.width; ++x) {
            long want = 0;
            if (y < second_line) {
                want = std::lround(alpha(*full, x, y) * std::clamp((pen - x) / fade, 0.0, 1.0));
            }
            ASSERT_EQ(alpha(picture, x, y), want) << x << "," << y;
        }
    }
}

TEST_F(TextImagesTest, BoxTextIsPlacedInItsBox) {
    TextSpec top = spec_of("one\ntwo");
    top.line_permille = 1000;
    top.text_box = TextBox{80, 100};
    TextSpec middle = top;
    middle.text_box->valign = 1;
    TextSpec bottom = top;
    bottom.text_box->valign = 2;
    const std::shared_ptr<const TextImage> t = render_text(engine, top);
    EXPECT_EQ(t->width, 80u);
    EXPECT_EQ(t->height, 100u);
    for (auto [spec, shift] : {std::pair{middle, 30u}, std::pair{bottom, 60u}}) {
        const std::shared_ptr<const TextImage> moved = render_text(engine, spec);
        for (uint32_t y = 0; y + shift < 100; ++y) {
            for (uint32_t x = 0; x < 80; ++x) {
                ASSERT_EQ(alpha(*moved, x, y + shift), alpha(*t, x, y)) << shift;
            }
        }
    }
}

TEST_F(TextImagesTest, PadSurroundsTheInnerPictureAndCachesBoth) {
    TextSpec spec = spec_of("Pad");
    spec.text_box = TextBox{50, 20};
    spec.pad = 10;
    const std::shared_ptr<const TextImage> padded = render_text(engine, spec);
    TextSpec inner = spec;
    inner.pad = 0;
    ASSERT_TRUE(engine.images.contains(inner));
    const std::shared_ptr<const TextImage> bare = engine.images.at(inner);
    EXPECT_EQ(padded->width, 70u);
    EXPECT_EQ(padded->height, 40u);
    for (uint32_t y = 0; y < 40; ++y) {
        for (uint32_t x = 0; x < 70; ++x) {
            const bool inside = x >= 10 && x < 60 && y >= 10 && y < 30;
            ASSERT_EQ(alpha(*padded, x, y), inside ? alpha(*bare, x - 10, y - 10) : 0);
        }
    }
    // The frame asked only for the padded spec: the inner one goes.
    evict_stale_texts(engine, {spec});
    EXPECT_TRUE(engine.images.contains(spec));
    EXPECT_FALSE(engine.images.contains(inner));
    evict_stale_texts(engine, {});
    EXPECT_TRUE(engine.images.empty());
}

TEST_F(TextImagesTest, PictureSidesAreCappedWhateverTheSpecAsks) {
    TextSpec box = spec_of("wide");
    box.text_box = TextBox{4000000000u, 3};
    const std::shared_ptr<const TextImage> wide = render_text(engine, box);
    EXPECT_EQ(wide->width, largest_text_side);
    EXPECT_EQ(wide->height, 3u);
    EXPECT_EQ(wide->pixels.size(), size_t{largest_text_side} * 3 * 4);
    // A margin cannot push it past the cap either.
    box.pad = 100;
    const std::shared_ptr<const TextImage> padded = render_text(engine, box);
    EXPECT_EQ(padded->width, largest_text_side);
    EXPECT_EQ(padded->height, 203u);
}

TEST_F(TextImagesTest, LampLetteringUsesTheBoardsDrawingWithItsCellSize) {
    TextSpec spec = spec_of("AB");
    spec.size_tenths = 900;
    spec.led_lettering = 2;
    spec.gdi_sizing = true;  // lamp letters keep the size as given
    std::vector<uint32_t> cells;
    engine.led_text_mask = [&](std::string_view text, uint8_t lettering, uint8_t, uint32_t cell) {
        EXPECT_EQ(text, "AB");
        EXPECT_EQ(lettering, 2);
        cells.push_back(cell);
        return TextImage{std::vector<uint8_t>(4 * 6, 255), 3, 2};
    };
    const std::shared_ptr<const TextImage> lamps = render_text(engine, spec);
    EXPECT_EQ(cells, std::vector<uint32_t>{7});  // round(90 x 0.7 / 9)
    EXPECT_EQ(lamps->width, 3u);
    // An empty board still gives a picture of one pixel a side.
    engine.led_text_mask = [](std::string_view, uint8_t, uint8_t, uint32_t) {
        return TextImage{{}, 0, 0};
    };
    spec.text = "";
    const std::shared_ptr<const TextImage> empty = render_text(engine, spec);
    EXPECT_EQ(empty->width, 1u);
    EXPECT_EQ(empty->height, 1u);
}

TEST_F(TextImagesTest, WarmUpKeepsNoPictureButFillsTheGlyphCache) {
    warm_up_text(engine);
    EXPECT_TRUE(engine.images.empty());
    EXPECT_GT(engine.glyphs.images.size(), 20u);
}

}  // namespace
}  // namespace tandra::render
