#include "render/card/transport/transport_offer.h"

#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

namespace tandra::render {

std::string_view transport_name(FrameTransport transport) {
    switch (transport) {
        case FrameTransport::shared_memory:
            return "shared memory";
        case FrameTransport::dmabuf:
            return "dmabuf + sync_file";
        case FrameTransport::d3d12:
            return "Direct3D 12 shared textures";
        case FrameTransport::iosurface:
            return "IOSurface";
    }
    return "unknown transport";
}

Result<void> transport_available(FrameTransport transport) {
    if (transport == FrameTransport::shared_memory) {
        return {};
    }
    return fail(fmt::format("{} isn't available on this OS", transport_name(transport)));
}

TransportOffer transport_offer(bool shared_memory_only, std::optional<D3d12Luid> d3d12) {
    TransportOffer offer;
    offer.token = std::make_shared<const RendererToken>();
    if (shared_memory_only || !d3d12) {
        return offer;
    }
    for (uint32_t half : {d3d12->low, d3d12->high}) {
        for (int byte = 0; byte < 4; ++byte) {
            offer.luid.push_back(static_cast<uint8_t>(half >> (8 * byte)));
        }
    }
    offer.flags |= transport_bit(FrameTransport::d3d12);
    return offer;
}

TransportOffer make_transport_offer() {
    const char* shm = std::getenv("TANDRA_PLUGIN_SHM");
    bool shared_memory_only = shm && std::strcmp(shm, "1") == 0;
    return transport_offer(shared_memory_only, std::nullopt);
}

}  // namespace tandra::render
