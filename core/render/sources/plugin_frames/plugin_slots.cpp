#include "render/sources/plugin_frames/plugin_slots.h"

#include <cstdint>

namespace tandra::render::plugin_frames {

Result<PluginSlots> make_plugin_slots(FrameTransport kind, FrameSize size,
                                      uint32_t max_texture_dimension) {
    if (kind == FrameTransport::d3d12) {
        return fail("the renderer isn't on Direct3D 12");
    }
    TRY(transport_available(kind));
    // The row stride is a 32-bit number too.
    if (!plugin_frame_size_fits(size, max_texture_dimension) || size.width > UINT32_MAX / 4) {
        return fail(frame_size_exceeds_text);
    }
    // Fits: plugin_frame_size_fits bounds width x height x 12.
    const uint64_t slot_bytes = uint64_t{size.width} * size.height * 4;
    PluginSlots slots;
    slots.kind = kind;
    slots.width = size.width;
    slots.height = size.height;
    slots.memory = TRY(make_shared_memory(slot_bytes * plugin_slot_count));
    for (uint32_t i = 0; i < plugin_slot_count; ++i) {
        slots.slots[i] = SlotDescription{slot_bytes * i, size.width * 4};
    }
    slots.handles.push_back(TRY(duplicate_descriptor(slots.memory.fd())));
    return slots;
}

}  // namespace tandra::render::plugin_frames
