#include "render/card/transport/transport_choice.h"

namespace tandra::render {

FrameTransport choose_transport(std::optional<uint32_t> host_capabilities, uint32_t offer_flags) {
    const uint32_t both =
        host_capabilities.value_or(transport_bit(FrameTransport::shared_memory)) & offer_flags;
    for (FrameTransport transport :
         {FrameTransport::dmabuf, FrameTransport::d3d12, FrameTransport::iosurface}) {
        if (both & transport_bit(transport)) {
            return transport;
        }
    }
    return FrameTransport::shared_memory;
}

}  // namespace tandra::render
