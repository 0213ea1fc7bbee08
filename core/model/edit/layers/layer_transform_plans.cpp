#include "model/edit/layers/layer_transform_plans.h"

#include <algorithm>

#include "model/state/model_queries.h"

namespace tandra {

namespace {

const std::vector<StylePart> transform_parts{StylePart::crop, StylePart::transform};

bool locked_layer(const ModelState& state, const Uuid& id) {
    const auto found = scene_item_lookup(state, id);
    return found && found->item.locked;
}

}  // namespace

PastePlan plan_set_transform(const ModelState& state, const Style& transform,
                             const std::vector<Uuid>& layers) {
    const Style style = restrict_style(transform, transform_parts);
    std::vector<Uuid> unlocked;
    std::vector<Uuid> locked;
    for (const Uuid& id : layers) {
        std::vector<Uuid>& side = locked_layer(state, id) ? locked : unlocked;
        if (std::ranges::find(side, id) == side.end()) {
            side.push_back(id);
        }
    }
    PastePlan plan = paste_layer_style(state, style, unlocked);
    const std::vector<StylePart> carried = style_parts(style);
    for (const Uuid& id : locked) {
        for (StylePart part : carried) {
            plan.skipped.push_back({.item = id, .part = part, .reason = "lock"});
        }
    }
    return plan;
}

Result<PastePlan> copy_transform(const ModelState& state, const Uuid& from,
                                 const std::vector<Uuid>& to) {
    const Style style = TRY(copy_layer_style(state, from, transform_parts));
    return paste_layer_style(state, style, to);
}

}  // namespace tandra
