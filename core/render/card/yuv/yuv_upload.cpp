#include "render/card/yuv/yuv_upload.h"

#include "gpu/binding_procs.h"
#include "gpu/shader.h"
#include "gpu/text.h"
#include "render/card/shaders/bindings.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/card/yuv/yuv_in_program.h"

namespace tandra::render {

using gpu::Device;
using gpu::Owned;
using gpu::view_of;

namespace {

Result<Owned<WGPUBindGroupLayout>> create_yuv_layout(Device& device) {
    const gpu::BindingProcs& procs = *TRY(gpu::binding_procs());
    WGPUBindGroupLayoutEntry entries[6]{};
    for (uint32_t binding :
         {yuv_luma_binding, yuv_chroma1_binding, yuv_chroma2_binding, yuv_alpha_binding}) {
        entries[binding].texture.sampleType = WGPUTextureSampleType_Float;
        entries[binding].texture.viewDimension = WGPUTextureViewDimension_2D;
    }
    entries[yuv_sampler_binding].sampler.type = WGPUSamplerBindingType_Filtering;
    entries[yuv_params_binding].buffer.type = WGPUBufferBindingType_Uniform;
    for (uint32_t binding = 0; binding < 6; ++binding) {
        entries[binding].binding = binding;
        entries[binding].visibility = WGPUShaderStage_Fragment;
    }
    WGPUBindGroupLayoutDescriptor descriptor{};
    descriptor.label = view_of("yuv in");
    descriptor.entryCount = 6;
    descriptor.entries = entries;
    return device.scoped("bind group layout yuv in", [&] {
        return Owned(procs.DeviceCreateBindGroupLayout(device.raw(), &descriptor),
                     procs.BindGroupLayoutRelease);
    });
}

}  // namespace

Result<YuvUpload> make_yuv_upload(Device& device) {
    return make_yuv_upload(device, yuv_in_wgsl());
}

Result<YuvUpload> make_yuv_upload(Device& device, std::string_view wgsl) {
    YuvUpload upload;
    upload.layout = TRY(create_yuv_layout(device));
    WGPUBindGroupLayout groups[] = {upload.layout.get()};
    upload.pipeline_layout = TRY(create_pipeline_layout(device, "yuv in", groups));
    auto module = TRY(gpu::compile_wgsl(device, "yuv in", wgsl));
    upload.pipeline = TRY(create_full_screen_pipeline(
        device, {"yuv in", module.module.get(), "fs", upload.pipeline_layout.get(),
                 WGPUTextureFormat_RGBA8Unorm, std::nullopt}));
    upload.srgb_pipeline = TRY(create_full_screen_pipeline(
        device, {"yuv in srgb", module.module.get(), "fs_srgb", upload.pipeline_layout.get(),
                 WGPUTextureFormat_RGBA8UnormSrgb, std::nullopt}));
    upload.chroma = TRY(create_linear_sampler(device, "yuv chroma"));
    return upload;
}

}  // namespace tandra::render
