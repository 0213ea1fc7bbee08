#include "render/layout_groups/filtered_layer_pictures.h"

#include <algorithm>

#include "render/scenes/scene_filters.h"

namespace tandra::render {

bool phase_filters_kind(std::string_view type_id) {
    return type_id == "tandra.text" || type_id == "tandra.timer" || type_id == "tandra.color" ||
           type_id == "tandra.visualizer" || linked_kind(type_id);
}

bool linked_kind(std::string_view type_id) {
    return type_id == "tandra.mirror" || type_id == "tandra.switcher" ||
           type_id == "tandra.dynamic";
}

bool layer_shows_filtered(const Source& source) {
    return phase_filters_kind(source.type_id) &&
           std::any_of(source.filters.begin(), source.filters.end(), [](const Filter& filter) {
               return filter.enabled && filter_kind_has_pass(filter.type_id);
           });
}

}  // namespace tandra::render
