#include <gtest/gtest.h>

#include <vector>

#include "render/generated/chat_overlay/pixels/draw_picture.h"
#include "render/generated/chat_overlay/values/rgba8.h"

namespace tandra::chat_overlay {
namespace {

struct Canvas {
    uint32_t w, h;
    std::vector<uint8_t> px;
    Canvas(uint32_t w_, uint32_t h_, uint8_t fill = 0) : w(w_), h(h_), px(4 * w_ * h_, fill) {}
    Canvas8 view() { return {px, w, h}; }
    Rgba8 at(uint32_t x, uint32_t y) const {
        const uint8_t* q = &px[4 * (x + w * y)];
        return {q[0], q[1], q[2], q[3]};
    }
};

const RowCoverage full = [](int32_t) { return 1.0f; };

TEST(DrawPicture, CopiesAtItsOwnSizeAndWholePixels) {
    Canvas canvas(40, 40);
    std::vector<uint8_t> pic{10, 20, 30, 255, 40, 50, 60, 128};  // 2 x 1, one half-transparent
    draw_picture(canvas.view(), {pic, 2, 1}, {10, 20, 2, 1}, full, false);
    EXPECT_EQ(canvas.at(10, 20), (Rgba8{10, 20, 30, 255}));
    EXPECT_EQ(canvas.at(11, 20), (Rgba8{40, 50, 60, 128}));

    Canvas opaque(4, 4, 255);
    std::vector<uint8_t> half{0, 0, 0, 128};
    draw_picture(opaque.view(), {half, 1, 1}, {1, 1, 1, 1}, full, false);
    EXPECT_EQ(opaque.at(1, 1), (Rgba8{127, 127, 127, 255}));  // blended, not copied
}

TEST(DrawPicture, AFractionalPositionResamplesWithoutFading) {
    Canvas canvas(20, 4);
    std::vector<uint8_t> pic{200, 0, 0, 255, 0, 0, 200, 255};
    draw_picture(canvas.view(), {pic, 2, 1}, {10.5f, 1, 2, 1}, full, false);
    EXPECT_EQ(canvas.at(10, 1), (Rgba8{200, 0, 0, 255}));  // partly covered, full alpha
    EXPECT_EQ(canvas.at(11, 1), (Rgba8{100, 0, 100, 255}));
    EXPECT_EQ(canvas.at(12, 1), (Rgba8{0, 0, 200, 255}));
}

TEST(DrawPicture, HalfSizeAveragesPremultiplied) {
    Canvas canvas(2, 2);
    std::vector<uint8_t> pic{255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 255};
    draw_picture(canvas.view(), {pic, 2, 2}, {0, 0, 1, 1}, full, false);
    EXPECT_EQ(canvas.at(0, 0), (Rgba8{255, 0, 0, 128}));  // transparent pixels do not darken
    Canvas twice(4, 4);
    std::vector<uint8_t> one{9, 8, 7, 255};
    draw_picture(twice.view(), {one, 1, 1}, {0, 0, 2, 2}, full, false);
    EXPECT_EQ(twice.at(1, 1), (Rgba8{9, 8, 7, 255}));
    EXPECT_EQ(twice.at(2, 2), (Rgba8{0, 0, 0, 0}));
}

TEST(DrawPicture, RoundCutCoverageAndClipping) {
    Canvas canvas(32, 32);
    std::vector<uint8_t> pic(32 * 32 * 4, 255);
    draw_picture(canvas.view(), {pic, 32, 32}, {0, 0, 32, 32}, full, true);
    EXPECT_EQ(canvas.at(0, 0)[3], 0);
    EXPECT_EQ(canvas.at(16, 16)[3], 255);
    EXPECT_GT(canvas.at(16, 0)[3], 0);
    EXPECT_LT(canvas.at(16, 0)[3], 255);

    Canvas rows(4, 4);
    std::vector<uint8_t> white(4 * 4 * 4, 255);
    draw_picture(
        rows.view(), {white, 4, 4}, {0, 0, 4, 4},
        [](int32_t y) { return y == 0   ? 0.0f
                               : y == 1 ? 0.5f
                                        : 1.0f; }, false);
    EXPECT_EQ(rows.at(0, 0)[3], 0);
    EXPECT_EQ(rows.at(0, 1)[3], 128);
    EXPECT_EQ(rows.at(0, 2)[3], 255);

    Canvas clip(4, 4);
    draw_picture(clip.view(), {white, 4, 4}, {-2, -2, 4, 4}, full, false);
    EXPECT_EQ(clip.at(1, 1)[3], 255);
    EXPECT_EQ(clip.at(2, 2)[3], 0);
    draw_picture(clip.view(), {white, 4, 4}, {100, 100, 4, 4}, full, false);
}

TEST(ImageFrameAt, RunsOnTheOverlayClock) {
    chat::ChatImage image;
    image.frames = {{{}, 100}, {{}, 100}, {{}, 200}};
    image.total_ms = 400;
    struct Case {
        int64_t now;
        size_t frame;
    };
    for (Case c : {Case{1250, 0}, Case{1350, 1}, Case{1399, 1}, Case{1450, 2}, Case{1599, 2},
                   Case{1600, 0}, Case{-50, 2}}) {
        EXPECT_EQ(image_frame_at(image, c.now), c.frame) << c.now;
    }
    image.total_ms = 0;
    EXPECT_EQ(image_frame_at(image, 1350), 0u);
}

TEST(CyclePhase, FadesOutThenInThenHolds) {
    EXPECT_EQ(cycle_phase(0).index, 0u);
    EXPECT_FLOAT_EQ(cycle_phase(0).alpha, 1.0f);
    EXPECT_FLOAT_EQ(cycle_phase(450).alpha, 0.5f);
    EXPECT_EQ(cycle_phase(1350).index, 1u);
    EXPECT_FLOAT_EQ(cycle_phase(1350).alpha, 0.5f);
    EXPECT_FLOAT_EQ(cycle_phase(3000).alpha, 1.0f);
    EXPECT_EQ(cycle_phase(-5).index, 0u);
    std::vector<std::string> addresses{"a", "b", "c"};
    EXPECT_EQ(cycling_pick(addresses, cycle_phase(5200 * 4 + 2000)), "c");  // index 5 mod 3
}

}  // namespace
}  // namespace tandra::chat_overlay
