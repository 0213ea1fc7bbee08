#include "render/generated/chat_overlay/live/overlay_live_picture.h"

#include <gtest/gtest.h>

#include "gpu/tests/gpu_testing.h"
#include "gpu/transfer.h"
#include "render/card/shaders/bindings.h"

namespace tandra::chat_overlay {
namespace {

struct LiveFixture {
    gpu::Device& device = gpu::testing::shared_device();
    render::GpuHealth health{[](std::string_view) {}};
    render::TextureLimits limits;
    gpu::Owned<WGPUBindGroupLayout> layout =
        std::move(*render::create_texture_group_layout(device));
    gpu::Owned<WGPUSampler> sampler = std::move(*render::create_linear_sampler(device));
    render::LivePictureContext context{device, health, limits, layout.get(), sampler.get()};
};

OverlayPicture box(uint32_t width, uint32_t height, uint8_t seed) {
    OverlayPicture p;
    p.width = width;
    p.height = height;
    for (uint32_t i = 0; i < width * height * 4; ++i) {
        p.pixels.push_back(static_cast<uint8_t>(seed + i));
    }
    return p;
}

TEST(OverlayLivePicture, TheBoxPictureBecomesTheSourcesLivePicture) {
    LiveFixture f;
    render::LiveRecord record;
    const OverlayPicture first = box(3, 2, 10);
    ASSERT_TRUE(publish_overlay_picture(f.context, record, first));
    ASSERT_TRUE(record.picture);
    EXPECT_EQ(record.picture->width, 3u);
    EXPECT_EQ(record.picture->height, 2u);
    EXPECT_EQ(record.generation, 1u);
    EXPECT_TRUE(record.changed);
    auto back = gpu::read_texture(f.device, record.picture->texture->texture.get());
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(back->bytes, first.pixels);

    // A taller box makes the picture anew at its size.
    const OverlayPicture taller = box(3, 4, 99);
    ASSERT_TRUE(publish_overlay_picture(f.context, record, taller));
    EXPECT_EQ(record.picture->height, 4u);
    EXPECT_EQ(record.generation, 2u);
    back = gpu::read_texture(f.device, record.picture->texture->texture.get());
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(back->bytes, taller.pixels);
}

TEST(OverlayLivePicture, PixelsThatDoNotFillTheBoxChangeNothing) {
    LiveFixture f;
    render::LiveRecord record;
    ASSERT_TRUE(publish_overlay_picture(f.context, record, box(2, 2, 0)));
    OverlayPicture short_rows = box(2, 3, 0);
    short_rows.pixels.resize(2 * 2 * 4);
    EXPECT_FALSE(publish_overlay_picture(f.context, record, short_rows));
    EXPECT_FALSE(publish_overlay_picture(f.context, record, OverlayPicture{}));
    EXPECT_EQ(record.picture->height, 2u);
    EXPECT_EQ(record.generation, 1u);
}

}  // namespace
}  // namespace tandra::chat_overlay
