// The memory the stores' pictures hold on the card, as the memory report reads it: a picture
// pushed in from memory and one read from a file count at their textures' sizes, a picture left
// out for lack of room at its stand-in's, and an entry without a texture not at all.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gpu/tests/gpu_testing.h"
#include "render/card/shaders/bindings.h"
#include "render/common/reports/memory_report.h"
#include "render/images/picture_store/picture_memory.h"
#include "render/images/picture_store/picture_stores.h"

namespace tandra::render {
namespace {

struct HeldPicturesFixture {
    gpu::Device& device = gpu::testing::shared_device();
    GpuHealth health{[](std::string_view) {}};
    TextureLimits limits;
    gpu::Owned<WGPUBindGroupLayout> layout = std::move(*create_texture_group_layout(device));
    gpu::Owned<WGPUSampler> sampler = std::move(*create_linear_sampler(device));
    PictureStores stores;

    void push(const std::string& key, uint32_t w, uint32_t h) {
        upload_still_picture(device, health, limits, {layout.get(), sampler.get()}, stores, key,
                             std::vector<uint8_t>(size_t{w} * h * 4, 200), w, h);
    }
};

MemoryKind pictures_row(const std::vector<PictureTextureSize>& sizes) {
    MemoryTables tables;
    tables.pictures = sizes;
    const GpuMemoryReport report = gpu_memory_report(tables);
    const auto found = std::ranges::find(report.kinds, std::string("pictures"), &MemoryKind::name);
    return found == report.kinds.end() ? MemoryKind{} : *found;
}

TEST(PictureMemory, HeldPicturesCountAtTheirTexturesSizes) {
    HeldPicturesFixture f;
    f.push("tandra-still:logo", 40, 30);
    // A still read from a file lands in the same store under its path.
    f.push("/pictures/back.png", 64, 16);
    f.stores.stills["/pictures/missing.png"];  // named, no texture yet
    const std::vector<PictureTextureSize> sizes = held_picture_sizes(f.stores);
    ASSERT_EQ(sizes.size(), 2u);
    const MemoryKind row = pictures_row(sizes);
    EXPECT_EQ(row.count, 2u);
    EXPECT_EQ(row.gpu, uint64_t{40} * 30 * 4 + uint64_t{64} * 16 * 4);
    EXPECT_EQ(row.cpu, 0u);
    MemoryTables tables;
    tables.pictures = sizes;
    const std::string report = memory_report_json(gpu_memory_report(tables));
    EXPECT_NE(report.find(R"({"count":2,"cpu":0,"gpu":8896,"name":"pictures"})"),
              std::string::npos)
        << report;
    // A pushed picture kept apart from the stills still counts, once.
    f.stores.stills.erase("tandra-still:logo");
    EXPECT_EQ(pictures_row(held_picture_sizes(f.stores)).gpu, row.gpu);
}

TEST(PictureMemory, APictureLeftOutForLackOfRoomCountsAtItsStandIn) {
    HeldPicturesFixture f;
    f.limits.budget_bytes = 1;
    f.push("tandra-still:big", 256, 256);
    const MemoryKind row = pictures_row(held_picture_sizes(f.stores));
    EXPECT_EQ(row.count, 1u);
    EXPECT_LT(row.gpu, uint64_t{256} * 256 * 4);
}

}  // namespace
}  // namespace tandra::render
