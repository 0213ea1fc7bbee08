#include <gtest/gtest.h>

#include "gpu/device.h"
#include "gpu/instance.h"
#include "gpu_testing.h"

namespace tandra::gpu {
namespace {

TEST(GpuAdapter, LlvmpipeIsOfferedThroughOpenGlEs) {
    auto adapter = testing::test_adapter();
    ASSERT_TRUE(adapter.has_value()) << adapter.error().message;
    AdapterInfo info = adapter->info();
    EXPECT_EQ(info.backend, Backend::OpenGlEs);
    EXPECT_EQ(info.type, AdapterType::Unknown);  // not Cpu: see kind_word
    EXPECT_NE(info.device.find("llvmpipe"), std::string::npos) << info.device;
    EXPECT_NE(info.description.find("OpenGL ES"), std::string::npos) << info.description;
}

// Each value sits at its own place in the limits record: a shifted declaration reads another.
TEST(GpuAdapter, LimitsReadAtTheirDeclaredPlaces) {
    auto adapter = testing::test_adapter();
    ASSERT_TRUE(adapter.has_value()) << adapter.error().message;
    AdapterLimits limits = adapter->limits();
    EXPECT_EQ(limits.limits.maxTextureDimension2D, 16384u);
    EXPECT_EQ(limits.limits.maxTextureArrayLayers, 2048u);
    EXPECT_EQ(limits.limits.maxBindGroups, 4u);
    EXPECT_EQ(limits.limits.maxColorAttachments, 8u);
    EXPECT_EQ(limits.limits.maxComputeWorkgroupsPerDimension, 65535u);
    EXPECT_EQ(limits.limits.maxBufferSize, 2147483648u);
    EXPECT_EQ(limits.compatibility.maxStorageTexturesInFragmentStage, 8u);
    EXPECT_EQ(limits.compatibility.maxStorageBuffersInFragmentStage, 10u);
}

TEST(GpuAdapter, ADeviceGetsTheAdapterLimitsOnlyWhenItAsks) {
    auto adapter = testing::test_adapter();
    ASSERT_TRUE(adapter.has_value()) << adapter.error().message;
    DeviceOptions defaults;
    defaults.adapter_limits = false;
    auto plain = adapter->request_device(defaults);
    ASSERT_TRUE(plain.has_value()) << plain.error().message;
    EXPECT_EQ(plain->limits().maxTextureDimension2D, 4096u);
    auto full = adapter->request_device(DeviceOptions{});
    ASSERT_TRUE(full.has_value()) << full.error().message;
    EXPECT_EQ(full->limits().maxTextureDimension2D, 16384u);
    EXPECT_EQ(full->limits().maxTextureArrayLayers, 2048u);
    // The defaults with the adapter's largest 2-D texture, and nothing else raised.
    DeviceOptions texture_2d;
    texture_2d.adapter_limits = false;
    texture_2d.adapter_texture_2d = true;
    auto raised = adapter->request_device(texture_2d);
    ASSERT_TRUE(raised.has_value()) << raised.error().message;
    EXPECT_EQ(raised->limits().maxTextureDimension2D, 16384u);
    EXPECT_EQ(raised->limits().maxTextureArrayLayers, plain->limits().maxTextureArrayLayers);
    EXPECT_EQ(raised->limits().maxColorAttachments, plain->limits().maxColorAttachments);
}

TEST(GpuAdapter, TheCoreFeatureLevelIsNotOfferedOnOpenGlEs) {
    auto instance = testing::test_instance();
    ASSERT_TRUE(instance.has_value()) << instance.error().message;
    AdapterRequest core;
    core.level = FeatureLevel::Core;
    auto adapter = (*instance)->request_adapter(core);
    ASSERT_FALSE(adapter.has_value());
    EXPECT_EQ(adapter.error().message, "no graphics adapter (No supported adapters)");
}

TEST(GpuAdapter, TheNullBackEndIsRefusedUnlessAskedFor) {
    auto instance = testing::test_instance();
    ASSERT_TRUE(instance.has_value()) << instance.error().message;
    AdapterRequest undefined;
    undefined.backend = Backend::Undefined;
    auto adapter = (*instance)->request_adapter(undefined);
    ASSERT_FALSE(adapter.has_value());
    EXPECT_EQ(adapter.error().message,
              "no graphics adapter (only the Null back end, which draws nothing)");
    AdapterRequest null;
    null.backend = Backend::Null;
    auto asked = (*instance)->request_adapter(null);
    ASSERT_TRUE(asked.has_value()) << asked.error().message;
    EXPECT_EQ(asked->info().backend, Backend::Null);
}

}  // namespace
}  // namespace tandra::gpu
