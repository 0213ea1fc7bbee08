#include "render/passes/shader_effects/shader_effect_pass.h"

#include "render/card/shaders/bindings.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/passes/filter_passes/gpu_buffer.h"
#include "render/passes/shader_effects/effect_uniforms.h"

namespace tandra::render {

PassOutput shader_effect_pass(PassRenderer& renderer, WGPUCommandEncoder encoder,
                              WGPURenderPipeline pipeline, WGPUBindGroup picture,
                              std::span<const uint8_t> uniforms, uint32_t width, uint32_t height) {
    FrameRoad& road = renderer.road;
    gpu::Device& device = road.device;
    gpu::Owned<WGPUBuffer> buffer =
        gpu_buffer_or_empty(device, "shader effect params", uniforms,
                            WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst);
    auto params_group =
        buffer ? create_buffer_group(device, road.pipelines.filter_params.get(), buffer.get())
               : Result<gpu::Owned<WGPUBindGroup>>(gpu::Owned<WGPUBindGroup>{});
    PassOutput out;
    out.width = width;
    out.height = height;
    out.texture = make_pass_target(renderer, width, height, "shader effect");
    if (!out.texture || !out.texture->view) {
        return out;
    }
    const WGPUBindGroup groups[] = {picture, params_group ? params_group->get() : nullptr, picture};
    (void)encode_full_screen_pass(device, encoder, pipeline, groups, out.texture->view.get(),
                                  WGPUColor{0, 0, 0, 0}, "shader effect");
    auto group = texture_bind_group(renderer, out.texture.get());
    if (group) {
        out.group = std::make_shared<const gpu::Owned<WGPUBindGroup>>(std::move(group));
    }
    return out;
}

std::function<std::optional<PassOutput>(const Filter&, WGPUBindGroup, uint32_t, uint32_t, float,
                                        const InnerRect&)>
shader_effect_hook(ShaderEffectRunner& runner) {
    return [&runner](const Filter& filter, WGPUBindGroup picture, uint32_t width, uint32_t height,
                     float alpha, const InnerRect& inner) -> std::optional<PassOutput> {
        if (!runner.resolve) {
            return std::nullopt;
        }
        std::optional<ResolvedEffect> effect = runner.resolve(filter, runner.now_ms);
        if (!effect) {
            return std::nullopt;
        }
        SharedPipeline pipeline = runner.pipelines.get(effect->source, runner.compile);
        if (!pipeline || !pipeline->get()) {
            return std::nullopt;
        }
        const float time = effect_clock_seconds(runner.caches.effect_clocks, filter.id,
                                                runner.now_ms, runner.caches.frame);
        const std::vector<uint8_t> bytes =
            effect_uniform_bytes(width, height, time, alpha, inner, effect->slots);
        return shader_effect_pass(runner.renderer, runner.encoder, pipeline->get(), picture, bytes,
                                  width, height);
    };
}

}  // namespace tandra::render
