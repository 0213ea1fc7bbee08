#include "render/generated/fills/fill_pictures.h"

#include <gtest/gtest.h>

#include <vector>

#include "render/common/picture_kernels/distance_transform.h"

namespace tandra::render {
namespace {

constexpr PackedColour black = 0xFF000000;
constexpr PackedColour white = 0xFFFFFFFF;
constexpr PackedColour red = 0xFF0000FF;

Fill black_to_white(FillKind kind, double angle = 0) {
    return Fill{kind, {black, white}, {}, false, angle};
}

// The red channel of every pixel.
std::vector<int> reds(const std::vector<uint8_t>& picture) {
    std::vector<int> out;
    for (size_t i = 0; i < picture.size(); i += 4) {
        out.push_back(picture[i]);
    }
    return out;
}

std::vector<int> alphas(const std::vector<uint8_t>& picture) {
    std::vector<int> out;
    for (size_t i = 3; i < picture.size(); i += 4) {
        out.push_back(picture[i]);
    }
    return out;
}

TEST(RenderFill, PlacesEachKindOnThePicture) {
    // Angle 0 runs from the left edge to the right, 180 back.
    EXPECT_EQ(reds(render_fill(black_to_white(FillKind::linear), 4, 1)),
              (std::vector<int>{32, 96, 159, 223}));
    EXPECT_EQ(reds(render_fill(black_to_white(FillKind::linear, 180), 4, 1)),
              (std::vector<int>{223, 159, 96, 32}));
    // Centred, two thirds of the way out at the corner pixels of a 3 x 3 picture.
    EXPECT_EQ(reds(render_fill(black_to_white(FillKind::radial), 3, 3)),
              (std::vector<int>{170, 120, 170, 120, 0, 120, 170, 120, 170}));
    // Clockwise on screen from the direction 45 degrees (bottom right).
    EXPECT_EQ(reds(render_fill(black_to_white(FillKind::conic, 45), 2, 2)),
              (std::vector<int>{255, 128, 128, 0}));
    EXPECT_EQ(alphas(render_fill(black_to_white(FillKind::conic, 45), 2, 2)),
              (std::vector<int>{255, 255, 255, 255}));
}

TEST(RenderFill, MaskAlphaScalesTheFill) {
    std::vector<uint8_t> mask(2 * 1 * 4, 0);
    mask[3] = 128;
    auto picture = render_fill(black_to_white(FillKind::linear), 2, 1, mask);
    EXPECT_EQ(alphas(picture), (std::vector<int>{128, 0}));
    EXPECT_EQ(picture[4], 0);  // where the mask is clear the pixel stays clear

    std::vector<uint8_t> clear(3 * 2 * 4, 0);
    EXPECT_EQ(render_fill(black_to_white(FillKind::radial), 3, 2, clear),
              std::vector<uint8_t>(3 * 2 * 4, 0));
    EXPECT_TRUE(render_fill(black_to_white(FillKind::linear), 5, 0).empty());
    EXPECT_TRUE(render_fill(black_to_white(FillKind::linear), 0, 5).empty());
}

TEST(DistanceTransform, GivesTheSquaredDistanceToTheLowestParabola) {
    const std::vector<double> f{4, 1e12, 1e12, 0, 1e12};
    std::vector<double> out(f.size());
    std::vector<size_t> v(f.size());
    std::vector<double> z(f.size() + 1);
    distance_transform_1d(f, out, v, z);
    EXPECT_EQ(out, (std::vector<double>{4, 4, 1, 0, 1}));
}

// A w x h mask with one marked pixel at (x, y).
std::vector<uint8_t> one_point_mask(uint32_t w, uint32_t h, uint32_t x, uint32_t y) {
    std::vector<uint8_t> mask(size_t{w} * h, 0);
    mask[size_t{y} * w + x] = 200;
    return mask;
}

TEST(OutlineBehind, CoversTheStrokeAroundTheMask) {
    std::vector<uint8_t> pixels(5 * 5 * 4, 0);
    outline_behind(pixels, one_point_mask(5, 5, 2, 2), 5, 5, pack_outline_params(1, red));
    // Row 1 and row 2: the diagonal at distance sqrt 2 is partly covered, the orthogonal
    // neighbours at 0.75, the marked pixel fully; two pixels away nothing.
    EXPECT_EQ(alphas(pixels), (std::vector<int>{0, 0,   0,   0,   0,  //
                                                0, 86,  191, 86,  0,  //
                                                0, 191, 255, 191, 0,  //
                                                0, 86,  191, 86,  0,  //
                                                0, 0,   0,   0,   0}));
    EXPECT_EQ(pixels[(2 * 5 + 1) * 4], 255);  // the outline colour itself
    EXPECT_EQ(pixels[(2 * 5 + 1) * 4 + 1], 0);

    std::vector<uint8_t> thin(3 * 3 * 4, 0);
    outline_behind(thin, one_point_mask(3, 3, 1, 1), 3, 3, pack_outline_params(0, red));
    EXPECT_EQ(alphas(thin), (std::vector<int>{0, 0, 0, 0, 191, 0, 0, 0, 0}));
}

TEST(OutlineBehind, KeepsOpaquePixelsAndNeedsAMarkedPixel) {
    std::vector<uint8_t> pixels(3 * 3 * 4, 0);
    const size_t centre = 4 * 4;
    pixels[centre + 1] = 255;  // opaque green
    pixels[centre + 3] = 255;
    outline_behind(pixels, one_point_mask(3, 3, 1, 1), 3, 3, pack_outline_params(2, red));
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + centre, pixels.begin() + centre + 4),
              (std::vector<uint8_t>{0, 255, 0, 255}));

    std::vector<uint8_t> untouched(3 * 3 * 4, 7);
    const std::vector<uint8_t> before = untouched;
    outline_behind(untouched, std::vector<uint8_t>(9, 127), 3, 3, pack_outline_params(4, red));
    EXPECT_EQ(untouched, before);
}

TEST(UnderlayColor, LaysTheColourUnderWholePixels) {
    std::vector<uint8_t> pixels{255, 0, 0, 128, 0, 0, 0, 0, 9, 9};
    underlay_color(pixels, 0xFFFF0000);
    EXPECT_EQ(pixels, (std::vector<uint8_t>{128, 0, 127, 255, 0, 0, 255, 255, 9, 9}));

    std::vector<uint8_t> kept{10, 20, 30, 40, 0, 0, 0, 0};
    underlay_color(kept, 0x00FFFFFF);
    EXPECT_EQ(kept, (std::vector<uint8_t>{10, 20, 30, 40, 0, 0, 0, 0}));
}

TEST(OutlineParams, PackWidthAndColour) {
    const uint64_t params = pack_outline_params(2.5f, 0x80402010);
    EXPECT_EQ(outline_width(params), 2.5f);
    EXPECT_EQ(outline_colour(params), PackedColour{0x80402010});
}

}  // namespace
}  // namespace tandra::render
