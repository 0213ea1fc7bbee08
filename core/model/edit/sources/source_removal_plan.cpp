#include "model/edit/sources/source_removal_plan.h"

#include <algorithm>
#include <iterator>

#include "model/state/model_queries.h"
#include "model/usage/rule_ids.h"
#include "model/usage/uuid_hash_set.h"

namespace tandra {
namespace {

void insert_filters(UuidHashSet& set, const Source& source) {
    for (const Filter& filter : source.filters) {
        set.insert(filter.id);
    }
}

bool bag_refers_to_any(const PropertyBag& bag, const UuidHashSet& ids) {
    return std::ranges::any_of(bag.values, [&](const auto& entry) {
        const auto* ref = std::get_if<PropertyNodeRef>(&entry.second);
        return ref != nullptr && ref->node && ids.contains(*ref->node);
    });
}

bool filters_refer_to_any(const std::vector<Filter>& filters, const UuidHashSet& ids) {
    return std::ranges::any_of(
        filters, [&](const Filter& filter) { return bag_refers_to_any(filter.props, ids); });
}

// Detectors that watch the deleted source or one it owns: all of their watches, or only some.
void sort_detectors(const ModelState& state, const UuidHashSet& going, SourcePlan& plan) {
    for (const auto& [detector_id, detector] : state.detectors) {
        const auto goes = [&](const Watch& w) { return going.contains(w.source); };
        if (!std::ranges::any_of(detector->watch, goes)) {
            continue;
        }
        if (std::ranges::all_of(detector->watch, goes)) {
            plan.detectors_deleted.push_back(detector_id);
        } else {
            plan.detectors_trimmed.push_back(detector_id);
        }
    }
}

}  // namespace

SourcePlan plan_source_removal(const ModelState& state, const Uuid& source_id, bool delete_source) {
    SourceUsage usage = source_usage(state, source_id);
    SourcePlan plan{.layers = std::move(usage.layers)};
    const Shared<Source>* found = state.sources.find(source_id);
    if (found == nullptr) {
        return plan;
    }

    UuidHashSet removed;
    for (const LayerRef& layer : plan.layers) {
        removed.insert(layer.item);
    }
    UuidHashSet deleted_detectors;
    if (delete_source) {
        removed.insert(source_id);
        insert_filters(removed, **found);
        plan.deleted.push_back(source_id);
        UuidHashSet going{source_id};
        for (const Uuid& id : members_of_library(state, source_id)) {
            going.insert(id);
            removed.insert(id);
            insert_filters(removed, **state.sources.find(id));
        }
        sort_detectors(state, going, plan);
        deleted_detectors.insert(plan.detectors_deleted.begin(), plan.detectors_deleted.end());
        plan.settings_cleared = std::move(usage.sources);
        std::ranges::move(usage.scene_filters, std::back_inserter(plan.settings_cleared));
    }

    for (const Rule* rule : rules_in_report_order(state)) {
        const auto* detect = std::get_if<TriggerDetect>(&rule->trigger);
        if (detect != nullptr && deleted_detectors.contains(detect->detector)) {
            plan.rules_to_manual.push_back(rule->id);
        } else if (rule->enabled && any_in(rule_referenced_ids(*rule), removed)) {
            plan.rules_disabled.push_back(rule->id);
        }
    }
    return plan;
}

SourcePlan plan_source_merge(const ModelState& state, const Uuid& keep,
                             std::span<const Uuid> merged) {
    SourcePlan plan;
    UuidHashSet merging;
    UuidHashSet merged_filters;
    for (const Uuid& id : merged) {
        if (id == keep || !merging.insert(id).second) {
            continue;
        }
        if (const Shared<Source>* source = state.sources.find(id)) {
            insert_filters(merged_filters, **source);
            std::ranges::move(source_usage(state, id).layers, std::back_inserter(plan.layers));
        }
        plan.deleted.push_back(id);
    }

    for (const Rule* rule : rules_in_report_order(state)) {
        const std::set<Uuid> mentioned = rule_referenced_ids(*rule);
        if (rule->enabled && any_in(mentioned, merged_filters)) {
            plan.rules_disabled.push_back(rule->id);
        } else if (any_in(mentioned, merging)) {
            plan.rules_repointed.push_back(rule->id);
        }
    }
    for (const auto& [detector_id, detector] : state.detectors) {
        if (std::ranges::any_of(detector->watch,
                                [&](const Watch& w) { return merging.contains(w.source); })) {
            plan.detectors_repointed.push_back(detector_id);
        }
    }
    for (const auto& [id, source] : state.sources) {
        if (!merging.contains(id) && (bag_refers_to_any(source->props, merging) ||
                                      filters_refer_to_any(source->filters, merging))) {
            plan.settings_repointed.push_back(id);
        }
    }
    for (const auto& [id, scene] : state.scenes) {
        if (filters_refer_to_any(scene->filters, merging)) {
            plan.settings_repointed.push_back(id);
        }
    }
    return plan;
}

}  // namespace tandra
