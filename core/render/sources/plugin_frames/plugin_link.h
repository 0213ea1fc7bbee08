#pragma once
// The link state the renderer keeps beside a plug-in layer's picture: its slot set, the answers
// received and not yet shown, and the pacing of render requests.

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "render/sources/plugin_frames/frame_notice.h"
#include "render/sources/plugin_frames/frame_size.h"
#include "render/sources/plugin_frames/plugin_slots.h"

namespace tandra::render::plugin_frames {

class PluginManager;

struct OutstandingRequest {
    uint64_t id = 0;
    uint8_t slot = 0;
    uint64_t sent_ns = 0;
    uint64_t deadline_ns = 0;
};

struct ShownStatus {
    std::string text;
    FrameSize size;
};

// Set once, when the card has finished a copy out of the slot.
using CopyDone = std::shared_ptr<const std::atomic<bool>>;

struct PluginLink {
    std::string name;  // the layer's id in its text form
    std::shared_ptr<PluginManager> manager;
    uint64_t instance = 0;
    std::map<Uuid, std::string> told_names;
    std::optional<PluginSlots> slots;
    uint32_t generation = 0;
    std::vector<FrameNotice> pending;  // at most one a slot, in arrival order
    std::array<CopyDone, plugin_slot_count> in_flight{};
    uint8_t next_slot = 0;
    uint64_t request_counter = 0;
    std::optional<OutstandingRequest> outstanding;
    bool late_noted = false;
    std::optional<uint64_t> last_request_ns;
    std::optional<ShownStatus> shown_status;
    std::vector<float> sound;  // interleaved stereo, taken this frame
};

// A link in its starting state: nothing made, nothing pending or outstanding.
PluginLink new_plugin_link(std::string name, std::shared_ptr<PluginManager> manager,
                           uint64_t instance);

}  // namespace tandra::render::plugin_frames
