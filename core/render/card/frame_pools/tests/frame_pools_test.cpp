#include "render/card/frame_pools/frame_pools.h"

#include <gtest/gtest.h>

#include <vector>

#include "gpu/tests/gpu_testing.h"

namespace tandra::render {
namespace {

TEST(PresentedFrameRing, ThreeTexturesInTurnMadeAgainForANewSize) {
    gpu::Device& device = gpu::testing::shared_device();
    PresentedFrameRing ring;
    std::vector<WGPUTexture> seen;
    for (int i = 0; i < 4; ++i) {
        auto next = presented_frame_ring_next(device, ring, 64, 32);
        ASSERT_TRUE(next) << next.error().message;
        seen.push_back((*next)->texture.get());
    }
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_NE(seen[1], seen[2]);
    EXPECT_NE(seen[0], seen[2]);
    EXPECT_EQ(seen[3], seen[0]);
    const TextureDescription& description = ring.textures[0]->description;
    EXPECT_EQ(description.label, "presented frame");
    EXPECT_EQ(description.format, WGPUTextureFormat_RGBA8Unorm);
    EXPECT_EQ(description.usage, WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopyDst);

    // A texture handed out stays alive after the ring is made again for another size.
    auto held = *presented_frame_ring_next(device, ring, 64, 32);
    auto resized = presented_frame_ring_next(device, ring, 0, 0);
    ASSERT_TRUE(resized);
    EXPECT_EQ((*resized)->description.width, 1u);
    EXPECT_EQ((*resized)->description.height, 1u);
    EXPECT_EQ(device.procs().TextureGetWidth(held->texture.get()), 64u);
    // 0 x 0 again keeps the 1 x 1 ring.
    const auto first = ring.textures;
    ASSERT_TRUE(presented_frame_ring_next(device, ring, 0, 0));
    EXPECT_EQ(ring.textures, first);
}

TEST(ReadbackBuffers, TheNewestFreeBufferOfTheExactSizeIsTaken) {
    gpu::Device& device = gpu::testing::shared_device();
    // 1000 RGBA pixels are 4000 bytes, padded to 4096: 1080 rows take 4423680 bytes.
    StagingSpares pool;
    const ReadbackBufferAsk full_hd{1000, 1080, 4};
    auto made = readback_buffers_for(device, pool, std::span(&full_hd, 1));
    ASSERT_TRUE(made) << made.error().message;
    ASSERT_EQ(made->size(), 1u);
    EXPECT_EQ((*made)[0].size, 4423680u);
    EXPECT_EQ(device.procs().BufferGetSize((*made)[0].buffer->get()), 4423680u);

    // Free buffers of 256, 512 and 256 bytes, oldest first (rows of 64 RGBA pixels).
    auto one_row = [](uint32_t rows) { return ReadbackBufferAsk{64, rows, 4}; };
    const std::vector<ReadbackBufferAsk> sizes{one_row(1), one_row(2), one_row(1)};
    auto spares = *readback_buffers_for(device, pool, sizes);
    for (SpareStaging& spare : spares) {
        pool.entries.push_back(spare);
    }
    const std::vector<ReadbackBufferAsk> ask{one_row(1)};
    auto taken = *readback_buffers_for(device, pool, ask);
    EXPECT_EQ(taken[0].buffer, spares[2].buffer);
    ASSERT_EQ(pool.entries.size(), 2u);
    EXPECT_EQ(pool.entries[0].buffer, spares[0].buffer);
    EXPECT_EQ(pool.entries[1].buffer, spares[1].buffer);
    // No free buffer of the size: a new one, the pool left as it was.
    auto fresh = *readback_buffers_for(device, pool, std::vector<ReadbackBufferAsk>{one_row(3)});
    EXPECT_EQ(fresh[0].size, 768u);
    EXPECT_EQ(pool.entries.size(), 2u);
    // Too large for a row: refused, nothing made.
    auto refused =
        readback_buffers_for(device, pool, std::vector<ReadbackBufferAsk>{{0xFFFFFFFFu, 2, 4}});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message,
              "a read-back of 4294967295 x 2 at 4 bytes a pixel is too large");
}

}  // namespace
}  // namespace tandra::render
