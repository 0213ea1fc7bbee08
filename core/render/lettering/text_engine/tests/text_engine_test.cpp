#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "render/lettering/text_engine/font_family_names.h"
#include "render/lettering/text_engine/font_system.h"
#include "render/lettering/text_engine/text_engine.h"
#include "render/lettering/text_engine/text_fitting.h"
#include "render/lettering/text_engine/text_layout.h"
#include "test_fonts.h"

namespace tandra::render {
namespace {

// A display font folder with DejaVu Sans standing in for one of the display fonts.
std::string display_folder() {
    static const std::string dir = [] {
        const std::string path =
            std::filesystem::path(testing::pinned_font_config()).parent_path().string() +
            "/display";
        std::filesystem::create_directories(path);
        std::error_code ignored;
        std::filesystem::create_symlink("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                        path + "/FredokaOne-Regular.ttf", ignored);
        std::filesystem::create_symlink("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                        path + "/Poppins-Regular.ttf", ignored);
        return path;
    }();
    return dir;
}

TEST(BuiltinFonts, DisplayFontsAreAddedOnceOnFirstUse) {
    TextEngine engine = testing::pinned_engine(display_folder());
    const size_t faces = engine.fonts.faces.size();
    EXPECT_EQ(resolve_family(engine, "Poppins", 700), (ResolvedFamily{"Inter Variable", 700}));
    EXPECT_TRUE(ensure_builtin_font(engine, "Poppins"));
    EXPECT_EQ(resolve_family(engine, "Poppins", 700), (ResolvedFamily{"Poppins", 400}));
    EXPECT_FALSE(has_bold_face(engine, "Poppins"));
    EXPECT_TRUE(ensure_builtin_font(engine, "  fredoka one  "));
    EXPECT_EQ(engine.fonts.faces.size(), faces + 2);
    EXPECT_TRUE(ensure_builtin_font(engine, "Fredoka One"));
    EXPECT_EQ(engine.fonts.faces.size(), faces + 2);
    // Known display fonts whose file is missing still count; others leave the database alone.
    EXPECT_TRUE(ensure_builtin_font(engine, "VT323"));
    EXPECT_FALSE(ensure_builtin_font(engine, "DejaVu Sans"));
    EXPECT_EQ(engine.fonts.faces.size(), faces + 2);
    EXPECT_EQ(engine.loaded_builtins, (std::set<std::string>{"Fredoka One", "Poppins", "VT323"}));
}

// The packages scripts/setup installs: every display font is there and answers to its own name.
TEST(BuiltinFonts, EveryDisplayFontComesFromTheInstalledPackages) {
    TextEngineOptions options;
    options.fontconfig_file = testing::pinned_font_config();
    ASSERT_FALSE(options.display_font_dir.empty());
    TextEngine engine = new_text_engine(options);
    const size_t faces = engine.fonts.faces.size();
    for (const DisplayFont& font : builtin_display_fonts()) {
        EXPECT_TRUE(ensure_builtin_font(engine, font.family));
        EXPECT_EQ(resolve_family(engine, font.family, 400),
                  (ResolvedFamily{std::string(font.family), 400}))
            << font.family << " is missing from " << options.display_font_dir
            << " (run scripts/setup)";
    }
    EXPECT_EQ(engine.fonts.faces.size(), faces + builtin_display_fonts().size());
}

// The count an installation's check reads: the fonts whose files are there and read as fonts.
TEST(BuiltinFonts, CountsTheDisplayFontsAFolderHolds) {
    EXPECT_EQ(display_fonts_in(display_folder()), 2u);
    EXPECT_EQ(display_fonts_in(installed_display_font_dir()), builtin_display_fonts().size());
    EXPECT_EQ(display_fonts_in("/nonexistent"), 0u);
}

// A folder laid out as the setup and the installation lay out the packages: Orbitron's package
// file (DejaVu Sans standing in), an empty file for Bangers and VT323's package without its file.
std::string package_folder() {
    static const std::string dir = [] {
        const std::string path =
            std::filesystem::path(testing::pinned_font_config()).parent_path().string() +
            "/packages";
        std::filesystem::create_directories(path + "/orbitron/files");
        std::filesystem::create_directories(path + "/vt323/files");
        std::error_code ignored;
        std::filesystem::create_symlink("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                        path + "/orbitron/files/orbitron-latin-400-normal.woff",
                                        ignored);
        std::ofstream(path + "/Bangers-Regular.ttf").flush();
        return path;
    }();
    return dir;
}

TEST(DrawableFontFamilies, TheDisplayFontsWhoseFilesAreThereJoinTheInstalledFamilies) {
    const struct {
        std::string folder;
        std::vector<std::string> families;
    } cases[] = {
        {"", {"Inter", "DejaVu Sans", "DejaVu Serif", "Noto Color Emoji"}},
        {"/nonexistent", {"Inter", "DejaVu Sans", "DejaVu Serif", "Noto Color Emoji"}},
        {display_folder(),
         {"Inter", "DejaVu Sans", "DejaVu Serif", "Fredoka One", "Noto Color Emoji", "Poppins"}},
        {package_folder(), {"Inter", "DejaVu Sans", "DejaVu Serif", "Noto Color Emoji", "Orbitron"}},
    };
    for (const auto& c : cases) {
        TextEngine engine = testing::pinned_engine(c.folder);
        const size_t faces = engine.fonts.faces.size();
        EXPECT_EQ(drawable_font_families(engine), c.families) << c.folder;
        // Named from the table: the list loads none of them.
        EXPECT_EQ(engine.fonts.faces.size(), faces) << c.folder;
        EXPECT_TRUE(engine.loaded_builtins.empty()) << c.folder;
    }
}

TEST(DrawableFontFamilies, ALoadedDisplayFontIsNamedOnce) {
    TextEngine engine = testing::pinned_engine(display_folder());
    const std::vector<std::string> before = drawable_font_families(engine);
    ASSERT_TRUE(ensure_builtin_font(engine, "poppins"));
    EXPECT_EQ(drawable_font_families(engine), before);
}

// The packages scripts/setup installs: the list names every display font of the table once,
// before any is loaded and after all are.
TEST(DrawableFontFamilies, EveryInstalledDisplayFontIsNamedOnce) {
    TextEngineOptions options;
    options.fontconfig_file = testing::pinned_font_config();
    TextEngine engine = new_text_engine(options);
    const auto each_once = [&](const std::vector<std::string>& names) {
        for (const DisplayFont& font : builtin_display_fonts()) {
            EXPECT_EQ(std::ranges::count(names, std::string(font.family)), 1)
                << font.family << " in " << options.display_font_dir << " (run scripts/setup)";
        }
    };
    each_once(drawable_font_families(engine));
    EXPECT_TRUE(engine.loaded_builtins.empty());
    for (const DisplayFont& font : builtin_display_fonts()) {
        ensure_builtin_font(engine, font.family);
    }
    each_once(drawable_font_families(engine));
}

TEST(BuiltinFonts, TheDefaultFontIsOneVariableFace) {
    TextEngine engine = testing::pinned_engine();
    EXPECT_TRUE(has_bold_face(engine, "Inter"));
    // The size factor is the units per em over the Windows cell (ascent plus descent).
    const GdiMetrics metrics = gdi_metrics(engine, "inter", 400);
    EXPECT_GT(metrics.size_factor, 0.8f);
    EXPECT_LT(metrics.size_factor, 0.85f);
    EXPECT_NEAR(metrics.line_factor, 1.0f / metrics.size_factor, 1e-3);
    EXPECT_EQ(gdi_metrics(engine, "No Such Family", 400), gdi_metrics(engine, "Inter", 400));
}

TEST(GlyphCacheTrim, EmptiesTheCacheWhenItHoldsTooManyPictures) {
    TextEngine engine = testing::pinned_engine();
    for (uint32_t i = 0; i < 16384; ++i) {
        engine.glyphs.images[GlyphKey{1, i, 64}] =
            GlyphImage{0, 0, 10, 10, GlyphPixelKind::Mask, std::vector<uint8_t>(100)};
    }
    trim_glyph_cache(engine);
    EXPECT_EQ(engine.glyphs.images.size(), 16384u);
    EXPECT_EQ(engine.trim_mark, 16384u);
    engine.glyphs.images[GlyphKey{2, 0, 64}] = std::nullopt;
    trim_glyph_cache(engine);
    EXPECT_TRUE(engine.glyphs.images.empty());
    EXPECT_EQ(engine.trim_mark, 0u);
}

TEST(GlyphCacheTrim, SumsBytesOnlyAfterTwoHundredFiftySixNewPictures) {
    TextEngine engine = testing::pinned_engine();
    // 255 pictures of 256 KiB: 63.75 MiB, but the size is not looked at yet.
    for (uint32_t i = 0; i < 255; ++i) {
        engine.glyphs.images[GlyphKey{1, i, 64}] =
            GlyphImage{0, 0, 512, 512, GlyphPixelKind::Mask, std::vector<uint8_t>(1)};
        engine.glyphs.images[GlyphKey{1, i, 64}]->data.resize(256 << 10);
    }
    trim_glyph_cache(engine);
    EXPECT_EQ(engine.glyphs.images.size(), 255u);
    engine.glyphs.images[GlyphKey{1, 999, 64}] = std::nullopt;
    trim_glyph_cache(engine);
    EXPECT_TRUE(engine.glyphs.images.empty());
}

}  // namespace
}  // namespace tandra::render

namespace tandra::render {
namespace {

TEST(GlyphPictures, MaskAndColourGlyphsAndNoneBeyondTheLargestPicture) {
    TextEngine engine = testing::pinned_engine();
    ShapeRequest request;
    request.text = "H\xf0\x9f\x98\x80";
    request.family = "DejaVu Sans";
    request.size = 40;
    const TextLayout layout = shape_text(engine, request);
    ASSERT_EQ(layout.runs[0].glyphs.size(), 2u);
    const std::optional<GlyphImage>& letter =
        cached_glyph(engine, glyph_key(layout.runs[0].glyphs[0]));
    ASSERT_TRUE(letter);
    EXPECT_EQ(letter->kind, GlyphPixelKind::Mask);
    EXPECT_EQ(letter->top, 30);  // the cap height of DejaVu Sans, 1493 of 2048 units, at 40 px
    const std::optional<GlyphImage>& emoji =
        cached_glyph(engine, glyph_key(layout.runs[0].glyphs[1]));
    ASSERT_TRUE(emoji);
    EXPECT_EQ(emoji->kind, GlyphPixelKind::Colour);
    // The colour strike is scaled to the asked size.
    EXPECT_LE(emoji->width, 52);
    EXPECT_GE(emoji->width, 40);
    GlyphKey huge = glyph_key(layout.runs[0].glyphs[0]);
    huge.size_64 = 30000 * 64;
    EXPECT_FALSE(cached_glyph(engine, huge).has_value());
    huge = glyph_key(layout.runs[0].glyphs[1]);
    huge.size_64 = 30000 * 64;
    EXPECT_FALSE(cached_glyph(engine, huge).has_value());
}

}  // namespace
}  // namespace tandra::render
