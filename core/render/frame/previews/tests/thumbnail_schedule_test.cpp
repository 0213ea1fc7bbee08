#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "render/frame/previews/straight_alpha.h"
#include "render/frame/previews/thumbnail_pictures.h"
#include "render/frame/previews/thumbnail_request.h"
#include "render/frame/previews/thumbnail_schedule.h"

namespace tandra::render::previews {
namespace {

TEST(ThumbnailRequest, SizesAndFrameCountsAreClampedBeforeTheBufferIsChecked) {
    struct Case {
        uint32_t width, height, frames;
        ThumbnailRequest rendered;
        uint64_t bytes;
    };
    const Case cases[] = {
        {4, 4, 1, {8, 8, 2}, 8 * 8 * 4 * 2},
        {0, 0, 0, {8, 8, 2}, 8 * 8 * 4 * 2},
        {160, 90, 16, {160, 90, 16}, 160 * 90 * 4 * 16},
        {5000, 2000, 100, {1024, 1024, 64}, uint64_t{1024} * 1024 * 4 * 64},
    };
    for (const Case& c : cases) {
        const ThumbnailRequest rendered = clamp_thumbnail_request(c.width, c.height, c.frames);
        EXPECT_EQ(rendered, c.rendered);
        EXPECT_EQ(thumbnail_strip_bytes(rendered), c.bytes);
    }
}

TEST(ThumbnailSchedule, A64FrameStripHoldsEightStillFramesAtEachEnd) {
    for (uint32_t i = 0; i < 64; ++i) {
        const double p = thumbnail_progress(i, 64);
        if (i < 8) {
            EXPECT_EQ(p, 0.0) << i;
        } else if (i >= 56) {
            EXPECT_EQ(p, 1.0) << i;
        } else {
            EXPECT_GT(p, 0.0) << i;
            EXPECT_LT(p, 1.0) << i;
        }
    }
    EXPECT_EQ(thumbnail_progress(0, 2), 0.0);
    EXPECT_EQ(thumbnail_progress(1, 2), 1.0);
    EXPECT_NEAR(thumbnail_progress(1, 3), 0.5, 1e-12);
    EXPECT_EQ(thumbnail_time_ms(0.5, 1000), 500u);
    EXPECT_EQ(thumbnail_time_ms(0.3333, 1000), 333u);
    EXPECT_EQ(thumbnail_time_ms(1.0, 0), 1u);  // a duration of at least 1 ms

    struct Case {
        double p;
        uint32_t count;
        uint32_t index;
    };
    const Case frames[] = {{0, 10, 0}, {0.55, 10, 5}, {0.99, 10, 9}, {1, 10, 9}, {1, 0, 0}};
    for (const Case& c : frames) {
        EXPECT_EQ(stinger_frame_index(c.p, c.count), c.index) << c.p;
    }
    EXPECT_EQ(stinger_cut_ms(750, false, 25), 750);
    EXPECT_EQ(stinger_cut_ms(15, true, std::nullopt), 500);
    EXPECT_EQ(stinger_cut_ms(15, true, 60), 250);
    EXPECT_EQ(stinger_cut_ms(15, true, 0), 500);
    EXPECT_FALSE(cut_shows_b(0.49));
    EXPECT_TRUE(cut_shows_b(0.5));
}

TEST(ThumbnailFrames, PremultipliedPixelsComeBackWithStraightAlpha) {
    struct Case {
        std::array<uint8_t, 4> read, straight;
    };
    const Case cases[] = {
        {{100, 50, 0, 128}, {199, 100, 0, 128}},
        {{200, 10, 255, 128}, {255, 20, 255, 128}},  // brighter than the alpha allows: 255
        {{1, 1, 1, 1}, {255, 255, 255, 1}},
        {{0, 1, 2, 2}, {0, 128, 255, 2}},
        {{9, 8, 7, 0}, {9, 8, 7, 0}},
        {{9, 8, 7, 255}, {9, 8, 7, 255}},
    };
    for (const Case& c : cases) {
        std::array<uint8_t, 4> pixel = c.read;
        to_straight_alpha(pixel);
        EXPECT_EQ(pixel, c.straight) << int(c.read[0]) << " " << int(c.read[3]);
    }
}

TEST(ThumbnailPictures, TheBuiltInPicturesHaveTheirShapesWhereExpected) {
    // 100 x 50: u = x / 100, v = y / 50.
    const auto a = thumbnail_picture_a(100, 50);
    const auto b = thumbnail_picture_b(100, 50);
    auto at = [](const std::vector<uint8_t>& p, uint32_t x, uint32_t y) {
        const uint8_t* q = &p[(size_t{y} * 100 + x) * 4];
        return std::array<int, 4>{q[0], q[1], q[2], q[3]};
    };
    struct Case {
        const std::vector<uint8_t>* picture;
        uint32_t x, y;
        std::array<int, 4> rgba;
    };
    const Case cases[] = {
        {&a, 32, 25, {250, 248, 240, 255}},  // the disc's centre
        {&a, 42, 25, {250, 248, 240, 255}},  // 0.1 x 2 = 0.2 from it
        {&a, 44, 25, {212, 175, 55, 255}},   // 0.24 away; s = 2.76
        {&a, 0, 0, {92, 70, 18, 255}},       // s = 0: a dark stripe
        {&a, 10, 0, {212, 175, 55, 255}},    // s = 0.4
        {&a, 99, 49, {212, 175, 55, 255}},   // s = 7.88
        {&a, 25, 0, {92, 70, 18, 255}},      // s = 1.0
        {&b, 58, 14, {232, 236, 242, 255}},  // the rectangle's top left
        {&b, 85, 35, {232, 236, 242, 255}},
        {&b, 86, 35, {27, 35, 48, 255}},
        {&b, 70, 36, {27, 35, 48, 255}},     // v = 0.72: below it
        {&b, 0, 20, {212, 175, 55, 255}},    // u x 8 = 0: the grid
        {&b, 50, 0, {212, 175, 55, 255}},
        {&b, 30, 30, {27, 35, 48, 255}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(at(*c.picture, c.x, c.y), c.rgba) << (c.picture == &a ? "A " : "B ") << c.x
                                                    << "," << c.y;
    }
    // The stinger band: a <= u + 0.35 v < a + 0.45 with a = 1.8 p - 0.4.
    const auto band = thumbnail_stinger_picture(100, 50, 0.5);  // a = 0.5
    EXPECT_EQ(at(band, 49, 0), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(at(band, 50, 0), (std::array<int, 4>{212, 175, 55, 255}));
    EXPECT_EQ(at(band, 94, 0), (std::array<int, 4>{212, 175, 55, 255}));
    EXPECT_EQ(at(band, 95, 0), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(at(band, 40, 40), (std::array<int, 4>{212, 175, 55, 255}));  // 0.4 + 0.28
    const auto gone = thumbnail_stinger_picture(100, 50, 0.0);  // a = -0.4: in at the corner
    EXPECT_EQ(at(gone, 0, 0), (std::array<int, 4>{212, 175, 55, 255}));
    EXPECT_EQ(at(gone, 5, 0), (std::array<int, 4>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace tandra::render::previews
