#include "model/effects/filter_copies.h"

#include "model/records/values/new_id.h"

namespace tandra {

std::vector<Filter> copy_filters_with_new_ids(std::span<const Filter> filters) {
    std::vector<Filter> copies(filters.begin(), filters.end());
    for (Filter& copy : copies) {
        copy.id = new_id();
    }
    return copies;
}

std::vector<Filter> carry_over_filters(std::span<const EffectCopy> templates,
                                       std::span<const Filter> current, std::vector<bool>& used) {
    std::vector<Filter> result;
    result.reserve(templates.size());
    for (const EffectCopy& effect : templates) {
        Filter filter{.id = {},
                      .name = effect.name,
                      .type_id = effect.type_id,
                      .enabled = effect.enabled,
                      .props = effect.props,
                      .fades = {}};
        size_t match = current.size();
        for (size_t i = 0; i < current.size() && i < used.size(); ++i) {
            if (!used[i] && current[i].name == effect.name &&
                current[i].type_id == effect.type_id) {
                match = i;
                break;
            }
        }
        if (match < current.size()) {
            used[match] = true;
            filter.id = current[match].id;
            // A fade runs towards the stored value, so it only still makes sense over the same
            // settings.
            if (effect.props == current[match].props) {
                filter.fades = current[match].fades;
            }
        } else {
            filter.id = new_id();
        }
        result.push_back(std::move(filter));
    }
    return result;
}

std::vector<Filter> merge_copied_effects(std::span<const Filter> current,
                                         std::span<const EffectCopy> effects) {
    std::vector<bool> used(current.size(), false);
    return carry_over_filters(effects, current, used);
}

}  // namespace tandra
