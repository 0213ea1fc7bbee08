#include "render/common/selections/filter_selections.h"

namespace tandra::render {

std::vector<const FilterView*> pass_filters(std::span<const FilterView> filters,
                                            const FilterKindHasPass& has_pass) {
    std::vector<const FilterView*> taken;
    for (const FilterView& filter : filters) {
        if (filter.enabled && has_pass && has_pass(filter.type_id)) {
            taken.push_back(&filter);
        }
    }
    return taken;
}

std::vector<const FilterView*> inner_filters(std::span<const FilterView> filters) {
    std::vector<const FilterView*> taken;
    for (const FilterView& filter : filters) {
        if (filter.type_id != glow_filter_type && filter.type_id != shadow_filter_type) {
            taken.push_back(&filter);
            continue;
        }
        const NamedSetting* placement = find_setting(filter.settings, "placement");
        if (placement != nullptr &&
            (placement->kind == SettingKind::text || placement->kind == SettingKind::enumeration) &&
            placement->text == "inner") {
            taken.push_back(&filter);
        }
    }
    return taken;
}

std::vector<AmbientFilterRef> ambient_filters(const SnapshotView& snapshot) {
    std::vector<AmbientFilterRef> found;
    auto take = [&](const Uuid& owner, std::span<const FilterView> filters) {
        for (const FilterView& filter : filters) {
            if (filter.enabled && filter.type_id == ambient_filter_type) {
                found.push_back({owner, &filter});
            }
        }
    };
    for (const SourceView* source : sources_in_id_order(snapshot)) {
        take(source->id, source->filters);
    }
    for (const SceneView* scene : scenes_in_id_order(snapshot)) {
        take(scene->id, scene->filters);
    }
    return found;
}

}  // namespace tandra::render
