#pragma once
// The virtual camera as the clock sees it: whether it is on, its picture size, the control that
// writes pictures into the camera's shared frame memory, and the last picture sent, kept so a
// picture that cannot have changed is sent again instead of drawn again.

#include <cstdint>
#include <memory>

#include "clock/program_source.h"

namespace tandra::clock {

// Writes packed 4:2:2 pictures (width × height × 2 bytes) to the camera.
class VcamControl {
  public:
    virtual ~VcamControl() = default;
    // True once the camera has reported an error: it takes no more pictures.
    virtual bool failed() = 0;
    virtual void write(SharedPicture picture) = 0;
};

struct VcamSlot {
    bool on = false;
    std::shared_ptr<VcamControl> control;
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t cached_marker = 0;
    SharedPicture cached;
    bool cached_own_scene = false;
    Uuid cached_scene{};  // the own scene the cached picture was drawn from
};

// The camera's picture length, in 64 bits so no size wraps to a small length.
inline uint64_t vcam_picture_length(const VcamSlot& slot) {
    return uint64_t{slot.width} * slot.height * 2;
}

// Whether the camera showing the program needs a new picture this tick: not while off or
// failed, not while it shows a scene of its own, and not while its cached program picture has the
// snapshot's marker and nothing animates.
bool vcam_program_due(const VcamSlot& slot, const TickSnapshot& snapshot);

// Whether the camera takes the program's pictures: on, not failed, and showing no scene of its
// own.
bool vcam_takes_program(const VcamSlot& slot, const TickSnapshot& snapshot);

// The camera's picture from the frame: its camera form when the length is right (or its BGRA at
// the camera's size, converted), else the cached program picture again when it cannot have
// changed; none otherwise.
SharedPicture vcam_picture_of_frame(const VcamSlot& slot, const TickSnapshot& snapshot,
                                    const DrawnFrame* main);

// Writes the picture to the camera and keeps it as the cached program picture.
void write_vcam_picture(VcamSlot& slot, const TickSnapshot& snapshot, SharedPicture picture);

// Delivery's step for the camera without drawing: the frame's picture, else the cached one; true
// when the camera was written. A camera showing a scene of its own takes nothing here.
bool deliver_vcam(VcamSlot& slot, const TickSnapshot& snapshot, const DrawnFrame* main);

}  // namespace tandra::clock
