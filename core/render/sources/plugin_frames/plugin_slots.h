#pragma once
// One set of three frame slots for one plug-in layer. Over shared memory the three slots lie one
// after another in one memory file; the host gets its own descriptor of that file.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/error.h"
#include "plugin/shared/shared_memory.h"
#include "plugin/shared/unique_fd.h"
#include "render/card/transport/transport_offer.h"
#include "render/sources/plugin_frames/frame_size.h"

namespace tandra::render::plugin_frames {

// The shared memory is the plug-in link's, which the host program shares.
using tandra::plugin::duplicate_descriptor;
using tandra::plugin::make_shared_memory;
using tandra::plugin::map_shared_memory;
using tandra::plugin::SharedMemory;
using tandra::plugin::UniqueFd;

inline constexpr uint32_t plugin_slot_count = 3;

// Where one slot's pixels lie in the memory file: RGBA, 8 bits a channel, sRGB-encoded, rows top
// to bottom, one row every `row_stride` bytes.
struct SlotDescription {
    uint64_t offset = 0;
    uint32_t row_stride = 0;
};

struct PluginSlots {
    FrameTransport kind = FrameTransport::shared_memory;
    uint32_t width = 0;
    uint32_t height = 0;
    SharedMemory memory;
    std::array<SlotDescription, plugin_slot_count> slots{};
    // What is handed to the host: one duplicate of the memory file's descriptor.
    std::vector<UniqueFd> handles;
    uint32_t generation = 0;
    std::optional<uint32_t> epoch;
    std::shared_ptr<const RendererToken> made_for;
};

// Makes a slot set. The size is checked against `max_texture_dimension` first: a size the card
// can't take fails with "Its frame size exceeds this GPU's limits" before any memory is asked
// for. Kinds without a facility here fail with their "isn't available" text, Direct3D 12 with
// "the renderer isn't on Direct3D 12" (no renderer here draws through it).
Result<PluginSlots> make_plugin_slots(FrameTransport kind, FrameSize size,
                                      uint32_t max_texture_dimension);

}  // namespace tandra::render::plugin_frames
