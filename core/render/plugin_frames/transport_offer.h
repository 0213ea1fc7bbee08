#pragma once
// What a renderer offers plug-in hosts, made once with the renderer and kept in it. This system
// shares plug-in frames through shared memory only: it has no shared Direct3D 12 textures, so
// the offer never carries their bit or an adapter LUID.

#include <cstdint>
#include <memory>
#include <vector>

namespace tandra::render::plugin_frames {

// Payload-free; slot sets remember the token of the renderer that made them, so a remade
// renderer makes new slots.
struct OfferToken {};

struct TransportOffer {
    std::vector<uint8_t> luid;  // empty, or the drawing adapter's 8 bytes
    std::shared_ptr<const OfferToken> token;
    uint32_t flags = 1;  // capability set; shared memory always
};

// Shared memory only. (TANDRA_PLUGIN_SHM=1, which asks for that, changes nothing here.)
TransportOffer make_transport_offer();

}  // namespace tandra::render::plugin_frames
