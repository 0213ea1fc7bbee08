#include "render/sources/plugin_frames/manager_choice.h"

#include <mutex>
#include <utility>

namespace tandra::render::plugin_frames {
namespace {

struct ProcessManager {
    std::mutex lock;
    std::shared_ptr<PluginManager> manager;
};

ProcessManager& process_manager() {
    static ProcessManager held;
    return held;
}

}  // namespace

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

std::shared_ptr<PluginManager> process_plugin_manager() {
    ProcessManager& held = process_manager();
    const std::scoped_lock guard(held.lock);
    return held.manager;
}

void install_process_plugin_manager(std::shared_ptr<PluginManager> manager) {
    ProcessManager& held = process_manager();
    std::shared_ptr<PluginManager> old;
    {
        const std::scoped_lock guard(held.lock);
        old = std::exchange(held.manager, std::move(manager));
    }
    // The old manager goes outside the lock: its end may stop host threads.
}

}  // namespace tandra::render::plugin_frames
