#pragma once
// The command lists that merging sources and removing a source everywhere apply: the impact
// report of source_removal_plan.h turned into ordinary commands, applied one after another on the
// same working state so that one undo reverts the whole operation. Pure functions of the state.

#include <cstdint>
#include <span>
#include <vector>

#include "base/uuid.h"
#include "model/commands/command.h"
#include "model/state/model_state.h"

namespace tandra {

// In this order: layers pointed at `keep` (set_item_raw), rules switched off, rules re-pointed
// (update_rule, one per listed rule even when its text did not change), detectors re-pointed,
// settings of the other sources (set_source_raw) and of scene filters (set_filter_property)
// re-pointed, delete_node of each merged source, and one replace_aliases that lets the merged
// sources' names and aliases lead to `keep`. Ids equal to `keep` are passed over and a repeated
// id counts once, so a repeat never deletes a source twice. `created_at` (whole Unix seconds)
// stamps the new alias entries.
std::vector<Command> plan_merge_sources(const ModelState& state, const Uuid& keep,
                                        std::span<const Uuid> merged, int64_t created_at);

// In this order: rules switched off, rules triggered by a detector that goes set to run by hand;
// then with `delete_source` detectors trimmed and deleted, node references of other sources and
// of scene filters set to none, and delete_node of the source (which takes its layers along);
// without it remove_item for every layer that shows the source.
std::vector<Command> plan_remove_source_everywhere(const ModelState& state, const Uuid& source,
                                                   bool delete_source);

}  // namespace tandra
