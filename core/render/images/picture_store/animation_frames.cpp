#include "render/images/picture_store/animation_frames.h"

#include "gpu/transfer.h"

namespace tandra::render {

size_t step_animations(gpu::Device& device, const PictureStores& stores,
                       PictureAnimations& animations, const PicturePaths& image_files_on_air,
                       int64_t frame_time_ms) {
    size_t written = 0;
    for (auto& [path, animation] : animations) {
        const AnimationStep step =
            advance_animation(animation, frame_time_ms, image_files_on_air.contains(path));
        if (!step.changed || step.frame >= animation.frames.size()) {
            continue;
        }
        const auto still = stores.stills.find(path);
        if (still == stores.stills.end() || !still->second || !still->second->texture) {
            continue;
        }
        const TextureSpec& spec = still->second->texture->spec;
        if (spec.width != animation.width || spec.height != animation.height) {
            continue;
        }
        // A short frame is refused before it reaches the card.
        if (gpu::write_texture(device, still->second->texture->texture.get(),
                               animation.frames[step.frame], animation.width * 4)) {
            ++written;
        }
    }
    return written;
}

}  // namespace tandra::render
