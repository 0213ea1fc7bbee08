#pragma once
// The ways of sharing frames a renderer offers plug-in hosts: shared memory always, Direct3D 12
// shared textures with a shared fence only when it draws through Direct3D 12 (never on this
// system). Made once when the renderer is made and kept in it.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace tandra::render {

// A transport's number; in capability sets its bit is 1 << number.
enum class FrameTransport : uint8_t { shared_memory = 0, dmabuf = 1, d3d12 = 2, iosurface = 3 };

constexpr uint32_t transport_bit(FrameTransport transport) {
    return 1u << static_cast<uint32_t>(transport);
}

// "shared memory", "dmabuf + sync_file", "Direct3D 12 shared textures", "IOSurface".
std::string_view transport_name(FrameTransport transport);

// Whether this system has the transport at all: shared memory (memfd passed over a Unix socket)
// does; the others fail with "<name> isn't available on this OS".
Result<void> transport_available(FrameTransport transport);

// Identifies one renderer: slot sets remember the token of the renderer that made them.
struct RendererToken {};

struct TransportOffer {
    std::vector<uint8_t> luid;  // empty, or the Direct3D 12 adapter's 8 bytes, low half first
    std::shared_ptr<const RendererToken> token;
    uint32_t flags = transport_bit(FrameTransport::shared_memory);
};

// The adapter LUID of a renderer's Direct3D 12 device, its two 32-bit halves (the high half is
// signed where the system declares it; only its bits matter here).
struct D3d12Luid {
    uint32_t low = 0;
    uint32_t high = 0;
};

// The offer for a renderer: shared memory only when `shared_memory_only` (TANDRA_PLUGIN_SHM is
// "1") or when there is no Direct3D 12 device; else also Direct3D 12 with its LUID.
TransportOffer transport_offer(bool shared_memory_only, std::optional<D3d12Luid> d3d12);

// The offer of a renderer made now on this system: TANDRA_PLUGIN_SHM is read, and no renderer
// here draws through Direct3D 12.
TransportOffer make_transport_offer();

}  // namespace tandra::render
