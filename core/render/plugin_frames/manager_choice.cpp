#include "render/plugin_frames/manager_choice.h"

#include <utility>

namespace tandra::render::plugin_frames {

void attach_plugin_manager(PluginManagerSlot& slot, std::shared_ptr<PluginManager> manager,
                           const TransportOffer& offer) {
    if (manager) {
        manager->tell_transports(offer.flags, offer.luid);
    }
    slot.attached = std::move(manager);
}

std::shared_ptr<PluginManager> plugin_manager_for(PluginManagerSlot& slot,
                                                  const std::shared_ptr<PluginManager>& shared,
                                                  const TransportOffer& offer) {
    if (slot.attached) {
        return slot.attached;
    }
    if (shared && !slot.offer_sent_to_shared) {
        shared->tell_transports(offer.flags, offer.luid);
        slot.offer_sent_to_shared = true;
    }
    return shared;
}

}  // namespace tandra::render::plugin_frames
