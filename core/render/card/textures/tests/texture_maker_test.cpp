#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "gpu/tests/gpu_testing.h"
#include "render/card/health/gpu_health.h"
#include "render/card/textures/texture_maker.h"

namespace tandra::render {
namespace {

using gpu::testing::shared_device;

GpuHealth quiet_health() {
    return GpuHealth([](std::string_view) {});
}

TEST(TextureMaker, TheLargestSideIsTheCardsOrTheOverrideWithinSixteenAndTheCards) {
    EXPECT_EQ(largest_texture_side(16384, {}), 16384u);
    EXPECT_EQ(largest_texture_side(16384, {8, {}, {}}), 16u);
    EXPECT_EQ(largest_texture_side(16384, {4096, {}, {}}), 4096u);
    EXPECT_EQ(largest_texture_side(8192, {20000, {}, {}}), 8192u);
    EXPECT_EQ(largest_texture_side(4, {}), 16u);
}

TEST(TextureMaker, ATextureTheCardCantTakeIsANoticeAndNoPicture) {
    gpu::Device& device = shared_device();
    const uint32_t side = device.limits().maxTextureDimension2D;
    const WGPUFlags usage = WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopyDst;
    struct Case {
        TextureSpec spec;
        TextureLimits limits;
        std::string notice;
        uint64_t out_of_memory;
        uint64_t refused;
    };
    const Case cases[] = {
        {{"still", side + 1, 10, 1, 1, 1, WGPUTextureFormat_RGBA8UnormSrgb, usage},
         {},
         fmt::format("still ({} x 10) is bigger than the graphics card's largest picture ({} x {}); "
                     "it's made smaller to fit",
                     side + 1, side, side),
         0, 0},
        {{"", 8192, 8192, 1, 1, 1, WGPUTextureFormat_RGBA8UnormSrgb, usage},
         {std::nullopt, uint64_t{100} << 20, std::nullopt},
         "the graphics card is out of memory: texture (8192 x 8192, 256.0 MB) didn't fit", 1, 0},
    };
    for (const Case& c : cases) {
        GpuHealth health = quiet_health();
        EXPECT_FALSE(make_texture_with_limits(device, health, c.limits, c.spec)) << c.notice;
        EXPECT_EQ(health.notices(), std::vector<std::string>{c.notice});
        EXPECT_EQ(health.out_of_memory(), c.out_of_memory) << c.notice;
        EXPECT_EQ(health.refused_textures(), c.refused) << c.notice;
    }

    // The test setting's label is refused by the card itself: a texture wider than it takes.
    {
        GpuHealth health = quiet_health();
        EXPECT_FALSE(make_texture_with_limits(
            device, health, {std::nullopt, std::nullopt, "frame"},
            {"frame", 4, 4, 1, 1, 1, WGPUTextureFormat_RGBA8UnormSrgb, usage}));
        ASSERT_EQ(health.notices().size(), 1u);
        const std::string refused = fmt::format("the graphics card refused frame ({} x 1): ", side + 1);
        EXPECT_TRUE(health.notices()[0].starts_with(refused)) << health.notices()[0];
        EXPECT_GT(health.notices()[0].size(), refused.size());
        EXPECT_EQ(health.forced_failures(), 1u);
    }

    // A texture without any usage is refused by the card itself, with its reason.
    GpuHealth health = quiet_health();
    EXPECT_FALSE(make_texture_with_limits(device, health, {},
                                          {"scratch", 4, 2, 1, 1, 1, WGPUTextureFormat_R8Unorm, 0}));
    ASSERT_EQ(health.notices().size(), 1u);
    EXPECT_TRUE(health.notices()[0].starts_with("the graphics card refused scratch (4 x 2): "))
        << health.notices()[0];
    EXPECT_GT(health.notices()[0].size(), std::string("the graphics card refused scratch (4 x 2): ").size());
    EXPECT_EQ(health.refused_textures(), 1u);
}

TEST(TextureMaker, ATextureThatFitsComesWithItsViewAndDescription) {
    gpu::Device& device = shared_device();
    GpuHealth health = quiet_health();
    const TextureSpec spec{"nv12 plane", 6, 3, 1, 1, 1, WGPUTextureFormat_RG8Unorm,
                           WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc};
    GpuPicture picture = make_texture_with_limits(device, health, {}, spec);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(health.notices().empty());
    EXPECT_EQ(picture->spec, spec);
    EXPECT_NE(picture->view.get(), nullptr);
    EXPECT_EQ(device.procs().TextureGetWidth(picture->texture.get()), 6u);
    EXPECT_EQ(device.procs().TextureGetFormat(picture->texture.get()), WGPUTextureFormat_RG8Unorm);
    EXPECT_EQ(texture_byte_size(spec), 36u);
    EXPECT_EQ(texture_byte_size({"", UINT32_MAX, UINT32_MAX, UINT32_MAX, 1, 1,
                                 WGPUTextureFormat_RGBA8Unorm, 0}),
              std::nullopt);
}

}  // namespace
}  // namespace tandra::render
