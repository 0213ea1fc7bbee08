#include "render/sources/plugin_frames/plugin_source_step.h"

#include <utility>

#include "render/sources/plugin_frames/pump.h"
#include "render/sources/plugin_frames/status_text.h"

namespace tandra::render::plugin_frames {
namespace {

// A state for the key and manager; an instance of another manager is not this one's.
PluginSourceState& state_for(std::unique_ptr<PluginSourceState>& state, const Uuid& source,
                             const std::shared_ptr<PluginManager>& manager) {
    if (!state || state->manager != manager) {
        auto made = std::make_unique<PluginSourceState>();
        made->key = uuid_text(source);
        made->manager = manager;
        made->link = new_plugin_link(made->key, manager, 0);
        state = std::move(made);
    }
    return *state;
}

// A new handle is a new instance: nothing it was told or given carries over.
void keep_instance(PluginSourceState& state, uint64_t instance) {
    if (state.instance == instance) {
        return;
    }
    state.instance = instance;
    state.told_shown.reset();
    state.fed.clear();
    state.link = new_plugin_link(state.key, state.manager, instance);
}

void keep_fed(PluginSourceState& state, std::span<const PluginNodeFeed> nodes) {
    const std::set<PluginNodeFeed> wanted(nodes.begin(), nodes.end());
    for (const PluginNodeFeed& node : wanted) {
        if (!state.fed.contains(node)) {
            state.manager->add_plugin_node_feed(*state.instance, node);
        }
    }
    for (const PluginNodeFeed& node : state.fed) {
        if (!wanted.contains(node)) {
            state.manager->drop_plugin_node_feed(*state.instance, node);
        }
    }
    state.fed = wanted;
}

}  // namespace

std::optional<PluginTypeParts> plugin_type_parts(std::string_view type_id) {
    constexpr std::string_view prefix = "plugin.";
    if (!type_id.starts_with(prefix)) {
        return std::nullopt;
    }
    const std::string_view rest = type_id.substr(prefix.size());
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos || slash == 0 || slash + 1 >= rest.size()) {
        return std::nullopt;
    }
    return PluginTypeParts{rest.substr(0, slash), rest.substr(slash + 1)};
}

void plugin_source_step(const PluginStepInput& input, PluginManagerSlot& slot,
                        const std::shared_ptr<PluginManager>& shared,
                        std::unique_ptr<PluginSourceState>& state, PluginPicture& picture) {
    const std::optional<PluginTypeParts> type = plugin_type_parts(input.type_id);
    if (!type) {
        return;
    }
    const std::shared_ptr<PluginManager> manager = plugin_manager_for(slot, shared, input.offer);
    PluginSourceState& own = state_for(state, input.source, manager);
    if (!manager) {
        show_plugin_status(own.link, picture, std::nullopt, input.max_texture_dimension,
                           no_plugin_host_text);
        return;
    }
    keep_instance(own, manager->ensure_plugin_instance(type->plugin_id, type->kind, own.key,
                                                       input.values_json));
    if (own.told_shown != input.shown) {
        manager->set_plugin_instance_shown(*own.instance, input.shown);
        own.told_shown = input.shown;
    }
    keep_fed(own, input.nodes);

    const PumpInput pump{
        *manager,   *own.instance, type->plugin_id,    input.offer,  input.max_texture_dimension,
        input.rate, input.now_ns,  input.sound_wanted, input.source, input.push_sound};
    pump_plugin_layer(pump, own.link, picture);
}

}  // namespace tandra::render::plugin_frames
