#include <gtest/gtest.h>

#include "render/generated/chat_overlay/pixels/animate_content.h"
#include "render/generated/chat_overlay/pixels/look_state.h"

namespace tandra::chat_overlay {
namespace {

// A 40 x 60 transparent card with one opaque white 1 x 1 layer at (10, 20).
RowPicture card_with(std::string animation) {
    RowPicture p;
    p.width = 40;
    p.height = 60;
    p.content.assign(40 * 60 * 4, 0);
    AnimatedLayer layer;
    layer.animation = std::move(animation);
    layer.layer = CardCanvas::transparent(1, 1);
    layer.layer.pixels[0] = {1, 1, 1, 1};
    layer.x = 10;
    layer.y = 20;
    layer.clip_x0 = 0;
    layer.clip_y0 = 0;
    layer.clip_x1 = 40;
    layer.clip_y1 = 60;
    layer.height = 40;
    layer.scale = 1;
    p.animated_layers.push_back(std::move(layer));
    return p;
}

// Where the layer's pixel landed, and its alpha.
std::tuple<int, int, int> landed(const std::vector<uint8_t>& px) {
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 40; ++x) {
            if (int a = px[4 * (40 * y + x) + 3]; a > 0) {
                return {x, y, a};
            }
        }
    }
    return {-1, -1, 0};
}

TEST(AnimateContent, NothingWithoutLayers) {
    EXPECT_EQ(animate_content(RowPicture{}, 100), std::nullopt);
}

TEST(AnimateContent, PulseBounceShakeAndTheClip) {
    auto pulse = [](int64_t t) {
        return std::get<2>(landed(*animate_content(card_with("pulse"), t)));
    };
    EXPECT_EQ(pulse(0), 255);
    EXPECT_EQ(pulse(1000), 128);
    EXPECT_EQ(pulse(2000), 255);
    EXPECT_EQ(pulse(-1000), pulse(1000));

    auto bounce = [](int64_t t) {
        return std::get<1>(landed(*animate_content(card_with("bounce"), t)));
    };
    EXPECT_EQ(bounce(0), 10);  // a quarter of 40 above its rest
    EXPECT_EQ(bounce(500), 20);
    EXPECT_LE(bounce(999), 11);

    auto shake = [](int64_t t) {
        return std::get<0>(landed(*animate_content(card_with("shake"), t)));
    };
    EXPECT_EQ(shake(125), 8);
    EXPECT_EQ(shake(375), 12);

    RowPicture clipped = card_with("none");
    clipped.animated_layers[0].clip_x0 = 11;
    EXPECT_EQ(std::get<0>(landed(*animate_content(clipped, 0))), -1);
    clipped.animated_layers[0].clip_x0 = 0;
    clipped.animated_layers[0].clip_x1 = 10;
    EXPECT_EQ(std::get<0>(landed(*animate_content(clipped, 0))), -1);
}

TEST(AnimateContent, GlowMixesItsPlanesByThePulse) {
    RowPicture p = card_with("glow");
    AnimatedLayer& layer = p.animated_layers[0];
    layer.layer = CardCanvas::transparent(1, 1);  // the element itself is empty here
    layer.glow_color = {255, 0, 0, 255};
    layer.glow = std::array<std::vector<float>, 3>{
        std::vector<float>{0.25f}, std::vector<float>{0.5f}, std::vector<float>{1.0f}};
    EXPECT_EQ(std::get<2>(landed(*animate_content(p, 0))), 64);  // inner from g1 alone
    // k = 1: inner 0.5, outer 1: 0.5 + 0.5 x 1.
    EXPECT_EQ(std::get<2>(landed(*animate_content(p, 1000))), 255);
}

LookState small_look() {
    LookState look;
    look.width = 4;
    look.height = 1;
    look.r0 = 0;
    look.r1 = 1;
    look.c0 = 1;
    look.c1 = 3;
    look.coverage = {1, 1, 1, 1};
    look.text_stops = {{255, 0, 0, 255}, {0, 0, 255, 255}};
    look.text_x0 = 0;
    look.text_x1 = 4;
    return look;
}

TEST(PaintLook, OnlyTheRegionAndFlowMovesWithTime) {
    LookState look = small_look();
    std::vector<uint8_t> still = paint_look(look, 0);
    EXPECT_EQ(still[3], 0);  // column 0 lies outside the region
    EXPECT_EQ(still[4 * 3 + 3], 0);
    EXPECT_EQ(still[4 * 1 + 3], 255);
    EXPECT_EQ(paint_look(look, 12345), still);  // no flow: the same at every time
    look.flow = LookFlow{1, 1000, false};
    EXPECT_EQ(paint_look(look, 400), still);  // a tile of 1 never moves
    look.flow = LookFlow{0.5f, 1000, false};
    EXPECT_NE(paint_look(look, 250), paint_look(look, 0));
    EXPECT_EQ(paint_look(look, -750), paint_look(look, 250));
}

TEST(PaintLook, AHaloWithoutPulseStaysAtItsLowestOpacity) {
    LookState look = small_look();
    look.coverage = {0, 0, 0, 0};
    look.halo_rest = {1, 1, 1, 1};
    look.halo_peak = {0, 0, 0, 0};
    look.halo = LookHalo{{{255, 255, 255, 255}}, 0, 4, 0.5f, 1.0f, 0};
    EXPECT_EQ(paint_look(look, 0)[4 * 1 + 3], 128);
    EXPECT_EQ(paint_look(look, 777)[4 * 1 + 3], 128);
}

}  // namespace
}  // namespace tandra::chat_overlay
