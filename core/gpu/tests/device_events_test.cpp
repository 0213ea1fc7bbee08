#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gpu/device.h"
#include "gpu/text.h"
#include "gpu/transfer.h"
#include "gpu_testing.h"

namespace tandra::gpu {
namespace {

// A texture of width 0 is a validation error.
void make_invalid_texture(Device& device) {
    WGPUTextureDescriptor descriptor{};
    descriptor.usage = WGPUTextureUsage_CopyDst;
    descriptor.dimension = WGPUTextureDimension_2D;
    descriptor.size = {0, 4, 1};
    descriptor.format = WGPUTextureFormat_RGBA8Unorm;
    descriptor.mipLevelCount = 1;
    descriptor.sampleCount = 1;
    Owned texture(device.procs().DeviceCreateTexture(device.raw(), &descriptor),
                  device.procs().TextureRelease);
}

TEST(GpuDeviceEvents, AnErrorOutsideEveryScopeReachesTheCallback) {
    std::vector<GpuError> seen;
    DeviceOptions options;
    options.on_error = [&](const GpuError& error) { seen.push_back(error); };
    auto device = testing::new_test_device(options);
    ASSERT_TRUE(device.has_value()) << device.error().message;
    make_invalid_texture(*device);
    device->procs().DeviceTick(device->raw());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, ErrorKind::Validation);
    EXPECT_NE(seen[0].message.find("CreateTexture"), std::string::npos) << seen[0].message;
    std::vector<GpuError> kept = device->take_uncaptured_errors();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].message, seen[0].message);
    EXPECT_TRUE(device->take_uncaptured_errors().empty());
}

TEST(GpuDeviceEvents, AScopedErrorBecomesTheResultsErrorAndNotAnUncapturedOne) {
    Device& device = testing::shared_device();
    auto made = device.scoped("the empty texture", [&] { make_invalid_texture(device); });
    ASSERT_FALSE(made.has_value());
    EXPECT_EQ(made.error().message.rfind("the empty texture: ", 0), 0u) << made.error().message;
    EXPECT_NE(made.error().message.find("CreateTexture"), std::string::npos);
    EXPECT_TRUE(device.take_uncaptured_errors().empty());
    EXPECT_TRUE(device.scoped("nothing", [] {}).has_value());
}

TEST(GpuDeviceEvents, ALostDeviceIsReportedAndLaterWorkFailsWithTheLoss) {
    std::vector<DeviceLoss> losses;
    DeviceOptions options;
    options.on_lost = [&](const DeviceLoss& loss) { losses.push_back(loss); };
    auto device = testing::new_test_device(options);
    ASSERT_TRUE(device.has_value()) << device.error().message;
    EXPECT_FALSE(device->loss().has_value());
    device->procs().DeviceForceLoss(device->raw(), WGPUDeviceLostReason_Unknown,
                                    view_of("pulled out"));
    device->procs().DeviceTick(device->raw());
    ASSERT_EQ(losses.size(), 1u);
    EXPECT_EQ(losses[0].reason, LossReason::Unknown);
    EXPECT_NE(losses[0].message.find("pulled out"), std::string::npos) << losses[0].message;
    ASSERT_TRUE(device->loss().has_value());
    EXPECT_EQ(device->loss()->message, losses[0].message);
    auto idle = device->wait_until_idle();
    ASSERT_FALSE(idle.has_value());
    EXPECT_EQ(idle.error().message,
              "the queue: the graphics device was lost (" + losses[0].message + ")");
    auto scoped = device->scoped("a texture", [] {});
    ASSERT_FALSE(scoped.has_value());
    EXPECT_EQ(scoped.error().message,
              "a texture: the graphics device was lost (" + losses[0].message + ")");
}

TEST(GpuDeviceEvents, ReleasingADeviceReportsItDestroyedOnce) {
    std::vector<DeviceLoss> losses;
    {
        DeviceOptions options;
        options.on_lost = [&](const DeviceLoss& loss) { losses.push_back(loss); };
        auto device = testing::new_test_device(options);
        ASSERT_TRUE(device.has_value()) << device.error().message;
    }
    ASSERT_EQ(losses.size(), 1u);
    EXPECT_EQ(losses[0].reason, LossReason::Destroyed);
}

// The texture formats are numbered differently in later headers; Dawn names the format it read.
TEST(GpuDeviceEvents, TextureFormatValuesAreTheOnesThisBuildNames) {
    Device& device = testing::shared_device();
    struct Case {
        uint32_t format;
        std::string name;
    };
    const Case cases[] = {
        {WGPUTextureFormat_RG8Unorm, "RG8Unorm"},
        {WGPUTextureFormat_RGBA8Unorm, "RGBA8Unorm"},
        {WGPUTextureFormat_RGBA8UnormSrgb, "RGBA8UnormSrgb"},
        {WGPUTextureFormat_BGRA8Unorm, "BGRA8Unorm"},
        {WGPUTextureFormat_RGBA16Float, "RGBA16Float"},
    };
    for (const Case& c : cases) {
        // An R8Unorm view of any of these is refused with both formats named.
        uint32_t view_format = WGPUTextureFormat_R8Unorm;
        WGPUTextureDescriptor descriptor{};
        descriptor.usage = WGPUTextureUsage_CopyDst;
        descriptor.dimension = WGPUTextureDimension_2D;
        descriptor.size = {4, 4, 1};
        descriptor.format = c.format;
        descriptor.mipLevelCount = 1;
        descriptor.sampleCount = 1;
        descriptor.viewFormatCount = 1;
        descriptor.viewFormats = &view_format;
        auto made = device.scoped("format", [&] {
            Owned texture(device.procs().DeviceCreateTexture(device.raw(), &descriptor),
                          device.procs().TextureRelease);
        });
        ASSERT_FALSE(made.has_value()) << c.name;
        EXPECT_NE(made.error().message.find("(TextureFormat::R8Unorm)"), std::string::npos)
            << made.error().message;
        EXPECT_NE(made.error().message.find("(TextureFormat::" + c.name + ")"), std::string::npos)
            << made.error().message;
    }
}

}  // namespace
}  // namespace tandra::gpu

namespace tandra::gpu {
namespace {

// 0x20001 is the binding-view-dimension chain; 0x20000, the compatibility limits, is not a
// texture's and is refused.
TEST(GpuDeviceEvents, TheBindingViewDimensionChainHasItsOwnType) {
    Device& device = testing::shared_device();
    for (uint32_t type : {uint32_t{WGPUSType_TextureBindingViewDimensionDescriptor},
                          uint32_t{WGPUSType_CompatibilityModeLimits}}) {
        WGPUTextureBindingViewDimensionDescriptor binding{};
        binding.chain.sType = type;
        binding.textureBindingViewDimension = WGPUTextureViewDimension_2DArray;
        WGPUTextureDescriptor descriptor{};
        descriptor.nextInChain = &binding.chain;
        descriptor.usage = WGPUTextureUsage_TextureBinding;
        descriptor.dimension = WGPUTextureDimension_2D;
        descriptor.size = {4, 4, 2};
        descriptor.format = WGPUTextureFormat_RGBA8Unorm;
        descriptor.mipLevelCount = 1;
        descriptor.sampleCount = 1;
        auto made = device.scoped("chained", [&] {
            Owned texture(device.procs().DeviceCreateTexture(device.raw(), &descriptor),
                          device.procs().TextureRelease);
        });
        if (type == WGPUSType_TextureBindingViewDimensionDescriptor) {
            EXPECT_TRUE(made.has_value()) << made.error().message;
        } else {
            ASSERT_FALSE(made.has_value());
            EXPECT_NE(made.error().message.find("of type SType::CompatibilityModeLimits found"),
                      std::string::npos)
                << made.error().message;
        }
    }
}

}  // namespace
}  // namespace tandra::gpu
