#pragma once
// What the frame asks of the plug-in manager about the instance behind one plug-in source: make
// or update it, tell it whether it is shown, and feed it the pictures of the sources and scenes
// its settings refer to. The host link implements it; each call takes the manager's own lock for
// the call only and never waits for the host.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace tandra {

// A source or scene a plug-in instance is fed the pictures of, named as the host knows it.
struct PluginNodeFeed {
    std::string kind;  // "source" or "scene"
    std::string name;

    friend auto operator<=>(const PluginNodeFeed&, const PluginNodeFeed&) = default;
};

class PluginInstances {
  public:
    virtual ~PluginInstances() = default;

    // The instance serving `instance_key`: made on first use (recreated when the key now names
    // another plug-in or kind), its settings replaced when `values_json` differs from the last.
    // Never fails; the handle stays the same while the plug-in and kind do.
    virtual uint64_t ensure_plugin_instance(std::string_view plugin_id, std::string_view kind,
                                            std::string_view instance_key,
                                            std::string_view values_json) = 0;
    // Nothing happens for an unknown instance or an unchanged flag.
    virtual void set_plugin_instance_shown(uint64_t instance, bool shown) = 0;
    virtual void add_plugin_node_feed(uint64_t instance, const PluginNodeFeed& node) = 0;
    virtual void drop_plugin_node_feed(uint64_t instance, const PluginNodeFeed& node) = 0;
};

}  // namespace tandra
