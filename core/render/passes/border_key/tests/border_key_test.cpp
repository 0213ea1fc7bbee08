#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/passes/border_key/border_key.h"

namespace tandra::render {
namespace {

// A picture of `w` x `h` with a band of `band_px` pixels in `outer` around an `inner` colour.
std::vector<uint8_t> framed(uint32_t w, uint32_t h, uint32_t band_px, std::array<uint8_t, 4> outer,
                            std::array<uint8_t, 4> inner) {
    std::vector<uint8_t> px(size_t{w} * h * 4);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            const bool edge = x < band_px || y < band_px || x >= w - band_px || y >= h - band_px;
            const auto& c = edge ? outer : inner;
            std::copy(c.begin(), c.end(), px.begin() + (size_t{y} * w + x) * 4);
        }
    }
    return px;
}

TEST(BorderKey, AGreenBandAroundASubjectIsTheKeyInEitherChannelOrder) {
    // 100 x 50: the band is 6 pixels deep left and right, 3 at the top and bottom.
    const auto rgba = framed(100, 50, 6, {0, 255, 0, 255}, {200, 40, 40, 255});
    const AutoKey key = analyze_border_band(rgba, 100, 50, false);
    EXPECT_EQ(key.verdict, 1u);
    EXPECT_FLOAT_EQ(key.green, 1.0f);
    EXPECT_FLOAT_EQ(key.red, 0.0f);
    EXPECT_FLOAT_EQ(key.similarity, 0.05f);  // a band of one colour

    // The same bytes read as BGRA: the band is still green, the interior blue-ish.
    std::vector<uint8_t> bgra = rgba;
    for (size_t i = 0; i < bgra.size(); i += 4) {
        std::swap(bgra[i], bgra[i + 2]);
    }
    EXPECT_EQ(analyze_border_band(bgra, 100, 50, true), key);
}

TEST(BorderKey, APictureWithoutABandApartOrTooSmallHasNoKey) {
    struct Case {
        std::vector<uint8_t> pixels;
        uint32_t w, h;
        uint32_t verdict;
    };
    const std::vector<Case> cases = {
        {framed(40, 40, 2, {90, 90, 90, 255}, {90, 90, 90, 255}), 40, 40, 0},  // all one colour
        {framed(40, 40, 2, {90, 90, 90, 255}, {100, 95, 95, 255}), 40, 40, 0},  // 4% apart
        {framed(40, 40, 2, {90, 90, 90, 255}, {160, 95, 95, 255}), 40, 40, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(analyze_border_band(c.pixels, c.w, c.h, false).verdict, c.verdict);
    }
    const std::vector<uint8_t> tiny(3 * 3 * 4, 7);
    EXPECT_EQ(analyze_border_band(tiny, 3, 3, false), small_picture_key);
    // Fewer bytes than the rows need are never read past.
    const std::vector<uint8_t> short_rows(8 * 7 * 4, 7);
    EXPECT_EQ(analyze_border_band(short_rows, 8, 8, false), small_picture_key);
    EXPECT_EQ(auto_key_text(nullptr), "None");
    EXPECT_NE(auto_key_text(&small_picture_key), auto_key_text(nullptr));
}

}  // namespace
}  // namespace tandra::render
