#include "render/sources/plugin_frames/values/plugin_source_values.h"

#include <utility>

#include "json/record_io.h"
#include "json/write.h"

namespace tandra::render {
namespace {

// What a node reference names: a scene first, then a source; none when it names neither.
std::optional<PluginNodeFeed> named_node(const Uuid& id, const ModelState& state) {
    if (const Shared<Scene>* scene = state.scenes.find(id); scene != nullptr && *scene != nullptr) {
        return PluginNodeFeed{"scene", std::string((*scene)->name.text())};
    }
    if (const Shared<Source>* source = state.sources.find(id);
        source != nullptr && *source != nullptr) {
        return PluginNodeFeed{"source", std::string((*source)->name.text())};
    }
    return std::nullopt;
}

}  // namespace

PluginSourceValues plugin_source_values(const PropertyBag& bag, const ModelState& state) {
    PluginSourceValues out;
    json::Object values;
    for (const auto& [key, value] : bag.values) {
        Result<json::Value> typed = json::to_document(value);
        if (!typed) {
            continue;  // a value with no JSON form is left out
        }
        const auto* ref = value_if<ValueKind::node_ref>(value);
        json::Object* object = typed->if_object();
        if (ref != nullptr && ref->node && object != nullptr) {
            const std::optional<PluginNodeFeed> node = named_node(*ref->node, state);
            (*object)["kind"] = json::Value(std::string(node ? node->kind : "source"));
            (*object)["name"] = json::Value(node ? node->name : std::string());
            if (node) {
                out.nodes.push_back(*node);
            }
        }
        values.emplace(key, std::move(*typed));
    }
    out.json = json::to_compact_text(json::Value(std::move(values)));
    return out;
}

}  // namespace tandra::render
