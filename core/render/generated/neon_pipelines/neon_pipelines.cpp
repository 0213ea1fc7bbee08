#include "render/generated/neon_pipelines/neon_pipelines.h"

#include "gpu/binding_procs.h"
#include "gpu/shader.h"
#include "gpu/text.h"
#include "gpu/transfer.h"
#include "render/card/shaders/bindings.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/generated/neon_pipelines/neon_sign_program.h"

namespace tandra::render {

using gpu::Device;
using gpu::Owned;
using gpu::view_of;

namespace {

constexpr uint32_t binding_count = 8;

Result<Owned<WGPUBindGroupLayout>> create_neon_layout(Device& device) {
    const gpu::BindingProcs& procs = *TRY(gpu::binding_procs());
    WGPUBindGroupLayoutEntry entries[binding_count]{};
    for (uint32_t binding : {neon_art_binding, neon_letter_map_binding, neon_input_binding,
                             neon_second_input_binding}) {
        entries[binding].texture.sampleType = WGPUTextureSampleType_Float;
        entries[binding].texture.viewDimension = WGPUTextureViewDimension_2D;
    }
    entries[neon_sampler_binding].sampler.type = WGPUSamplerBindingType_Filtering;
    for (uint32_t binding : {neon_pass_binding, neon_levels_binding, neon_tints_binding}) {
        entries[binding].buffer.type = WGPUBufferBindingType_Uniform;
    }
    for (uint32_t binding = 0; binding < binding_count; ++binding) {
        entries[binding].binding = binding;
        entries[binding].visibility = WGPUShaderStage_Fragment;
    }
    WGPUBindGroupLayoutDescriptor descriptor{};
    descriptor.label = view_of("neon sign");
    descriptor.entryCount = binding_count;
    descriptor.entries = entries;
    return device.scoped("bind group layout neon sign", [&] {
        return Owned(procs.DeviceCreateBindGroupLayout(device.raw(), &descriptor),
                     procs.BindGroupLayoutRelease);
    });
}

// 1 x 1 transparent black, written once.
Result<void> make_stand_in(Device& device, NeonSignPipelines& made) {
    made.stand_in =
        TRY(gpu::create_texture(device, "neon sign stand-in", 1, 1, WGPUTextureFormat_RGBA8Unorm,
                                WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding));
    const uint8_t clear[] = {0, 0, 0, 0};
    TRY(gpu::write_texture(device, made.stand_in.get(), clear, 4));
    const gpu::Procs& procs = device.procs();
    made.stand_in_view =
        Owned(procs.TextureCreateView(made.stand_in.get(), nullptr), procs.TextureViewRelease);
    if (!made.stand_in_view) {
        return fail("texture view neon sign stand-in: refused");
    }
    return {};
}

}  // namespace

Result<NeonSignPipelines> build_neon_sign_pipelines(Device& device) {
    return build_neon_sign_pipelines(device, neon_sign_shader_source());
}

Result<NeonSignPipelines> build_neon_sign_pipelines(Device& device, std::string_view wgsl) {
    NeonSignPipelines made;
    made.layout = TRY(create_neon_layout(device));
    WGPUBindGroupLayout groups[] = {made.layout.get()};
    made.pipeline_layout = TRY(create_pipeline_layout(device, "neon sign", groups));
    made.module = std::move(TRY(gpu::compile_wgsl(device, "neon sign", wgsl)).module);
    struct Step {
        std::string_view entry;
        uint32_t format;
        Owned<WGPURenderPipeline>* into;
    };
    for (const Step& step :
         {Step{"light", neon_light_format, &made.light}, Step{"blur", neon_blur_format, &made.blur},
          Step{"compose", neon_compose_format, &made.compose}}) {
        *step.into = TRY(create_full_screen_pipeline(
            device, {step.entry, made.module.get(), step.entry, made.pipeline_layout.get(),
                     step.format, std::nullopt}));
    }
    made.sampler = TRY(create_linear_sampler(device, "neon sign"));
    TRY(make_stand_in(device, made));
    return made;
}

Result<Owned<WGPUBindGroup>> create_neon_sign_group(Device& device,
                                                    const NeonSignPipelines& pipelines,
                                                    const NeonSignInputs& inputs) {
    if (!inputs.pass || !inputs.levels || !inputs.tints) {
        return fail("bind group neon sign: a pass block, levels and tints are needed");
    }
    if (inputs.pass_offset % gpu::copy_row_alignment != 0) {
        return fail("bind group neon sign: the pass block must start at a multiple of 256 bytes");
    }
    const gpu::BindingProcs& procs = *TRY(gpu::binding_procs());
    const auto or_stand_in = [&](WGPUTextureView view) {
        return view ? view : pipelines.stand_in_view.get();
    };
    WGPUBindGroupEntry entries[binding_count]{};
    entries[neon_art_binding].textureView = or_stand_in(inputs.art);
    entries[neon_letter_map_binding].textureView = or_stand_in(inputs.letter_map);
    entries[neon_input_binding].textureView = or_stand_in(inputs.input);
    entries[neon_second_input_binding].textureView = or_stand_in(inputs.second_input);
    entries[neon_sampler_binding].sampler = pipelines.sampler.get();
    entries[neon_pass_binding].buffer = inputs.pass;
    entries[neon_pass_binding].offset = inputs.pass_offset;
    entries[neon_pass_binding].size = neon_pass_block_bytes;
    entries[neon_levels_binding].buffer = inputs.levels;
    entries[neon_levels_binding].size = WGPU_WHOLE_SIZE;
    entries[neon_tints_binding].buffer = inputs.tints;
    entries[neon_tints_binding].size = WGPU_WHOLE_SIZE;
    for (uint32_t binding = 0; binding < binding_count; ++binding) {
        entries[binding].binding = binding;
    }
    WGPUBindGroupDescriptor descriptor{};
    descriptor.label = view_of("neon sign");
    descriptor.layout = pipelines.layout.get();
    descriptor.entryCount = binding_count;
    descriptor.entries = entries;
    return device.scoped("bind group neon sign", [&] {
        return Owned(procs.DeviceCreateBindGroup(device.raw(), &descriptor),
                     procs.BindGroupRelease);
    });
}

}  // namespace tandra::render
