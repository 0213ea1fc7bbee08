#include <gtest/gtest.h>

#include <cstdint>

#include "gpu/binding_procs.h"
#include "gpu/text.h"
#include "gpu/transfer.h"
#include "gpu_testing.h"

namespace tandra::gpu {
namespace {

// A sampler, a two-entry group layout, a pipeline layout over it and a group of a texture view
// and the sampler: each is validated by the library, so a declaration whose layout differs from
// the pinned build's is refused here (the render programs' tests then draw through them).
TEST(GpuBindings, SamplersLayoutsAndGroupsAreAcceptedAsDeclared) {
    Device& device = testing::shared_device();
    auto procs = binding_procs();
    ASSERT_TRUE(procs.has_value()) << procs.error().message;
    const BindingProcs& b = **procs;

    WGPUSamplerDescriptor sampler_descriptor{};
    sampler_descriptor.label = view_of("test sampler");
    sampler_descriptor.addressModeU = WGPUAddressMode_ClampToEdge;
    sampler_descriptor.addressModeV = WGPUAddressMode_ClampToEdge;
    sampler_descriptor.addressModeW = WGPUAddressMode_ClampToEdge;
    sampler_descriptor.magFilter = WGPUFilterMode_Linear;
    sampler_descriptor.minFilter = WGPUFilterMode_Linear;
    sampler_descriptor.mipmapFilter = WGPUMipmapFilterMode_Nearest;
    sampler_descriptor.lodMaxClamp = 32;
    sampler_descriptor.maxAnisotropy = 1;
    auto sampler = device.scoped("sampler", [&] {
        return Owned(b.DeviceCreateSampler(device.raw(), &sampler_descriptor), b.SamplerRelease);
    });
    ASSERT_TRUE(sampler.has_value()) << sampler.error().message;

    WGPUBindGroupLayoutEntry entries[3]{};
    entries[0].binding = 0;
    entries[0].visibility = WGPUShaderStage_Fragment;
    entries[0].texture.sampleType = WGPUTextureSampleType_Float;
    entries[0].texture.viewDimension = WGPUTextureViewDimension_2D;
    entries[1].binding = 1;
    entries[1].visibility = WGPUShaderStage_Fragment;
    entries[1].sampler.type = WGPUSamplerBindingType_Filtering;
    entries[2].binding = 2;
    entries[2].visibility = WGPUShaderStage_Fragment | WGPUShaderStage_Vertex;
    entries[2].buffer.type = WGPUBufferBindingType_Uniform;
    WGPUBindGroupLayoutDescriptor layout_descriptor{};
    layout_descriptor.label = view_of("test layout");
    layout_descriptor.entryCount = 3;
    layout_descriptor.entries = entries;
    auto layout = device.scoped("group layout", [&] {
        return Owned(b.DeviceCreateBindGroupLayout(device.raw(), &layout_descriptor),
                     b.BindGroupLayoutRelease);
    });
    ASSERT_TRUE(layout.has_value()) << layout.error().message;

    WGPUBindGroupLayout raw_layout = layout->get();
    WGPUPipelineLayoutDescriptor pipeline_layout_descriptor{};
    pipeline_layout_descriptor.bindGroupLayoutCount = 1;
    pipeline_layout_descriptor.bindGroupLayouts = &raw_layout;
    auto pipeline_layout = device.scoped("pipeline layout", [&] {
        return Owned(b.DeviceCreatePipelineLayout(device.raw(), &pipeline_layout_descriptor),
                     b.PipelineLayoutRelease);
    });
    ASSERT_TRUE(pipeline_layout.has_value()) << pipeline_layout.error().message;

    auto texture = create_texture(device, "test texture", 2, 2, WGPUTextureFormat_RGBA8Unorm,
                                  WGPUTextureUsage_TextureBinding);
    ASSERT_TRUE(texture.has_value()) << texture.error().message;
    Owned view(device.procs().TextureCreateView(texture->get(), nullptr),
               device.procs().TextureViewRelease);
    auto buffer = create_buffer(device, "test uniforms", 16,
                                WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst);
    ASSERT_TRUE(buffer.has_value()) << buffer.error().message;
    WGPUBindGroupEntry bound[3]{};
    bound[0].binding = 0;
    bound[0].textureView = view.get();
    bound[1].binding = 1;
    bound[1].sampler = sampler->get();
    bound[2].binding = 2;
    bound[2].buffer = buffer->get();
    bound[2].size = WGPU_WHOLE_SIZE;
    WGPUBindGroupDescriptor group_descriptor{};
    group_descriptor.layout = layout->get();
    group_descriptor.entryCount = 3;
    group_descriptor.entries = bound;
    auto group = device.scoped("group", [&] {
        return Owned(b.DeviceCreateBindGroup(device.raw(), &group_descriptor), b.BindGroupRelease);
    });
    ASSERT_TRUE(group.has_value()) << group.error().message;

    // A group whose entry kind contradicts its layout is refused, so the checks above mean
    // something.
    bound[1].sampler = nullptr;
    bound[1].textureView = view.get();
    auto wrong = device.scoped("wrong group", [&] {
        return Owned(b.DeviceCreateBindGroup(device.raw(), &group_descriptor), b.BindGroupRelease);
    });
    EXPECT_FALSE(wrong.has_value());
}

}  // namespace
}  // namespace tandra::gpu
