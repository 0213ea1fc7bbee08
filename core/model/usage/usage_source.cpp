#include "model/usage/usage_source.h"

#include <algorithm>

#include "model/state/model_queries.h"
#include "model/usage/rule_ids.h"
#include "model/usage/sort_order.h"
#include "model/usage/transition_referenced_ids.h"
#include "model/usage/uuid_hash_set.h"

namespace tandra {
namespace {

bool filters_refer_to(const std::vector<Filter>& filters, const Uuid& node) {
    return std::ranges::any_of(
        filters, [&](const Filter& filter) { return bag_refers_to(filter.props, node); });
}

bool transition_mentions(const Transition& transition, const Uuid& node) {
    return transition_referenced_ids(transition).contains(node);
}

}  // namespace

bool bag_refers_to(const PropertyBag& bag, const Uuid& node) {
    return std::ranges::any_of(bag.values, [&](const auto& entry) {
        const auto* ref = std::get_if<PropertyNodeRef>(&entry.second);
        return ref != nullptr && ref->node == node;
    });
}

bool source_settings_refer_to(const Source& source, const Uuid& node) {
    return bag_refers_to(source.props, node) || filters_refer_to(source.filters, node);
}

bool scene_filters_refer_to(const Scene& scene, const Uuid& node) {
    return filters_refer_to(scene.filters, node);
}

std::vector<const Rule*> rules_in_report_order(const ModelState& state) {
    std::vector<const Rule*> rules;
    rules.reserve(state.rules.size());
    for (const auto& [_, rule] : state.rules) {
        rules.push_back(rule.get());
    }
    sort_by_name_bytes(rules, [](const Rule* rule) -> const std::string& { return rule->name; });
    return rules;
}

SourceUsage source_usage(const ModelState& state, const Uuid& source_id) {
    SourceUsage usage{.source = source_id};
    const Shared<Source>* found = state.sources.find(source_id);
    if (found == nullptr) {
        return usage;
    }
    const Source& source = **found;

    for (const LocatedItem& placement : source_placements(state, source_id)) {
        const ItemLocation& at = placement.location;
        usage.layers.push_back(
            LayerRef{.scene = at.scene, .canvas = at.canvas, .item = placement.item.id});
        if (std::ranges::find(usage.scenes, at.scene) == usage.scenes.end()) {
            usage.scenes.push_back(at.scene);
        }
    }

    UuidHashSet referenced;
    for (const LayerRef& layer : usage.layers) {
        referenced.insert(layer.item);
    }
    referenced.insert(source_id);
    for (const Filter& filter : source.filters) {
        referenced.insert(filter.id);
    }
    for (const Rule* rule : rules_in_report_order(state)) {
        if (any_in(rule_referenced_ids(*rule), referenced)) {
            usage.rules.push_back(rule->id);
        }
    }

    for (const auto& [detector_id, detector] : state.detectors) {
        if (std::ranges::any_of(detector->watch,
                                [&](const Watch& w) { return w.source == source_id; })) {
            usage.detectors.push_back(detector_id);
        }
    }

    for (const auto& [other_id, other] : state.sources) {
        if (other_id != source_id && source_settings_refer_to(*other, source_id)) {
            usage.sources.push_back(other_id);
        }
    }
    for (const auto& [scene_id, scene] : state.scenes) {
        if (scene_filters_refer_to(*scene, source_id)) {
            usage.scene_filters.push_back(scene_id);
        }
    }

    if (source.audio) {
        usage.audio_group = source.audio->group;
    }
    usage.transitions = transition_mentions(state.transition, source_id);
    for (auto it = state.transitions.begin(); !usage.transitions && it != state.transitions.end();
         ++it) {
        usage.transitions = transition_mentions(*it, source_id);
    }
    return usage;
}

}  // namespace tandra
