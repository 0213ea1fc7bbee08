#include "render/card/shared_slots/shared_slot_set.h"

#include <string>

namespace tandra::render {

// This system's GPU library runs on Vulkan or OpenGL: no device here is a Direct3D 12 one, so
// nothing is made and no handle is ever opened.
Result<SharedSlotSet> make_shared_slot_set(const gpu::Device&, uint32_t, uint32_t, std::string_view,
                                           SharedSlotFormat) {
    return fail(std::string(not_on_direct3d12_text));
}

Result<uint64_t> renderer_adapter_luid(const gpu::Device&) {
    return fail(std::string(not_on_direct3d12_text));
}

}  // namespace tandra::render
