#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gpu/tests/gpu_testing.h"
#include "gpu/transfer.h"
#include "render/card/shaders/bindings.h"
#include "render/sources/plugin_frames/placeholder.h"
#include "render/sources/plugin_frames/plugin_source_texture.h"

namespace tandra::render::plugin_frames {
namespace {

// A frame from a slot lands in the layer's texture byte for byte (the slot and the texture are
// both sRGB-encoded), rows taken at the slot's stride.
TEST(PluginSourceTexture, ASlotFrameAndThePlaceholderComeBackAsWritten) {
    gpu::Device& device = gpu::testing::shared_device();
    auto layout = create_texture_group_layout(device);
    ASSERT_TRUE(layout.has_value()) << layout.error().message;
    auto sampler = create_linear_sampler(device);
    ASSERT_TRUE(sampler.has_value()) << sampler.error().message;
    PluginSourceTexture picture(device, layout->get(), sampler->get());
    EXPECT_FALSE(picture.size().has_value());

    // 3 x 2 pixels, rows 16 bytes apart (4 bytes of padding a row).
    std::vector<uint8_t> slot(32, 0xEE);
    for (uint32_t y = 0; y < 2; ++y) {
        for (uint32_t i = 0; i < 12; ++i) {
            slot[y * 16 + i] = static_cast<uint8_t>(y * 100 + i * 7);
        }
    }
    auto shown = picture.show({3, 2}, slot, 16);
    ASSERT_TRUE(shown.has_value()) << shown.error().message;
    EXPECT_EQ(picture.revision(), 1u);
    const WGPUTexture first = picture.texture();
    auto back = gpu::read_texture(device, picture.texture());
    ASSERT_TRUE(back.has_value()) << back.error().message;
    for (uint32_t y = 0; y < 2; ++y) {
        for (uint32_t i = 0; i < 12; ++i) {
            EXPECT_EQ(back->bytes[y * 12 + i], slot[y * 16 + i]) << y << "," << i;
        }
    }
    // The same size keeps the texture; another size replaces it.
    ASSERT_TRUE(picture.show({3, 2}, slot, 16).has_value());
    EXPECT_EQ(picture.texture(), first);
    EXPECT_EQ(picture.revision(), 2u);

    const FrameSize size{30, 4};
    const auto stripes = placeholder_pixels(size);
    ASSERT_TRUE(picture.show(size, stripes, size.width * 4).has_value());
    EXPECT_EQ(picture.size(), size);
    auto placeholder = gpu::read_texture(device, picture.texture());
    ASSERT_TRUE(placeholder.has_value()) << placeholder.error().message;
    EXPECT_EQ(placeholder->width, 30u);
    EXPECT_EQ(placeholder->bytes, stripes);
    EXPECT_NE(picture.group(), nullptr);
    EXPECT_TRUE(device.take_uncaptured_errors().empty());
}

}  // namespace
}  // namespace tandra::render::plugin_frames
