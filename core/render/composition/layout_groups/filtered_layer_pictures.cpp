#include "render/composition/layout_groups/filtered_layer_pictures.h"

#include <algorithm>

#include "model/sources/node_settings.h"
#include "model/state/live_source_kinds.h"
#include "render/composition/scenes/scene_filters.h"
#include "render/passes/layer_crops/crop_filter_steps.h"

namespace tandra::render {

bool phase_filters_kind(std::string_view type_id) {
    return type_id == "tandra.text" || type_id == "tandra.timer" || type_id == "tandra.color" ||
           type_id == "tandra.visualizer" || linked_kind(type_id) || source_kind_is_live(type_id) ||
           phase_draws_kind(type_id);
}

bool phase_draws_kind(std::string_view type_id) {
    return type_id == "tandra.aurora" || type_id == "tandra.input_overlay";
}

bool linked_kind(std::string_view type_id) {
    return type_id == "tandra.mirror" || type_id == "tandra.switcher" ||
           type_id == "tandra.dynamic";
}

bool layer_shows_filtered(const Source& source) {
    if (phase_draws_kind(source.type_id)) {
        return true;
    }
    if ((source.type_id == "tandra.text" || source.type_id == "tandra.timer") &&
        led_settings(source.props)) {
        return true;
    }
    return phase_filters_kind(source.type_id) &&
           std::any_of(source.filters.begin(), source.filters.end(), [](const Filter& filter) {
               return filter.enabled && filter_kind_has_pass(filter.type_id);
           });
}

std::optional<CropPx> filters_as_layer_crop(const Source& source, uint32_t width, uint32_t height) {
    if (!source_kind_is_live(source.type_id) || source.type_id == "tandra.image") {
        return std::nullopt;
    }
    const bool crops_alone =
        std::all_of(source.filters.begin(), source.filters.end(), [](const Filter& filter) {
            return !filter.enabled || !filter_kind_has_pass(filter.type_id) ||
                   filter.type_id == "tandra.filter.crop";
        });
    if (!crops_alone) {
        return std::nullopt;
    }
    const std::vector<CropStep> steps = crop_filter_steps(source.filters, width, height);
    const std::optional<CropStep> kept = steps_within(steps, width, height);
    if (!kept) {
        return std::nullopt;
    }
    return CropPx{static_cast<uint32_t>(kept->x), static_cast<uint32_t>(kept->y),
                  width - static_cast<uint32_t>(kept->x) - kept->width,
                  height - static_cast<uint32_t>(kept->y) - kept->height};
}

}  // namespace tandra::render
