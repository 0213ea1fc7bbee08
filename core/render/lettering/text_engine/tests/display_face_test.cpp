// A text in a display font is measured in the face it is drawn in, by an engine that has drawn
// nothing yet as by one that has, and the front end is handed the same font file the engine
// draws with.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "render/lettering/text_engine/font_database.h"
#include "render/lettering/text_engine/text_images.h"
#include "render/lettering/text_engine/text_limits.h"
#include "test_fonts.h"

namespace tandra::render {
namespace {

// An engine over the pinned fonts and the display fonts scripts/setup installs.
TextEngine installed_engine() {
    return testing::pinned_engine(installed_display_font_dir());
}

TextSpec title_in(std::string family) {
    TextSpec spec;
    spec.text = "Your text";
    spec.family = std::move(family);
    spec.size_tenths = 860;
    spec.weight = 700;
    return spec;
}

// The columns the letters cover in the picture: [first, last + 1), empty when none is covered.
std::pair<uint32_t, uint32_t> inked_columns(const TextImage& picture) {
    uint32_t first = picture.width;
    uint32_t end = 0;
    for (uint32_t y = 0; y < picture.height; ++y) {
        for (uint32_t x = 0; x < picture.width; ++x) {
            if (picture.pixels[(size_t{y} * picture.width + x) * 4 + 3] != 0) {
                first = std::min(first, x);
                end = std::max(end, x + 1);
            }
        }
    }
    return {first, end};
}

const char* const faces[] = {"Press Start 2P", "Bangers", "Inter"};

TEST(DisplayFaces, ATextIsMeasuredInTheFaceItIsDrawnIn) {
    std::set<uint32_t> widths;
    for (const char* family : faces) {
        SCOPED_TRACE(family);
        const TextSpec spec = title_in(family);
        // Measured before anything is drawn, then drawn.
        TextEngine engine = installed_engine();
        const TextMeasure measured = measure_text(engine, spec);
        const std::shared_ptr<const TextImage> picture = render_text(engine, spec);
        EXPECT_EQ(measured, (TextMeasure{picture->width, picture->height}));
        // The letters fill the measured width but for their side bearings (a pixel face's are
        // a font pixel each, an eighth of the size).
        const auto [first, end] = inked_columns(*picture);
        ASSERT_LT(first, end) << "nothing drawn";
        EXPECT_LE(end, measured.width);
        EXPECT_GE(end - first + 0.3 * 86, measured.width) << first << ".." << end;
        widths.insert(measured.width);
    }
    // Each face its own width.
    EXPECT_EQ(widths.size(), std::size(faces));
}

// Under a texture limit the picture is measured before it is drawn; it stands for the full size
// in its own face, as an engine that has drawn the face already measures it.
TEST(DisplayFaces, AShrunkTextStandsForItsSizeInItsFace) {
    for (const char* family : faces) {
        SCOPED_TRACE(family);
        const TextSpec spec = title_in(family);
        TextEngine warm = installed_engine();
        const std::shared_ptr<const TextImage> full = render_text(warm, spec);
        TextEngine engine = installed_engine();
        const PreparedText prepared = prepare_text(engine, spec, 256);
        EXPECT_EQ(prepared.width, full->width);
        EXPECT_EQ(prepared.height, full->height);
        EXPECT_LE(prepared.picture->width, 256u);
    }
}

TEST(DisplayFaces, TheFileHandedOnIsTheOneTheEngineReads) {
    const std::string dir = installed_display_font_dir();
    for (const DisplayFont& font : builtin_display_fonts()) {
        SCOPED_TRACE(font.family);
        const auto bytes = read_display_font(dir, font.family);
        ASSERT_NE(bytes, nullptr) << "missing from " << dir << " (run scripts/setup)";
        // Unpacked: a font file any font library reads, not the package's packed one.
        const auto read = read_font_faces({}, bytes, std::nullopt);
        ASSERT_TRUE(read) << read.error().message;
        EXPECT_FALSE(read->empty());
        EXPECT_NE(std::string(bytes->begin(), bytes->begin() + 4), "wOFF");
        std::string spelled = "  " + std::string(font.family) + " ";
        std::ranges::transform(spelled, spelled.begin(), [](char c) {
            return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        });
        const auto again = read_display_font(dir, spelled);
        ASSERT_NE(again, nullptr) << spelled;
        EXPECT_EQ(*again, *bytes) << spelled;
    }
    EXPECT_EQ(read_display_font(dir, "DejaVu Sans"), nullptr);
    EXPECT_EQ(read_display_font(dir, ""), nullptr);
    EXPECT_EQ(read_display_font("", "Bangers"), nullptr);
    EXPECT_EQ(read_display_font("/nonexistent", "Bangers"), nullptr);
}

}  // namespace
}  // namespace tandra::render
