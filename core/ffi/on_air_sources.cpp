#include "ffi/on_air_sources.h"

#include <optional>
#include <variant>
#include <vector>

#include "model/records/item_content.h"
#include "model/state/model_queries.h"

namespace tandra {
namespace {

// Hidden layers are not heard. Each scene once: a nested scene shown twice is heard once, and a
// cycle ends.
void collect(const ModelState& state, const Uuid& scene_id, const Uuid& canvas_id,
             std::set<Uuid>& visited, std::set<Uuid>& heard) {
    if (!visited.insert(scene_id).second) {
        return;
    }
    const Shared<Scene>* scene = state.scenes.find(scene_id);
    if (scene == nullptr || (*scene)->no_audio) {
        return;
    }
    auto layout = (*scene)->layouts.find(canvas_id);
    if (layout == (*scene)->layouts.end()) {
        layout = (*scene)->layouts.begin();
    }
    if (layout == (*scene)->layouts.end()) {
        return;
    }
    for (const Item& item : layout->second.items) {
        if (!item.visible) {
            continue;
        }
        if (const auto* shown = std::get_if<item_contents::Source>(&item.content)) {
            heard.insert(shown->source);
        } else if (const auto* nested = std::get_if<item_contents::Scene>(&item.content)) {
            collect(state, nested->scene, canvas_id, visited, heard);
        }
    }
}

}  // namespace

std::set<Uuid> on_air_sources(const ModelState& state) {
    std::set<Uuid> heard;
    for (const auto& [canvas_id, canvas] : state.canvases) {
        if (!canvas_is_active(state, canvas_id)) {
            continue;
        }
        if (std::optional<Uuid> program = canvas_program_scene(state, canvas_id)) {
            std::set<Uuid> visited;
            collect(state, *program, canvas_id, visited, heard);
        }
    }
    return heard;
}

}  // namespace tandra
