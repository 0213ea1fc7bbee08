#include "render/generated/ambient_tints/border_effect.h"

#include <string_view>
#include <vector>

namespace tandra::render {
namespace {

constexpr std::string_view ambient_type = "tandra.filter.ambient";

bool tinted_effect(const Filter& filter, const AmbientTints& tints) {
    return filter.enabled && filter.type_id == ambient_type && tints.tints.contains(filter.id);
}

const std::vector<Filter>* node_filters(const ModelState& model, const Uuid& node) {
    if (const Shared<Source>* source = model.sources.find(node)) {
        return &(*source)->filters;
    }
    if (const Shared<Scene>* scene = model.scenes.find(node)) {
        return &(*scene)->filters;
    }
    return nullptr;
}

}  // namespace

std::optional<Filter> border_ambient_effect(const ModelState& model,
                                            const std::optional<Uuid>& ambient_from,
                                            const AmbientTints& tints) {
    if (tints.tints.empty()) {
        return std::nullopt;
    }
    if (ambient_from) {
        if (const std::vector<Filter>* filters = node_filters(model, *ambient_from)) {
            for (const Filter& filter : *filters) {
                if (tinted_effect(filter, tints)) {
                    return filter;
                }
            }
        }
        return std::nullopt;
    }
    const Filter* best = nullptr;
    auto consider = [&](const std::vector<Filter>& filters) {
        for (const Filter& filter : filters) {
            if (tinted_effect(filter, tints) && (best == nullptr || filter.id < best->id)) {
                best = &filter;
            }
        }
    };
    for (const auto& [id, source] : model.sources) {
        consider(source->filters);
    }
    for (const auto& [id, scene] : model.scenes) {
        consider(scene->filters);
    }
    if (best == nullptr) {
        return std::nullopt;
    }
    return *best;
}

}  // namespace tandra::render
