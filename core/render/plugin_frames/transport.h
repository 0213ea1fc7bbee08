#pragma once
// The ways a plug-in host and the renderer can share frames. In capability sets the bit of value
// 2 to the power of the kind stands for the kind.

#include <cstdint>
#include <optional>
#include <string>

namespace tandra::render::plugin_frames {

enum class TransportKind : uint8_t {
    shared_memory = 0,
    dmabuf = 1,
    d3d12 = 2,
    iosurface = 3,
};

constexpr uint32_t transport_bit(TransportKind kind) {
    return uint32_t{1} << static_cast<uint32_t>(kind);
}

// The kind for a new slot set: what both the host and the renderer's offer can do, the first of
// dmabuf, Direct3D 12 and IOSurface, else shared memory. A host that declared nothing is taken
// to know shared memory only.
TransportKind choose_transport(std::optional<uint32_t> host_capabilities, uint32_t offer_flags);

// "dmabuf + sync_file isn't available on this OS" for the kinds this system has no facility for;
// empty for shared memory.
std::string transport_unavailable_text(TransportKind kind);

}  // namespace tandra::render::plugin_frames
