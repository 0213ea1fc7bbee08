#pragma once
// Which plug-in manager a renderer talks to: its own when one was attached, else the
// process-wide one, which is told the renderer's offer once per renderer.

#include <memory>

#include "render/card/transport/transport_offer.h"
#include "render/sources/plugin_frames/plugin_manager.h"

namespace tandra::render::plugin_frames {

// The renderer's hold on plug-in managers.
struct PluginManagerSlot {
    std::shared_ptr<PluginManager> attached;
    // Whether the process-wide manager has been told this renderer's offer.
    bool offer_sent_to_shared = false;
};

// Tells `manager` the offer's capability set and LUID and keeps it, releasing the one held
// before.
void attach_plugin_manager(PluginManagerSlot& slot, std::shared_ptr<PluginManager> manager,
                           const TransportOffer& offer);

// The attached manager; else `shared` (the process-wide manager, null when it isn't made), told
// the offer the first time; null when there is neither.
std::shared_ptr<PluginManager> plugin_manager_for(PluginManagerSlot& slot,
                                                  const std::shared_ptr<PluginManager>& shared,
                                                  const TransportOffer& offer);

// The process-wide manager: installed by the plug-in host link when it starts, null while no
// plug-in host runs in this process. Any thread.
std::shared_ptr<PluginManager> process_plugin_manager();
void install_process_plugin_manager(std::shared_ptr<PluginManager> manager);

}  // namespace tandra::render::plugin_frames
