#pragma once
// What the plug-in manager says of one instance, as the renderer reads it.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "render/sources/plugin_frames/frame_size.h"

namespace tandra::render::plugin_frames {

struct InstanceStarting {};
struct InstanceRunning {};
struct InstanceStopped {
    std::string reason;
    uint64_t restart_delay_ms = 0;
};
struct InstanceOff {
    std::string reason;  // off for this session
};
struct InstanceNotInstalled {
    std::string reason;
};
using InstanceState =
    std::variant<InstanceStarting, InstanceRunning, InstanceStopped, InstanceOff, InstanceNotInstalled>;

struct InstanceStatus {
    InstanceState state;
    std::optional<std::string> message;
    std::optional<FrameSize> frame_size;  // as the host told it
    // Set by the manager; a change means the slots can't be kept.
    std::optional<uint32_t> epoch;
};

}  // namespace tandra::render::plugin_frames
