#include "render/card/shaders/bindings.h"

#include <fmt/format.h>

#include "gpu/text.h"
#include "gpu/binding_procs.h"

namespace tandra::render {

using gpu::Device;
using gpu::Owned;
using gpu::view_of;

namespace {

Result<Owned<WGPUBindGroupLayout>> create_group_layout(
    Device& device, std::string_view label, std::span<const WGPUBindGroupLayoutEntry> entries) {
    const gpu::BindingProcs& procs = *TRY(gpu::binding_procs());
    WGPUBindGroupLayoutDescriptor descriptor{};
    descriptor.label = view_of(label);
    descriptor.entryCount = entries.size();
    descriptor.entries = entries.data();
    return device.scoped(fmt::format("bind group layout {}", label), [&] {
        return Owned(procs.DeviceCreateBindGroupLayout(device.raw(), &descriptor),
                     procs.BindGroupLayoutRelease);
    });
}

Result<Owned<WGPUBindGroupLayout>> create_buffer_group_layout(Device& device,
                                                              std::string_view label,
                                                              uint32_t type) {
    WGPUBindGroupLayoutEntry entry{};
    entry.binding = 0;
    entry.visibility = WGPUShaderStage_Fragment;
    entry.buffer.type = type;
    return create_group_layout(device, label, {&entry, 1});
}

Result<Owned<WGPUBindGroup>> create_group(Device& device, WGPUBindGroupLayout layout,
                                          std::span<const WGPUBindGroupEntry> entries) {
    const gpu::BindingProcs& procs = *TRY(gpu::binding_procs());
    WGPUBindGroupDescriptor descriptor{};
    descriptor.layout = layout;
    descriptor.entryCount = entries.size();
    descriptor.entries = entries.data();
    return device.scoped("bind group", [&] {
        return Owned(procs.DeviceCreateBindGroup(device.raw(), &descriptor),
                     procs.BindGroupRelease);
    });
}

}  // namespace

Result<Owned<WGPUSampler>> create_linear_sampler(Device& device, std::string_view label) {
    const gpu::BindingProcs& procs = *TRY(gpu::binding_procs());
    WGPUSamplerDescriptor descriptor{};
    descriptor.label = view_of(label);
    descriptor.addressModeU = WGPUAddressMode_ClampToEdge;
    descriptor.addressModeV = WGPUAddressMode_ClampToEdge;
    descriptor.addressModeW = WGPUAddressMode_ClampToEdge;
    descriptor.magFilter = WGPUFilterMode_Linear;
    descriptor.minFilter = WGPUFilterMode_Linear;
    descriptor.mipmapFilter = WGPUMipmapFilterMode_Nearest;
    descriptor.lodMinClamp = 0;
    descriptor.lodMaxClamp = 32;
    descriptor.maxAnisotropy = 1;
    return device.scoped(fmt::format("sampler {}", label), [&] {
        return Owned(procs.DeviceCreateSampler(device.raw(), &descriptor), procs.SamplerRelease);
    });
}

Result<Owned<WGPUBindGroupLayout>> create_texture_group_layout(Device& device) {
    WGPUBindGroupLayoutEntry entries[2]{};
    entries[0].binding = 0;
    entries[0].visibility = WGPUShaderStage_Fragment;
    entries[0].texture.sampleType = WGPUTextureSampleType_Float;
    entries[0].texture.viewDimension = WGPUTextureViewDimension_2D;
    entries[1].binding = 1;
    entries[1].visibility = WGPUShaderStage_Fragment;
    entries[1].sampler.type = WGPUSamplerBindingType_Filtering;
    return create_group_layout(device, "tex", entries);
}

Result<Owned<WGPUBindGroupLayout>> create_uniform_group_layout(Device& device) {
    return create_buffer_group_layout(device, "filter params", WGPUBufferBindingType_Uniform);
}

Result<Owned<WGPUBindGroupLayout>> create_storage_group_layout(Device& device) {
    return create_buffer_group_layout(device, "looks", WGPUBufferBindingType_ReadOnlyStorage);
}

Result<Owned<WGPUPipelineLayout>> create_pipeline_layout(
    Device& device, std::string_view label, std::span<const WGPUBindGroupLayout> groups) {
    const gpu::BindingProcs& procs = *TRY(gpu::binding_procs());
    WGPUPipelineLayoutDescriptor descriptor{};
    descriptor.label = view_of(label);
    descriptor.bindGroupLayoutCount = groups.size();
    descriptor.bindGroupLayouts = groups.data();
    return device.scoped(fmt::format("pipeline layout {}", label), [&] {
        return Owned(procs.DeviceCreatePipelineLayout(device.raw(), &descriptor),
                     procs.PipelineLayoutRelease);
    });
}

Result<Owned<WGPUBindGroup>> create_texture_group(Device& device, WGPUBindGroupLayout layout,
                                                  WGPUTextureView view, WGPUSampler sampler) {
    WGPUBindGroupEntry entries[2]{};
    entries[0].binding = 0;
    entries[0].textureView = view;
    entries[1].binding = 1;
    entries[1].sampler = sampler;
    return create_group(device, layout, entries);
}

Result<Owned<WGPUBindGroup>> create_buffer_group(Device& device, WGPUBindGroupLayout layout,
                                                 WGPUBuffer buffer) {
    WGPUBindGroupEntry entry{};
    entry.binding = 0;
    entry.buffer = buffer;
    entry.offset = 0;
    entry.size = WGPU_WHOLE_SIZE;
    return create_group(device, layout, {&entry, 1});
}

}  // namespace tandra::render
