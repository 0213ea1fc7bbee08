#include "render/sources/page_frames/display_slots.h"

namespace tandra::render {

bool display_slot_ready(const std::optional<DisplayRing>& ring, const DisplaySlotRequest& request,
                        bool taking_frames) {
    return ring && ring->generation == request.generation && request.slot < ring->slot_count &&
           ring->fence_value >= request.fence_value && taking_frames;
}

}  // namespace tandra::render
