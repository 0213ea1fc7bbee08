#include "render/passes/filter_chain/filter_passes.h"

#include <array>
#include <memory>

#include "gpu/transfer.h"
#include "render/card/shaders/bindings.h"
#include "render/card/shaders/full_screen_pass.h"

namespace tandra::render {
namespace {

constexpr WGPUFlags filter_usage =
    WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopySrc;

Result<GpuPicture> make_target(gpu::Device& device, uint32_t width, uint32_t height) {
    auto made = std::make_shared<GpuTexture>();
    made->spec = TextureSpec{"filters",   width, height, 1, 1, 1, WGPUTextureFormat_RGBA8UnormSrgb,
                             filter_usage};
    made->texture = TRY(gpu::create_texture(device, "filters", width, height,
                                            WGPUTextureFormat_RGBA8UnormSrgb, filter_usage));
    made->view = gpu::Owned(device.procs().TextureCreateView(made->texture.get(), nullptr),
                            device.procs().TextureViewRelease);
    return GpuPicture(std::move(made));
}

}  // namespace

Result<std::optional<SizedPicture>> run_filter_passes(
    gpu::Device& device, WGPUCommandEncoder encoder, const FilterPassKit& kit,
    const SizedPicture& input, uint32_t alpha_mode, std::span<const FilterParams> passes) {
    if (passes.empty()) {
        return std::nullopt;
    }
    if (input.width == 0 || input.height == 0 || !input.picture) {
        return std::unexpected(Error{"filters: an input picture of no size"});
    }
    SizedPicture current = input;
    float alpha = static_cast<float>(alpha_mode);
    for (const FilterParams& pass : passes) {
        FilterParams params = pass;
        params.a[1] = alpha;
        params.a[2] = 1.0f / static_cast<float>(current.width);
        params.a[3] = 1.0f / static_cast<float>(current.height);
        auto buffer = TRY(gpu::create_buffer(device, "filter params", sizeof(FilterParams),
                                             WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst));
        TRY(gpu::write_buffer(device, buffer.get(), 0,
                              {reinterpret_cast<const uint8_t*>(&params), sizeof(params)}));
        auto source =
            TRY(create_texture_group(device, kit.tex, current.picture->view.get(), kit.sampler));
        auto uniforms = TRY(create_buffer_group(device, kit.params, buffer.get()));
        GpuPicture target = TRY(make_target(device, current.width, current.height));
        const std::array<WGPUBindGroup, 4> groups{source.get(), uniforms.get(), kit.placeholder,
                                                  kit.placeholder};
        TRY(encode_full_screen_pass(device, encoder, kit.pipeline, groups, target->view.get()));
        current = SizedPicture{std::move(target), current.width, current.height};
        alpha = 1.0f;  // the program's output is premultiplied
    }
    return current;
}

}  // namespace tandra::render
