#include "render/generated/overlay_input/overlay_input.h"

#include <algorithm>

#include "render/generated/input_overlay/overlay_settings.h"
#include "render/generated/overlay_quads/overlay_quads.h"

namespace tandra::render {
namespace {

constexpr uint32_t overlay_side_cap = 8192;

}  // namespace

std::optional<OverlayInputPlan> plan_input_overlay(const PropertyBag& props,
                                                   const OverlayLookups& lookups,
                                                   const input::InputSnapshot& snapshot,
                                                   uint32_t device_largest_side) {
    const std::optional<std::string> config = input_overlay_config(props);
    if (!config || !lookups.layout) {
        return std::nullopt;
    }
    const OverlayLayoutResult<input::OverlayLayout> layout = lookups.layout(*config);
    if (!layout || !*layout) {
        return std::nullopt;
    }
    std::optional<std::string> texture = input_overlay_texture(props);
    if (!texture || !lookups.atlas) {
        return std::nullopt;
    }
    const std::optional<PictureSize> atlas = lookups.atlas(*texture);
    if (!atlas) {
        return std::nullopt;
    }
    OverlayInputPlan plan;
    plan.size = overlay_size((*layout)->width, (*layout)->height,
                             std::min(device_largest_side, overlay_side_cap));
    plan.atlas_path = std::move(*texture);
    plan.atlas = *atlas;
    plan.quads = build_overlay_quads((*layout)->elements, snapshot, input_overlay_settings(props));
    plan.hash = overlay_quad_hash(plan.size, plan.atlas_path, plan.atlas, plan.quads);
    return plan;
}

bool overlay_picture_current(const GeneratedTextures& textures, const Uuid& source,
                             const OverlayInputPlan& plan) {
    const auto found = textures.find(source);
    return found != textures.end() && found->second.drawn.current_hash == plan.hash &&
           found->second.drawn.size == plan.size && found->second.target;
}

Result<ChainInput> draw_input_overlay(gpu::Device& device,
                                      const std::function<WGPUCommandEncoder()>& encoder,
                                      GeneratedTextures& textures, UuidSet& used,
                                      const Uuid& source, const OverlayKit& kit,
                                      const OverlayInputPlan& plan, WGPUBindGroup atlas_group) {
    const OverlayAtlas atlas{plan.atlas_path, plan.atlas, atlas_group};
    // A current picture is never drawn again, so no encoder is made for it.
    WGPUCommandEncoder recording = nullptr;
    if (!overlay_picture_current(textures, source, plan)) {
        recording = encoder ? encoder() : nullptr;
        if (recording == nullptr) {
            return fail("input overlay: no command encoder to draw with");
        }
    }
    return make_input_overlay_input(device, recording, textures, used, source, kit, atlas,
                                    plan.size, overlay_side_cap, plan.quads);
}

}  // namespace tandra::render
