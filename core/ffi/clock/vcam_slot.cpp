#include "ffi/clock/vcam_slot.h"

#include <memory>
#include <utility>
#include <vector>

#include "ffi/clock/yuyv_picture.h"

namespace tandra::clock {

bool vcam_program_due(const VcamSlot& slot, const TickSnapshot& snapshot) {
    if (!slot.on || !slot.control || slot.control->failed() || snapshot.vcam_scene) {
        return false;
    }
    if (slot.cached && !slot.cached_own_scene && slot.cached_marker == snapshot.program_marker) {
        return snapshot.animating;
    }
    return true;
}

bool deliver_vcam(VcamSlot& slot, const TickSnapshot& snapshot, const DrawnFrame* main) {
    if (!slot.on || !slot.control || slot.control->failed() || snapshot.vcam_scene) {
        return false;
    }
    SharedPicture picture;
    if (main && main->camera_picture && main->camera_picture->size() == vcam_picture_length(slot)) {
        picture = main->camera_picture;
    } else if (main && !main->camera_picture && main->width == slot.width &&
               main->height == slot.height) {
        if (Result<std::vector<uint8_t>> converted = yuyv_from_bgra(*main); converted) {
            picture = std::make_shared<const std::vector<uint8_t>>(std::move(*converted));
        }
    }
    if (!picture && slot.cached && !slot.cached_own_scene &&
        slot.cached_marker == snapshot.program_marker && !snapshot.animating) {
        picture = slot.cached;
    }
    if (!picture) {
        return false;
    }
    slot.cached = picture;
    slot.cached_marker = snapshot.program_marker;
    slot.cached_own_scene = false;
    slot.control->write(std::move(picture));
    return true;
}

}  // namespace tandra::clock
