#include "render/generated/neon_pipelines/neon_targets.h"

#include <algorithm>

#include "render/generated/neon_pipelines/neon_pipelines.h"

namespace tandra::render {

Result<GpuPicture> make_neon_target(const NeonTargetKit& kit, uint32_t width, uint32_t height,
                                    const std::string& label) {
    const TextureSpec spec{label,
                           std::max(width, 1u),
                           std::max(height, 1u),
                           1,
                           1,
                           1,
                           neon_light_format,
                           WGPUTextureUsage_TextureBinding | WGPUTextureUsage_RenderAttachment};
    if (auto made = make_texture_checked(kit.device, kit.health, kit.limits, spec); made && *made) {
        return *made;
    }
    if (kit.out_of_room != nullptr) {
        *kit.out_of_room = true;
    }
    return make_texture_directly(kit.device, spec);
}

}  // namespace tandra::render
