#include "clock/delivery/vcam_slot.h"

#include <memory>
#include <utility>
#include <vector>

#include "clock/delivery/yuyv_picture.h"

namespace tandra::clock {

bool vcam_takes_program(const VcamSlot& slot, const TickSnapshot& snapshot) {
    return slot.on && slot.control && !slot.control->failed() && !snapshot.vcam_scene;
}

bool vcam_program_due(const VcamSlot& slot, const TickSnapshot& snapshot) {
    if (!vcam_takes_program(slot, snapshot)) {
        return false;
    }
    if (slot.cached && !slot.cached_own_scene && slot.cached_marker == snapshot.program_marker) {
        return snapshot.animating;
    }
    return true;
}

SharedPicture vcam_picture_of_frame(const VcamSlot& slot, const TickSnapshot& snapshot,
                                    const DrawnFrame* main) {
    if (main && main->camera_picture && main->camera_picture->size() == vcam_picture_length(slot)) {
        return main->camera_picture;
    }
    if (main && !main->camera_picture && main->width == slot.width && main->height == slot.height) {
        if (Result<std::vector<uint8_t>> converted = yuyv_from_bgra(*main); converted) {
            return std::make_shared<const std::vector<uint8_t>>(std::move(*converted));
        }
    }
    if (slot.cached && !slot.cached_own_scene && slot.cached_marker == snapshot.program_marker &&
        !snapshot.animating) {
        return slot.cached;
    }
    return nullptr;
}

void write_vcam_picture(VcamSlot& slot, const TickSnapshot& snapshot, SharedPicture picture) {
    slot.cached = picture;
    slot.cached_marker = snapshot.program_marker;
    slot.cached_own_scene = false;
    slot.control->write(std::move(picture));
}

bool deliver_vcam(VcamSlot& slot, const TickSnapshot& snapshot, const DrawnFrame* main) {
    if (!vcam_takes_program(slot, snapshot)) {
        return false;
    }
    SharedPicture picture = vcam_picture_of_frame(slot, snapshot, main);
    if (!picture) {
        return false;
    }
    write_vcam_picture(slot, snapshot, std::move(picture));
    return true;
}

}  // namespace tandra::clock
