#include "clock/delivery/vcam_own_scene.h"

#include <memory>
#include <utility>
#include <vector>

#include "clock/delivery/yuyv_picture.h"

namespace tandra::clock {

namespace {

// What moves the tick's drawing moves the camera's scene too: among it, a web page the camera's
// scene keeps running that painted, which the renderer's own redraw test tells.
bool cached_still(const VcamSlot& slot, const TickSnapshot& snapshot, const VcamOwnScene& own) {
    return slot.cached && slot.cached_own_scene && slot.cached_scene == own.scene &&
           slot.cached_marker == snapshot.program_marker && !own.moving &&
           !snapshot.animating;
}

}  // namespace

bool vcam_own_scene_phase(ClockShared& shared, const TickSnapshot& snapshot, int64_t unix_ms) {
    if (!snapshot.vcam_scene) {
        return false;
    }
    const VcamOwnScene& own = *snapshot.vcam_scene;
    // The camera's slot stays locked through the drawing, so its size cannot change under it.
    auto vcam = shared.vcam.strict();
    if (!vcam->on || !vcam->control || vcam->control->failed()) {
        return false;
    }
    SharedPicture picture;
    if (cached_still(*vcam, snapshot, own)) {
        picture = vcam->cached;
    } else {
        Result<DrawnFrame> drawn = fail("the GPU is still starting");
        {
            auto renderer = shared.renderer_slot.lenient();
            if (!*renderer) {
                return false;
            }
            drawn = (*renderer)->draw_scene_picture(snapshot.model, own.canvas, own.scene, unix_ms,
                                                    vcam->width, vcam->height);
        }
        note_frame_result(shared.supervisor, *shared.supervisor_clock, drawn,
                          [](const Error& error) { return error.message; });
        if (!drawn) {
            return false;
        }
        Result<std::vector<uint8_t>> packed = yuyv_from_bgra(*drawn);
        if (!packed || packed->size() != vcam_picture_length(*vcam)) {
            return false;
        }
        shared.stats.strict()->vcam_renders += 1;
        picture = std::make_shared<const std::vector<uint8_t>>(std::move(*packed));
    }
    vcam->cached = picture;
    vcam->cached_marker = snapshot.program_marker;
    vcam->cached_own_scene = true;
    vcam->cached_scene = own.scene;
    vcam->control->write(std::move(picture));
    return true;
}

}  // namespace tandra::clock
