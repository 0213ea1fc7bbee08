#pragma once
// A display capture writes its frames into a ring of shared textures and announces each one; the
// announced slot is copied into the source's picture only when every check passes, else the
// frame is skipped silently and the next announcement tries again.

#include <cstdint>
#include <optional>

namespace tandra::render {

// The ring as the source's live record holds it.
struct DisplayRing {
    uint64_t generation = 0;
    uint32_t slot_count = 0;
    uint64_t fence_value = 0;  // what the producer has finished
};

// What the composition asks for.
struct DisplaySlotRequest {
    uint64_t generation = 0;
    uint32_t slot = 0;
    uint64_t fence_value = 0;  // the slot holds the frame from this value on
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t stamp = 0;
};

// The ring is there and of the request's generation, the slot inside it, the producer done with
// the frame, and the source taking frames.
bool display_slot_ready(const std::optional<DisplayRing>& ring, const DisplaySlotRequest& request,
                        bool taking_frames);

}  // namespace tandra::render
