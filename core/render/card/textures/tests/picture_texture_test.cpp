#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "gpu/tests/gpu_testing.h"
#include "gpu/transfer.h"
#include "render/card/shaders/bindings.h"
#include "render/card/textures/halve_picture.h"
#include "render/card/textures/picture_texture.h"

namespace tandra::render {
namespace {

using gpu::testing::shared_device;

// A "tex" layout and a sampler as the renderer's pictures use.
struct Binding {
    gpu::Owned<WGPUBindGroupLayout> layout;
    gpu::Owned<WGPUSampler> sampler;
    PictureBinding get() const { return {layout.get(), sampler.get()}; }
};

Binding picture_binding(gpu::Device& device) {
    return {std::move(*create_texture_group_layout(device)),
            std::move(*create_linear_sampler(device))};
}

std::vector<uint8_t> opaque(uint32_t width, uint32_t height) {
    return std::vector<uint8_t>(size_t{width} * height * 4, 255);
}

struct Made {
    PictureTexture texture;
    std::vector<std::string> notices;
    uint32_t texture_width = 0;
    uint32_t texture_height = 0;
};

Made make(uint32_t width, uint32_t height, const TextureLimits& limits, GpuHealth& health,
          std::string label = "picture.png") {
    gpu::Device& device = shared_device();
    static Binding binding = picture_binding(device);
    const std::vector<uint8_t> pixels = opaque(width, height);
    Made made;
    made.texture =
        make_picture_texture(device, health, limits, binding.get(), pixels, width, height, label);
    made.notices = health.notices();
    EXPECT_TRUE(made.texture.texture);
    EXPECT_NE(made.texture.bind_group.get(), nullptr);
    made.texture_width = device.procs().TextureGetWidth(made.texture.texture->texture.get());
    made.texture_height = device.procs().TextureGetHeight(made.texture.texture->texture.get());
    return made;
}

TEST(PictureTexture, APictureThatFitsIsMadeWholeWithoutANotice) {
    GpuHealth health([](std::string_view) {});
    Made made = make(20, 10, {}, health);
    EXPECT_EQ(made.texture_width, 20u);
    EXPECT_FALSE(made.texture.retry_later);
    EXPECT_TRUE(made.notices.empty());
}

TEST(PictureTexture, WithoutRoomItIsHalvedAndMadeAgainLater) {
    GpuHealth health([](std::string_view) {});
    const TextureLimits budget{std::nullopt, uint64_t{1920} * 1080 * 4 - 1, std::nullopt};
    Made made = make(1920, 1080, budget, health);
    EXPECT_EQ(made.texture_width, 960u);
    EXPECT_EQ(made.texture_height, 540u);
    EXPECT_EQ(made.texture.width, 1920u);  // laid out at the size asked for
    EXPECT_TRUE(made.texture.retry_later);
    ASSERT_EQ(made.notices.size(), 2u);
    EXPECT_EQ(made.notices[1],
              "picture.png is shown at 960 x 540 instead of 1920 x 1080 until "
              "there's room on the graphics card");
    EXPECT_EQ(health.smaller_pictures(), 1u);
}

TEST(PictureTexture, TooWideForTheCardItIsHalvedWithoutARetry) {
    GpuHealth health([](std::string_view) {});
    Made made = make(64, 32, {16, std::nullopt, std::nullopt}, health);
    EXPECT_EQ(made.texture_width, 16u);
    EXPECT_EQ(made.texture_height, 8u);
    EXPECT_FALSE(made.texture.retry_later);
    EXPECT_EQ(health.smaller_pictures(), 0u);
}

TEST(PictureTexture, WhatNeverFitsOrIsRefusedIsLeftOutForATransparentPixel) {
    struct Case {
        TextureLimits limits;
        std::string label;
        std::string notice;
    };
    const Case cases[] = {
        {{std::nullopt, 1, std::nullopt},
         "tiny.png",
         "tiny.png (16 x 16) is left out: no room on the graphics card even at an eighth of its "
         "size"},
        {{std::nullopt, std::nullopt, "tiny.png"},
         "tiny.png",
         "tiny.png (16 x 16) is left out: the graphics card refused it; everything else still "
         "draws"},
    };
    for (const Case& c : cases) {
        GpuHealth health([](std::string_view) {});
        Made made = make(16, 16, c.limits, health, c.label);
        EXPECT_EQ(made.texture_width, 1u);
        EXPECT_EQ(made.texture.width, 16u);
        EXPECT_TRUE(made.texture.retry_later);
        ASSERT_FALSE(made.notices.empty());
        EXPECT_EQ(made.notices.back(), c.notice);
        EXPECT_EQ(health.left_out_pictures(), 1u);
    }
    // Out of memory is tried at 16 x 16 and 8 x 8 only; the test label is refused at once.
    GpuHealth tried([](std::string_view) {});
    make(16, 16, {std::nullopt, 1, std::nullopt}, tried);
    EXPECT_EQ(tried.out_of_memory(), 2u);
    GpuHealth forced([](std::string_view) {});
    make(16, 16, {std::nullopt, std::nullopt, "picture.png"}, forced);
    EXPECT_EQ(forced.forced_failures(), 1u);
}

TEST(PictureTexture, HalvingWeighsColourByAlpha) {
    // A 2 x 2 block: opaque red, a transparent green and two transparent blacks.
    const std::vector<uint8_t> block{255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    RgbaPicture half = halve_picture(block, 2, 2);
    EXPECT_EQ(half.pixels, (std::vector<uint8_t>{255, 0, 0, 64}));
    // Odd and single sides stay at least one pixel, the last column read at the edge.
    half = halve_picture(std::vector<uint8_t>(3 * 1 * 4, 200), 3, 1);
    EXPECT_EQ(half.width, 1u);
    EXPECT_EQ(half.height, 1u);
    EXPECT_EQ(half.pixels, (std::vector<uint8_t>{200, 200, 200, 200}));
    // A zero side or too few bytes: nothing is read before or past the picture.
    for (auto [w, h, bytes] : {std::tuple{0u, 4u, 16u}, {4u, 0u, 16u}, {2u, 2u, 12u}}) {
        half = halve_picture(std::vector<uint8_t>(bytes, 9), w, h);
        EXPECT_TRUE(half.pixels.empty()) << w << " x " << h;
        EXPECT_EQ(half.width, w);
        EXPECT_EQ(half.height, h);
    }
}

}  // namespace
}  // namespace tandra::render
