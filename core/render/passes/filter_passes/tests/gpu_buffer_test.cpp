#include <gtest/gtest.h>

#include <vector>

#include "gpu/tests/gpu_testing.h"
#include "render/passes/filter_passes/gpu_buffer.h"

namespace tandra::render {
namespace {

TEST(GpuBuffer, SizeIsRoundedToFourWithinTheDevicesLargest) {
    struct Row {
        uint64_t bytes, largest;
        std::optional<uint64_t> want;
    };
    const Row rows[] = {
        {5, 1024, 8}, {128, 1024, 128}, {0, 1024, std::nullopt}, {8, 8, 8},
        {9, 8, std::nullopt}, {UINT64_MAX, UINT64_MAX, std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(gpu_buffer_size(row.bytes, row.largest), row.want) << row.bytes;
    }
}

TEST(GpuBuffer, WritesARoundedBufferOrMakesAnEmptyOne) {
    gpu::Device& device = gpu::testing::shared_device();
    const std::vector<uint8_t> five = {1, 2, 3, 4, 5};
    auto written = gpu_buffer_write(device, "filter params", five, WGPUBufferUsage_Uniform);
    ASSERT_TRUE(written);
    EXPECT_EQ(device.procs().BufferGetSize(written->get()), 8u);
    EXPECT_FALSE(gpu_buffer_write(device, "filter params", {}, WGPUBufferUsage_Uniform));
    auto empty = gpu_buffer_or_empty(device, "filter params", {}, WGPUBufferUsage_Uniform);
    ASSERT_TRUE(empty);
    EXPECT_EQ(device.procs().BufferGetSize(empty.get()), 4u);
}

}  // namespace
}  // namespace tandra::render
