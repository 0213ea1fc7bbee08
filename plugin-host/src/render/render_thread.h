#pragma once
// The render thread: the studio's picture slots of every render target (from FrameSlots), the
// window previews (from OpenPreview), and every RenderFrame carried out under the instance's call
// lock and answered with FrameDone or FrameFailed. One request at a time, in arrival order.

#include <cstdint>
#include <string>
#include <variant>

#include "base/channel.h"
#include "main/outgoing.h"
#include "plugin/protocol/messages.h"
#include "plugin/shared/unique_fd.h"

namespace tandra::plugin_host {

namespace render {
struct Slots {
    plugin::protocol::FrameSlots slots;
    plugin::UniqueFd memory;  // the descriptor the handle named; invalid when none came
};
struct Frame {
    plugin::protocol::RenderFrame frame;
};
struct Forget {
    uint64_t instance = 0;
};
struct Preview {
    uint64_t target = 0;
    uint64_t owner = 0;
    std::string window;
    std::string key;
};
}  // namespace render
using RenderRequest = std::variant<render::Slots, render::Frame, render::Forget, render::Preview>;
inline constexpr size_t render_capacity = 64;

// Runs until every sender of the render channel is gone.
void render_thread(Receiver<RenderRequest> requests, Outgoing outgoing);

}  // namespace tandra::plugin_host
