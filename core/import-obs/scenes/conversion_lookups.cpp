#include "import-obs/scenes/conversion_lookups.h"

#include <variant>

#include "import-obs/obs_json.h"

namespace tandra {

std::optional<Uuid> find_scene_item(const ModelState& state,
                                    const std::unordered_map<std::string, Uuid>& names,
                                    std::string_view scene, std::string_view source,
                                    const Uuid& canvas) {
    const auto scene_id = names.find(std::string(scene));
    const auto source_id = names.find(std::string(source));
    if (scene_id == names.end() || source_id == names.end()) {
        return std::nullopt;
    }
    const auto* found = state.scenes.find(scene_id->second);
    if (found == nullptr) {
        return std::nullopt;
    }
    const auto layout = (*found)->layouts.find(canvas);
    if (layout == (*found)->layouts.end()) {
        return std::nullopt;
    }
    for (const Item& item : layout->second.items) {
        const auto* shown = std::get_if<item_contents::Source>(&item.content);
        const auto* nested = std::get_if<item_contents::Scene>(&item.content);
        if ((shown != nullptr && shown->source == source_id->second) ||
            (nested != nullptr && nested->scene == source_id->second)) {
            return item.id;
        }
    }
    return std::nullopt;
}

std::set<std::string> scene_item_names(const json::Value& items) {
    std::set<std::string> out;
    if (const json::Array* list = items.if_array()) {
        for (const json::Value& item : *list) {
            if (const std::string* name = obs_json::text_member(item, "name")) {
                out.insert(*name);
            }
        }
    }
    return out;
}

}  // namespace tandra
