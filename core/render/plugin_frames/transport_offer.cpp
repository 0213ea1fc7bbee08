#include "render/plugin_frames/transport_offer.h"

#include "render/plugin_frames/transport.h"

namespace tandra::render::plugin_frames {

TransportOffer make_transport_offer() {
    return TransportOffer{{}, std::make_shared<const OfferToken>(),
                          transport_bit(TransportKind::shared_memory)};
}

}  // namespace tandra::render::plugin_frames
