#include "render/generated/chat_overlay/live/overlay_live_picture.h"

#include "gpu/transfer.h"

namespace tandra::chat_overlay {

bool publish_overlay_picture(const render::LivePictureContext& context, render::LiveRecord& record,
                             const OverlayPicture& picture) {
    if (picture.width == 0 || picture.height == 0 ||
        picture.pixels.size() != size_t{picture.width} * picture.height * 4) {
        return false;
    }
    if (!render::ensure_live_picture(context, record, picture.width, picture.height,
                                     WGPUTextureFormat_RGBA8UnormSrgb)) {
        return false;
    }
    if (!gpu::write_texture(context.device, record.picture->texture->texture.get(), picture.pixels,
                            picture.width * 4)) {
        return false;
    }
    ++record.generation;
    record.changed = true;
    return true;
}

}  // namespace tandra::chat_overlay
