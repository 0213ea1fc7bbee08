#include <gtest/gtest.h>

#include <vector>

#include "gpu/tests/gpu_testing.h"
#include "render/card/health/gpu_health.h"
#include "render/card/textures/texture_pool.h"

namespace tandra::render {
namespace {

using gpu::testing::shared_device;

TextureSpec plane(uint32_t width) {
    return {"nv12 plane", width, 2, 1, 1, 1, WGPUTextureFormat_R8Unorm,
            WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc};
}

struct PoolFixture {
    gpu::Device& device = shared_device();
    GpuHealth health{[](std::string_view) {}};
    TexturePool pool;
    bool drop_caches = false;

    GpuPicture take(const TextureSpec& spec, uint64_t submissions, TextureLimits limits = {}) {
        return pool.take(device, health, limits, spec, submissions, drop_caches);
    }
};

TEST(TexturePool, ATextureIsHandedOutOncePerSubmissionAndReusedAfter) {
    PoolFixture f;
    GpuPicture first = f.take(plane(4), 10);
    GpuPicture second = f.take(plane(4), 10);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(f.take(plane(4), 11).get(), first.get());
    EXPECT_EQ(f.take(plane(4), 11).get(), second.get());
    EXPECT_NE(f.take(plane(8), 11).get(), first.get());  // another size is another texture
    EXPECT_FALSE(f.drop_caches);
}

TEST(TexturePool, OldTexturesAreDroppedAndAFullPoolLetsTheLeastRecentlyUsedGo) {
    PoolFixture f;
    GpuPicture old = f.take(plane(2), 1);
    f.take(plane(3), 2);
    EXPECT_EQ(f.pool.size(), 2u);
    // 601 submissions later the first is too old; the second, 600 old, stays.
    GpuPicture again = f.take(plane(3), 602);
    EXPECT_EQ(f.pool.size(), 1u);
    EXPECT_NE(f.take(plane(2), 602).get(), old.get());

    PoolFixture full;
    std::vector<GpuPicture> held;
    for (uint32_t i = 0; i < TexturePool::capacity; ++i) {
        held.push_back(full.take(plane(10 + i), i < 2 ? 5 : 6));  // the first two share an age
    }
    EXPECT_EQ(full.pool.size(), TexturePool::capacity);
    full.take(plane(100), 7);
    EXPECT_EQ(full.pool.size(), TexturePool::capacity);
    // Width 10 (earliest of the two oldest) went; width 11 is still handed out again.
    EXPECT_NE(full.take(plane(10), 8).get(), held[0].get());
    EXPECT_EQ(full.take(plane(12), 8).get(), held[2].get());
}

TEST(TexturePool, WhenTheCheckedMakerRefusesTheCardIsAskedAndCachesAreToBeDropped) {
    PoolFixture f;
    TextureLimits budget{std::nullopt, 4, std::nullopt};  // 4 bytes: every plane is over it
    GpuPicture made = f.take(plane(4), 1, budget);
    ASSERT_TRUE(made);
    EXPECT_TRUE(f.drop_caches);
    EXPECT_EQ(f.health.out_of_memory(), 1u);
    EXPECT_EQ(f.take(plane(4), 2, budget).get(), made.get());
}

}  // namespace
}  // namespace tandra::render
