#pragma once
// The one place where the studio's numbering of frame transports meets the protocol's. The
// studio (the renderer and the manager's slot records) numbers them 0 shared memory, 1 dmabuf +
// sync_file, 2 D3D12 shared handle + fence, 3 IOSurface, and its transport sets are the bits
// 1 << number; on the wire FrameSlots carries 0 shared memory, 1 IOSurface, 2 shared texture,
// 3 dmabuf, and Hello and HostHello the bits 1, 2, 4 and 8 in that order.

#include <cstdint>

namespace tandra::plugin::manager {

// A studio slot code (0 to 3) as FrameSlots carries it; itself for a code above 3.
uint8_t protocol_transport_code(uint8_t studio_code);
// A FrameSlots code back to the studio's.
uint8_t studio_transport_code(uint8_t protocol_code);
// A studio transport set as Hello carries it, and back; bits above 3 are dropped.
uint32_t protocol_transport_bits(uint32_t studio_bits);
uint32_t studio_transport_bits(uint32_t protocol_bits);

}  // namespace tandra::plugin::manager
