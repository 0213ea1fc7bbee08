#include "render/passes/layer_lists/blur_box_picture.h"

#include <memory>

#include "render/card/textures/texture_maker.h"
#include "render/passes/blur/blur_picture.h"
#include "render/passes/layer_lists/blur_box_plan.h"

namespace tandra::render {

std::optional<PassOutput> blur_box_picture(LayerListDrawer& drawer, WGPUCommandEncoder encoder,
                                           const LayerListTarget& target, const PlacedLayer& layer,
                                           const BlurBoxSettings& settings, double aspect) {
    if (target.texture == nullptr || !target.texture->texture ||
        (target.texture->spec.usage & WGPUTextureUsage_CopySrc) == 0) {
        return std::nullopt;
    }
    const std::optional<BlurBoxPlan> plan =
        plan_blur_box(layer, settings, aspect, target.width, target.height);
    if (!plan) {
        return std::nullopt;
    }
    FrameRoad& road = drawer.passes.road;
    const TextureSpec spec{"blur box backdrop", plan->width, plan->height, 1, 1, 1,
                           WGPUTextureFormat_RGBA8UnormSrgb,
                           WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding};
    auto backdrop = make_texture_checked(road.device, road.health, road.limits, spec);
    if (!backdrop || !*backdrop) {
        drawer.passes.out_of_room = true;
        return std::nullopt;
    }
    const gpu::Procs& procs = road.device.procs();
    WGPUTexelCopyTextureInfo from{};
    from.texture = target.texture->texture.get();
    from.origin = {plan->x0, plan->y0, 0};
    from.aspect = WGPUTextureAspect_All;
    WGPUTexelCopyTextureInfo to{};
    to.texture = (*backdrop)->texture.get();
    to.aspect = WGPUTextureAspect_All;
    const WGPUExtent3D size{plan->width, plan->height, 1};
    procs.CommandEncoderCopyTextureToTexture(encoder, &from, &to, &size);

    auto copy_group = texture_bind_group(drawer.passes, backdrop->get());
    PassOutput blurred;
    WGPUBindGroup under = copy_group.get();
    if (plan->blurred) {
        switch (plan->kind) {
            case 1:
                blurred = blur_picture(drawer.passes, encoder, under, plan->width, plan->height, 1,
                                       plan->radius, false, true);
                break;
            case 2:
            case 3:
            case 4:
                for (const BlurBoxStep& step : plan->directional) {
                    blurred = filter_pass(drawer.passes, encoder, under, nullptr, nullptr,
                                          step.params, step.width, step.height);
                    under = blurred.bind_group();
                }
                break;
            default:
                blurred = blur_picture(drawer.passes, encoder, under, plan->width, plan->height, 1,
                                       plan->radius, false, false);
                break;
        }
        under = blurred.bind_group();
    }
    return filter_pass(drawer.passes, encoder, under, nullptr, nullptr, plan->last,
                       plan->box_width, plan->box_height);
}

}  // namespace tandra::render
