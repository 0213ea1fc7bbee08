#pragma once
// The control thread: every request of the studio that changes the plug-in or one of its
// instances, one at a time in arrival order, answered through the writer's queue.

#include <cstdint>
#include <string>
#include <variant>

#include "base/channel.h"
#include "base/error.h"
#include "main/outgoing.h"
#include "plugin/protocol/messages.h"
#include "plugin/shared/shared_memory.h"
#include "render/render_thread.h"

namespace tandra::plugin_host {

namespace control {
// A ring the reader mapped for a message, or why it couldn't.
struct MappedRing {
    uint64_t instance = 0;
    std::string key;  // AttachFeed's key; empty for a filter's input and for an AudioRing
    bool own_ring = false;
    uint32_t channels = 0;
    uint32_t capacity = 0;
    Result<plugin::SharedMemory> memory;
};
struct Stop {
    Sender<bool> acknowledge;
};
}  // namespace control
using ControlRequest = std::variant<plugin::protocol::PluginMessage, control::MappedRing,
                                    control::Stop>;
inline constexpr size_t control_capacity = 256;

void handle_control_message(ControlRequest& request, const Outgoing& outgoing,
                            const Sender<RenderRequest>& render);
// The periodic step: the plug-in's schemas collected again after it said they changed.
void refresh_schemas(const Outgoing& outgoing);

void control_loop(Receiver<ControlRequest> requests, Outgoing outgoing,
                  Sender<RenderRequest> render);

}  // namespace tandra::plugin_host
