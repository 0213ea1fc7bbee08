#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "chat/pictures/svg_picture.h"

namespace tandra::chat {
namespace {

std::string svg_document(const std::string& width, const std::string& height,
                         const std::string& body = "") {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height +
           "\">" + body + "</svg>";
}

std::array<uint8_t, 4> svg_pixel(const ChatImage& image, uint32_t x, uint32_t y) {
    const uint8_t* p = &image.frames[0].pixels[(size_t{y} * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(SvgPicture, ThePictureIsTheDocumentsSizeTimesTheScaleWithinItsBound) {
    struct Case {
        std::string document;
        float scale;
        uint32_t width, height;  // 0: no picture
    };
    const Case cases[] = {
        {svg_document("10", "4"), 1, 10, 4},
        {svg_document("10", "4"), 0.25f, 3, 1},  // 2.5 rounds up, 1 is the least
        {svg_document("10", "4"), 0, 1, 1},
        {svg_document("10", "4"), -1, 0, 0},
        {svg_document("2048", "16"), 1, 2048, 16},
        {svg_document("2049", "16"), 1, 0, 0},
        {svg_document("16", "1025"), 2, 0, 0},
        {svg_document("20", "20"), 1e9f, 0, 0},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 30 12\"/>", 2, 60, 24},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\"/>", 1, 0, 0},  // no size of its own
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\"", 1, 0, 0},
        {"not a document", 1, 0, 0},
        {"", 1, 0, 0},
        {"\x1f\x8b" + svg_document("10", "10"), 1, 0, 0},
        {svg_document("10", "10", "<desc>\xff\xfe</desc>"), 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document + " at " + std::to_string(c.scale));
        const std::optional<ChatImage> image = render_svg_picture(c.document, c.scale);
        if (c.width == 0) {
            EXPECT_FALSE(image.has_value());
            continue;
        }
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.height);
        ASSERT_EQ(image->frames.size(), 1u);
        EXPECT_EQ(image->frames[0].pixels.size(), size_t{c.width} * c.height * 4);
        EXPECT_EQ(image->total_ms, 0u);
    }
}

TEST(SvgPicture, ColoursComeOutStraightNotPremultiplied) {
    const auto image = render_svg_picture(
        svg_document("4", "2",
                     "<rect width=\"2\" height=\"2\" fill=\"#ff8000\" opacity=\"0.5\"/>"
                     "<rect x=\"2\" width=\"1\" height=\"2\" fill=\"#2040c0\"/>"),
        1);
    ASSERT_TRUE(image.has_value());
    const auto half = svg_pixel(*image, 0, 0);
    EXPECT_EQ(half[3], 128);
    EXPECT_EQ(half[0], 255);
    EXPECT_NEAR(half[1], 128, 2);
    EXPECT_EQ(half[2], 0);
    EXPECT_EQ(svg_pixel(*image, 2, 1), (std::array<uint8_t, 4>{0x20, 0x40, 0xc0, 255}));
    EXPECT_EQ(svg_pixel(*image, 3, 1), (std::array<uint8_t, 4>{0, 0, 0, 0}));
}

TEST(SvgPicture, ADocumentReachesNoFileOfItsOwn) {
    // An image of the local disk is left out: the picture draws without it.
    const auto image =
        render_svg_picture(svg_document("4", "4",
                                        "<image href=\"file:///usr/share/pixmaps/debian-logo.png\" "
                                        "width=\"4\" height=\"4\"/>"),
                           1);
    ASSERT_TRUE(image.has_value());
    for (size_t i = 3; i < image->frames[0].pixels.size(); i += 4) {
        EXPECT_EQ(image->frames[0].pixels[i], 0);
    }
}

TEST(SvgPicture, DrawnToASideTheLongerSideIsThatSide) {
    const auto wide = render_svg_to_side(svg_document("48", "24"), 192);
    ASSERT_TRUE(wide.has_value());
    EXPECT_EQ(wide->width, 192u);
    EXPECT_EQ(wide->height, 96u);
    EXPECT_FALSE(render_svg_to_side(svg_document("48", "24"), 4096).has_value());
}

}  // namespace
}  // namespace tandra::chat
