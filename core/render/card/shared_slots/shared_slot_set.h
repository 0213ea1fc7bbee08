#pragma once
// Three textures of one size and format with one fence, shared with a producer that does not draw
// on the renderer's device: the producer writes a slot and signals the fence, the renderer copies
// the slot into the source's picture. Sharing textures and fences between devices needs the
// renderer on Direct3D 12; on any other back end both operations fail with
// `not_on_direct3d12_text` and the caller sends pictures through memory instead.

#include <array>
#include <cstdint>
#include <string_view>

#include "base/error.h"
#include "gpu/device.h"
#include "gpu/webgpu_abi.h"

namespace tandra::render {

inline constexpr std::string_view not_on_direct3d12_text = "the renderer isn't on Direct3D 12";

// The format of the slots: the native (DXGI) number and the same format as the GPU library
// names it.
struct SharedSlotFormat {
    uint32_t native_format = 0;
    uint32_t library_format = WGPUTextureFormat_Undefined;  // a WGPUTextureFormat value
};

// The slots, in creation order, with the handles the producer opens and the adapter they can be
// opened on.
struct SharedSlotSet {
    std::array<uint64_t, 3> texture_handles{};
    uint64_t fence_handle = 0;
    uint64_t adapter_luid = 0;
};

// A set of width x height slots labelled `label`, made on the renderer's device.
Result<SharedSlotSet> make_shared_slot_set(const gpu::Device& device, uint32_t width,
                                           uint32_t height, std::string_view label,
                                           SharedSlotFormat format);

// The locally unique identifier of the adapter the renderer draws on.
Result<uint64_t> renderer_adapter_luid(const gpu::Device& device);

}  // namespace tandra::render
