#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gpu/tests/gpu_testing.h"
#include "gpu/transfer.h"
#include "render/card/health/gpu_health.h"
#include "render/card/textures/cpu_picture_upload.h"

namespace tandra::render {
namespace {

using gpu::testing::shared_device;

TEST(CpuPictureUpload, ABgraPictureGoesOnTheCardInRgbaOrderAndIsKeptAsItCame) {
    gpu::Device& device = shared_device();
    GpuHealth health([](std::string_view) {});
    LivePicture live;
    auto pixels = std::make_shared<const std::vector<uint8_t>>(std::vector<uint8_t>{
        10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 128, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    ASSERT_TRUE(upload_cpu_picture(device, health, {}, live, 3, 2, false, pixels))
        << testing::PrintToString(health.notices());
    ASSERT_TRUE(live.picture);
    EXPECT_EQ(device.procs().TextureGetFormat(live.picture->texture.get()),
              WGPUTextureFormat_RGBA8UnormSrgb);
    EXPECT_EQ(live.uploads, 1u);
    EXPECT_TRUE(live.bgra);
    EXPECT_EQ(live.pixels.get(), pixels.get());  // kept, not copied
    auto back = gpu::read_texture(device, live.picture->texture.get());
    ASSERT_TRUE(back) << back.error().message;
    const std::vector<uint8_t> rgba_order{30, 20, 10, 255, 60, 50, 40, 255, 90, 80, 70, 128,
                                          3,  2,  1,  4,   7,  6,  5,  8,   11, 10, 9,  12};
    EXPECT_EQ(back->bytes, rgba_order);

    // The same size again reuses the texture, whatever the order; RGBA goes as it is.
    const WGPUTexture texture = live.picture->texture.get();
    ASSERT_TRUE(upload_cpu_picture(device, health, {}, live, 3, 2, true, pixels));
    EXPECT_EQ(live.picture->texture.get(), texture);
    EXPECT_FALSE(live.bgra);
    back = gpu::read_texture(device, live.picture->texture.get());
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(back->bytes, *pixels);
    EXPECT_EQ(live.uploads, 2u);
    EXPECT_TRUE(health.notices().empty());
}

TEST(CpuPictureUpload, PixelsShorterThanTheirRowsAreDroppedWithANotice) {
    gpu::Device& device = shared_device();
    GpuHealth health([](std::string_view) {});
    LivePicture live;
    auto short_block = std::make_shared<const std::vector<uint8_t>>(4 * 4 * 3 - 1, uint8_t{7});
    EXPECT_FALSE(upload_cpu_picture(device, health, {}, live, 4, 3, true, short_block));
    EXPECT_FALSE(live.picture);
    EXPECT_EQ(live.uploads, 0u);
    EXPECT_EQ(health.notices(),
              std::vector<std::string>{
                  "a 4 x 3 picture came with 47 bytes, fewer than its rows need; it isn't shown"});
    // Sizes whose byte count passes 64 bits are refused the same way.
    EXPECT_FALSE(upload_cpu_picture(device, health, {}, live, UINT32_MAX, UINT32_MAX, true,
                                    short_block));
    EXPECT_EQ(health.notices().size(), 2u);
}

}  // namespace
}  // namespace tandra::render
