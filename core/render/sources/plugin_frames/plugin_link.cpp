#include "render/sources/plugin_frames/plugin_link.h"

namespace tandra::render::plugin_frames {

PluginLink new_plugin_link(std::string name, std::shared_ptr<PluginManager> manager,
                           uint64_t instance) {
    PluginLink link;
    link.name = std::move(name);
    link.manager = std::move(manager);
    link.instance = instance;
    return link;
}

}  // namespace tandra::render::plugin_frames
