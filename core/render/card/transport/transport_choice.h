#pragma once
// Which transport a new slot set of plug-in frames goes through.

#include <cstdint>
#include <optional>

#include "render/card/transport/transport_offer.h"

namespace tandra::render {

// What both the host and the renderer's offer can do, the first of dmabuf, Direct3D 12 and
// IOSurface, else shared memory. A host that declared nothing is taken to know shared memory
// only.
FrameTransport choose_transport(std::optional<uint32_t> host_capabilities, uint32_t offer_flags);

}  // namespace tandra::render
