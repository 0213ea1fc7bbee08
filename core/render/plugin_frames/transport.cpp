#include "render/plugin_frames/transport.h"

#include <fmt/format.h>

namespace tandra::render::plugin_frames {

TransportKind choose_transport(std::optional<uint32_t> host_capabilities, uint32_t offer_flags) {
    const uint32_t both = host_capabilities.value_or(transport_bit(TransportKind::shared_memory)) &
                          offer_flags;
    for (TransportKind kind : {TransportKind::dmabuf, TransportKind::d3d12, TransportKind::iosurface}) {
        if (both & transport_bit(kind)) {
            return kind;
        }
    }
    return TransportKind::shared_memory;
}

std::string transport_unavailable_text(TransportKind kind) {
    switch (kind) {
        case TransportKind::dmabuf:
            return fmt::format("{} isn't available on this OS", "dmabuf + sync_file");
        case TransportKind::iosurface:
            return fmt::format("{} isn't available on this OS", "IOSurface");
        case TransportKind::d3d12:
            return "the renderer isn't on Direct3D 12";
        case TransportKind::shared_memory:
            break;
    }
    return {};
}

}  // namespace tandra::render::plugin_frames
