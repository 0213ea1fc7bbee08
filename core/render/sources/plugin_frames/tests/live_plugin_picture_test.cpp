#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "gpu/tests/gpu_testing.h"
#include "gpu/transfer.h"
#include "render/card/shaders/bindings.h"
#include "render/sources/plugin_frames/live_plugin_picture.h"

namespace tandra::render::plugin_frames {
namespace {

struct LiveFixture {
    gpu::Device& device = gpu::testing::shared_device();
    GpuHealth health{[](std::string_view) {}};
    TextureLimits limits;
    gpu::Owned<WGPUBindGroupLayout> layout = std::move(*create_texture_group_layout(device));
    gpu::Owned<WGPUSampler> sampler = std::move(*create_linear_sampler(device));
    LivePictureContext context{device, health, limits, layout.get(), sampler.get()};
    LiveRecord record;
    LivePluginPicture picture{context, record};
};

TEST(LivePluginPicture, AFrameLandsInTheLiveRecordRowByRow) {
    LiveFixture f;
    EXPECT_FALSE(f.picture.size().has_value());
    // 2 x 2 pixels, rows 12 bytes apart (4 bytes of padding a row).
    std::vector<uint8_t> block(24, 0xEE);
    for (uint32_t i = 0; i < 8; ++i) {
        block[i] = static_cast<uint8_t>(i + 1);
        block[12 + i] = static_cast<uint8_t>(100 + i);
    }
    auto shown = f.picture.show({2, 2}, block, 12);
    ASSERT_TRUE(shown.has_value()) << shown.error().message;
    EXPECT_EQ(f.picture.size(), (FrameSize{2, 2}));
    EXPECT_EQ(f.record.generation, 1u);
    auto back = gpu::read_texture(f.device, f.record.picture->texture->texture.get());
    ASSERT_TRUE(back.has_value()) << back.error().message;
    const std::vector<uint8_t> rows{1, 2, 3, 4, 5, 6, 7, 8, 100, 101, 102, 103, 104, 105, 106, 107};
    EXPECT_EQ(back->bytes, rows);
    const auto* memory = std::get_if<MemoryFrame>(&f.record.current);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(*memory->bytes, rows);

    f.picture.set_status("Starting clock\u2026");
    EXPECT_EQ(f.record.status, "Starting clock\u2026");
    f.picture.set_status(std::nullopt);
    EXPECT_FALSE(f.record.status.has_value());
    EXPECT_TRUE(f.device.take_uncaptured_errors().empty());
}

// A block shorter than its frame is refused before a byte is read; the record keeps its picture.
// Sizes whose byte counts pass 32 bits are worked out without wrapping round.
TEST(LivePluginPicture, AShortBlockIsDroppedAndTheLastPictureStays) {
    struct Case {
        FrameSize size;
        uint64_t length;
        uint32_t stride;
        bool holds;
    };
    const Case cases[] = {
        {{2, 2}, 16, 8, true},
        {{2, 2}, 15, 8, false},
        {{2, 2}, 20, 12, true},  // the last row needs no padding
        {{2, 2}, 19, 12, false},
        {{2, 2}, 64, 7, false},  // rows overlap
        {{0, 2}, 64, 8, false},
        {{65536, 65536}, 0, 262144, false},  // width x height x 4 is 2^34, 0 in 32 bits
        {{65536, 65537}, uint64_t{1} << 34, 262144, false},
        {{65536, 65536}, uint64_t{1} << 34, 262144, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frame_block_holds(c.size, c.length, c.stride), c.holds)
            << c.size.width << " x " << c.size.height << ", " << c.length << " bytes";
    }

    LiveFixture f;
    const std::vector<uint8_t> first(16, 9);
    ASSERT_TRUE(f.picture.show({2, 2}, first, 8).has_value());
    const std::vector<uint8_t> short_block(15, 200);
    EXPECT_FALSE(f.picture.show({2, 2}, short_block, 8).has_value());
    EXPECT_FALSE(f.picture.show({65536, 65536}, short_block, 262144).has_value());
    EXPECT_EQ(f.record.generation, 1u);
    auto back = gpu::read_texture(f.device, f.record.picture->texture->texture.get());
    ASSERT_TRUE(back.has_value()) << back.error().message;
    EXPECT_EQ(back->bytes, first);
}

}  // namespace
}  // namespace tandra::render::plugin_frames
