#pragma once
// What the renderer asks of the plug-in manager, which runs the plug-in host programs: the
// instance operations the source step uses, and the frame cycle of the pump. Each call takes the
// manager's own lock for the call only.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "plugin/manager/plugin_instances.h"
#include "render/sources/plugin_frames/frame_notice.h"
#include "render/sources/plugin_frames/instance_status.h"
#include "render/sources/plugin_frames/plugin_slots.h"
#include "render/sources/plugin_frames/render_request.h"

namespace tandra::render::plugin_frames {

class PluginManager : public PluginInstances {
  public:
    ~PluginManager() override = default;

    // None when the manager has no such instance.
    virtual std::optional<InstanceStatus> instance_status(uint64_t instance) = 0;
    // The capability set the instance's host declared; none when it declared none.
    virtual std::optional<uint32_t> host_transports(uint64_t instance) = 0;
    virtual bool instance_known(uint64_t instance) = 0;
    // Hands the slot set (its descriptors travel to the host) and its generation to the host.
    virtual void offer_slots(uint64_t instance, const PluginSlots& slots) = 0;
    // The notices received since the last call; empty for an unknown instance.
    virtual std::vector<FrameNotice> take_frame_notices(uint64_t instance) = 0;
    virtual void note_frame_taken(uint64_t instance, FrameLatency latency, uint32_t timing) = 0;
    virtual void note_late_request(uint64_t instance) = 0;
    // When the instance's pending request was made, or none.
    virtual std::optional<uint64_t> request_pending(uint64_t instance) = 0;
    // Whether the request was accepted for sending.
    virtual bool send_render_request(uint64_t instance, const RenderRequest& request) = 0;
    // Moves the queued sound into `buffer`; true when there was any.
    virtual bool take_sound(uint64_t instance, std::vector<float>& buffer) = 0;
    // The renderer's offer: capability set and adapter LUID bytes.
    virtual void tell_transports(uint32_t capabilities, std::span<const uint8_t> luid) = 0;
};

}  // namespace tandra::render::plugin_frames
