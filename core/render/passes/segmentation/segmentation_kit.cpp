#include "render/passes/segmentation/segmentation_kit.h"

#include <fmt/format.h>

#include "gpu/binding_procs.h"
#include "gpu/shader.h"
#include "gpu/text.h"
#include "render/passes/segmentation/matte_kernels.h"

namespace tandra::render {

using gpu::Device;
using gpu::Owned;
using gpu::view_of;

namespace {

enum class KitEntry : uint8_t { picture, sampler, plane_out, state, params };

WGPUBindGroupLayoutEntry kit_entry(uint32_t binding, KitEntry kind) {
    WGPUBindGroupLayoutEntry e{};
    e.binding = binding;
    e.visibility = WGPUShaderStage_Compute;
    switch (kind) {
        case KitEntry::picture:
            e.texture.sampleType = WGPUTextureSampleType_Float;
            e.texture.viewDimension = WGPUTextureViewDimension_2D;
            break;
        case KitEntry::sampler:
            e.sampler.type = WGPUSamplerBindingType_Filtering;
            break;
        case KitEntry::plane_out:
            e.storageTexture.access = WGPUStorageTextureAccess_WriteOnly;
            e.storageTexture.format = WGPUTextureFormat_RGBA16Float;
            e.storageTexture.viewDimension = WGPUTextureViewDimension_2D;
            break;
        case KitEntry::state:
            e.buffer.type = WGPUBufferBindingType_Storage;
            break;
        case KitEntry::params:
            e.buffer.type = WGPUBufferBindingType_Uniform;
            e.buffer.minBindingSize = sizeof(MatteParams);
            break;
    }
    return e;
}

Result<Owned<WGPUBindGroupLayout>> kit_layout(Device& device, const gpu::BindingProcs& procs,
                                              std::string_view label,
                                              std::span<const WGPUBindGroupLayoutEntry> entries) {
    WGPUBindGroupLayoutDescriptor descriptor{};
    descriptor.label = view_of(label);
    descriptor.entryCount = entries.size();
    descriptor.entries = entries.data();
    return device.scoped(fmt::format("bind group layout {}", label), [&] {
        return Owned(procs.DeviceCreateBindGroupLayout(device.raw(), &descriptor),
                     procs.BindGroupLayoutRelease);
    });
}

}  // namespace

Result<std::shared_ptr<const SegmentationKit>> make_segmentation_kit(Device& device) {
    const gpu::BindingProcs& binding = *TRY(gpu::binding_procs());
    auto kit = std::make_shared<SegmentationKit>();
    kit->compute = TRY(gpu::compute_procs());
    const WGPUBindGroupLayoutEntry fuse[] = {
        kit_entry(0, KitEntry::picture), kit_entry(1, KitEntry::sampler),
        kit_entry(2, KitEntry::picture), kit_entry(3, KitEntry::plane_out),
        kit_entry(4, KitEntry::picture), kit_entry(5, KitEntry::picture),
        kit_entry(6, KitEntry::state),   kit_entry(7, KitEntry::params),
    };
    const WGPUBindGroupLayoutEntry guided[] = {kit_entry(0, KitEntry::picture),
                                               kit_entry(1, KitEntry::plane_out),
                                               kit_entry(2, KitEntry::params)};
    kit->fuse_layout = TRY(kit_layout(device, binding, "matte fuse", fuse));
    kit->guided_layout = TRY(kit_layout(device, binding, "matte guided", guided));

    struct Program {
        std::string_view label;
        std::string code;
        WGPUBindGroupLayout layout;
        std::array<MattePass, 3> passes;
        size_t count;
    };
    const Program programs[] = {
        {"matte fuse",
         matte_fuse_wgsl(),
         kit->fuse_layout.get(),
         {MattePass::fuse, MattePass::stats, MattePass::roi},
         3},
        {"matte guided",
         matte_guided_wgsl(),
         kit->guided_layout.get(),
         {MattePass::coef_a, MattePass::coef_b, MattePass::coef_b},
         2},
    };
    for (const Program& program : programs) {
        gpu::ShaderModule module = TRY(gpu::compile_wgsl(device, program.label, program.code));
        WGPUPipelineLayoutDescriptor descriptor{};
        descriptor.label = view_of(program.label);
        descriptor.bindGroupLayoutCount = 1;
        descriptor.bindGroupLayouts = &program.layout;
        Owned<WGPUPipelineLayout> layout =
            TRY(device.scoped(fmt::format("pipeline layout {}", program.label), [&] {
                return Owned(binding.DeviceCreatePipelineLayout(device.raw(), &descriptor),
                             binding.PipelineLayoutRelease);
            }));
        for (size_t i = 0; i < program.count; ++i) {
            const std::string_view entry = matte_pass_entry(program.passes[i]);
            WGPUComputePipelineDescriptor pipeline{};
            pipeline.label = view_of(entry);
            pipeline.layout = layout.get();
            pipeline.compute.module = module.module.get();
            pipeline.compute.entryPoint = view_of(entry);
            kit->pipelines[static_cast<size_t>(program.passes[i])] =
                TRY(device.scoped(fmt::format("compute pipeline {}", entry), [&] {
                    return Owned(kit->compute->DeviceCreateComputePipeline(device.raw(), &pipeline),
                                 kit->compute->ComputePipelineRelease);
                }));
        }
    }

    WGPUSamplerDescriptor sampler{};
    sampler.label = view_of("matte");
    sampler.addressModeU = sampler.addressModeV = sampler.addressModeW =
        WGPUAddressMode_ClampToEdge;
    sampler.magFilter = sampler.minFilter = WGPUFilterMode_Linear;
    sampler.mipmapFilter = WGPUMipmapFilterMode_Nearest;
    sampler.lodMaxClamp = 32;
    sampler.maxAnisotropy = 1;
    kit->sampler = TRY(device.scoped("sampler matte", [&] {
        return Owned(binding.DeviceCreateSampler(device.raw(), &sampler), binding.SamplerRelease);
    }));
    return std::shared_ptr<const SegmentationKit>(std::move(kit));
}

}  // namespace tandra::render
