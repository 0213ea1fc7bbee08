#include "model/edit/sources/source_command_plans.h"

#include <algorithm>
#include <optional>

#include "model/state/model_queries.h"
#include "model/usage/rule_ids.h"
#include "model/edit/sources/source_removal_plan.h"
#include "model/usage/uuid_hash_set.h"

namespace tandra {
namespace {

// Points every node reference of the bag that `matches` at `to`; true when one changed.
template <typename Matches>
bool repoint_refs(PropertyBag& bag, const Matches& matches, const std::optional<Uuid>& to) {
    bool changed = false;
    for (auto& [_, value] : bag.values) {
        auto* ref = std::get_if<PropertyNodeRef>(&value);
        if (ref != nullptr && ref->node && matches(*ref->node)) {
            ref->node = to;
            changed = true;
        }
    }
    return changed;
}

// The same over a source's own settings and those of its filters; the whole source is written
// back when anything changed.
template <typename Matches>
void repoint_source(const Source& held, const Matches& matches, const std::optional<Uuid>& to,
                    std::vector<Command>& out) {
    Source source = held;
    bool changed = repoint_refs(source.props, matches, to);
    for (Filter& filter : source.filters) {
        changed = repoint_refs(filter.props, matches, to) || changed;
    }
    if (changed) {
        out.emplace_back(commands::SetSourceRaw{.source = std::move(source)});
    }
}

// Scene effects change one property at a time, in chain and then property-name order.
template <typename Matches>
void repoint_scene_filters(const Scene& scene, const Matches& matches,
                           const std::optional<Uuid>& to, std::vector<Command>& out) {
    for (const Filter& filter : scene.filters) {
        for (const auto& [key, value] : filter.props.values) {
            const auto* ref = std::get_if<PropertyNodeRef>(&value);
            if (ref != nullptr && ref->node && matches(*ref->node)) {
                out.emplace_back(commands::SetFilterProperty{
                    .filter = filter.id, .key = key, .value = Value{PropertyNodeRef{to}}});
            }
        }
    }
}

// The settings lists of a plan hold sources first, then scenes.
template <typename Matches>
void repoint_settings(const ModelState& state, const std::vector<Uuid>& ids,
                      const Matches& matches, const std::optional<Uuid>& to,
                      const UuidHashSet& skipped, std::vector<Command>& out) {
    for (const Uuid& id : ids) {
        if (skipped.contains(id)) {
            continue;
        }
        if (const Shared<Source>* source = state.sources.find(id)) {
            repoint_source(**source, matches, to, out);
        } else if (const Shared<Scene>* scene = state.scenes.find(id)) {
            repoint_scene_filters(**scene, matches, to, out);
        }
    }
}

void switch_rules_off(const std::vector<Uuid>& rules, std::vector<Command>& out) {
    for (const Uuid& id : rules) {
        out.emplace_back(commands::SetRuleEnabled{.id = id, .enabled = false});
    }
}

// Each id is rewritten on its own, so one whose rewrite does not read back leaves the others'.
// Such a rule would go on naming a source that is deleted next, so it is switched off.
Rule repointed_rule(const Rule& rule, std::span<const Uuid> merged, const Uuid& keep) {
    Rule current = rule;
    bool stale = false;
    for (const Uuid& id : merged) {
        if (auto rewritten = repoint_rule(current, std::span<const Uuid>(&id, 1), keep)) {
            current = std::move(*rewritten);
        } else {
            stale = true;
        }
    }
    if (stale) {
        current.enabled = false;
    }
    return current;
}

// Watches of a merged source watch the kept one; of two watches of one source the first stays.
Detector repointed_detector(const Detector& held, const UuidHashSet& merging, const Uuid& keep) {
    Detector detector = held;
    std::vector<Watch> watch;
    UuidHashSet watched;
    for (Watch entry : detector.watch) {
        if (merging.contains(entry.source)) {
            entry.source = keep;
        }
        if (watched.insert(entry.source).second) {
            watch.push_back(std::move(entry));
        }
    }
    detector.watch = std::move(watch);
    return detector;
}

// The merged source's name, and every alias it had, now lead to the kept source.
void alias_to_kept(const ModelState& state, const Source& merged, const Uuid& keep,
                   int64_t created_at, std::vector<AliasEntry>& out) {
    out.push_back(AliasEntry{.name_space = namespaces::Inputs{},
                             .name = merged.name,
                             .target = keep,
                             .reason = AliasReason::import_dedupe,
                             .created_at = created_at,
                             .obs = false});
    for (const auto& [_, entry] : state.aliases) {
        if (entry.target == merged.id) {
            AliasEntry copy = entry;
            copy.target = keep;
            out.push_back(std::move(copy));
        }
    }
}

}  // namespace

std::vector<Command> plan_merge_sources(const ModelState& state, const Uuid& keep,
                                        std::span<const Uuid> merged, int64_t created_at) {
    const SourcePlan plan = plan_source_merge(state, keep, merged);
    // `deleted` holds every merged id once, in order of first appearance, without `keep`.
    const UuidHashSet merging(plan.deleted.begin(), plan.deleted.end());
    const auto is_merged = [&](const Uuid& id) { return merging.contains(id); };
    std::vector<Command> out;

    for (const LayerRef& layer : plan.layers) {
        std::optional<LocatedItem> found = scene_item_lookup(state, layer.item);
        if (!found) {
            continue;
        }
        auto* shown = std::get_if<item_contents::Source>(&found->item.content);
        if (shown != nullptr && merging.contains(shown->source)) {
            shown->source = keep;
            out.emplace_back(commands::SetItemRaw{.item = std::move(found->item)});
        }
    }
    switch_rules_off(plan.rules_disabled, out);
    for (const Uuid& id : plan.rules_repointed) {
        if (const Shared<Rule>* rule = state.rules.find(id)) {
            out.emplace_back(commands::UpdateRule{.rule = repointed_rule(**rule, plan.deleted, keep)});
        }
    }
    for (const Uuid& id : plan.detectors_repointed) {
        if (const Shared<Detector>* detector = state.detectors.find(id)) {
            out.emplace_back(
                commands::UpdateDetector{.detector = repointed_detector(**detector, merging, keep)});
        }
    }
    repoint_settings(state, plan.settings_repointed, is_merged, keep, UuidHashSet{}, out);
    for (const Uuid& id : plan.deleted) {
        out.emplace_back(commands::DeleteNode{.id = id});
    }
    std::vector<AliasEntry> aliases;
    for (const Uuid& id : plan.deleted) {
        if (const Shared<Source>* source = state.sources.find(id)) {
            alias_to_kept(state, **source, keep, created_at, aliases);
        }
    }
    if (!aliases.empty()) {
        out.emplace_back(commands::ReplaceAliases{.remove = {}, .add = std::move(aliases)});
    }
    return out;
}

std::vector<Command> plan_remove_source_everywhere(const ModelState& state, const Uuid& source,
                                                   bool delete_source) {
    const SourcePlan plan = plan_source_removal(state, source, delete_source);
    std::vector<Command> out;
    switch_rules_off(plan.rules_disabled, out);
    for (const Uuid& id : plan.rules_to_manual) {
        if (const Shared<Rule>* held = state.rules.find(id)) {
            Rule rule = **held;
            rule.enabled = false;
            rule.trigger = TriggerManual{};
            out.emplace_back(commands::UpdateRule{.rule = std::move(rule)});
        }
    }
    if (!delete_source) {
        for (const LayerRef& layer : plan.layers) {
            out.emplace_back(commands::RemoveItem{.item = layer.item});
        }
        return out;
    }

    // The sources it owns go with it: watches of them go too, and their settings need no care.
    UuidHashSet going{source};
    for (const Uuid& id : members_of_library(state, source)) {
        going.insert(id);
    }
    for (const Uuid& id : plan.detectors_trimmed) {
        if (const Shared<Detector>* held = state.detectors.find(id)) {
            Detector detector = **held;
            std::erase_if(detector.watch, [&](const Watch& w) { return going.contains(w.source); });
            out.emplace_back(commands::UpdateDetector{.detector = std::move(detector)});
        }
    }
    for (const Uuid& id : plan.detectors_deleted) {
        out.emplace_back(commands::DeleteDetector{.id = id});
    }
    const auto is_removed = [&](const Uuid& id) { return id == source; };
    repoint_settings(state, plan.settings_cleared, is_removed, std::nullopt, going, out);
    out.emplace_back(commands::DeleteNode{.id = source});
    return out;
}

}  // namespace tandra
