#pragma once
// The list-valued members of the collection file, each built from one of the collection's maps:
// every entry in the map's order (ids as big-endian numbers, so saving twice gives the same
// bytes), except that groups imported from OBS Studio keep only ids that are still scenes.

#include <optional>
#include <vector>

#include "model/state/model_state.h"

namespace tandra {

std::vector<Canvas> canvas_records(const IdMap<Canvas>& canvases);
std::vector<Source> source_records(const IdMap<Source>& sources);
std::vector<Scene> scene_records(const IdMap<Scene>& scenes);
std::vector<SceneDivider> scene_divider_records(const IdMap<SceneDivider>& dividers);
std::vector<AudioGroup> audio_group_records(const IdMap<AudioGroup>& groups);
std::vector<Detector> detector_records(const IdMap<Detector>& detectors);
std::vector<Rule> rule_records(const IdMap<Rule>& rules);
// In the order of the alias index.
std::vector<AliasEntry> alias_records(const AliasIndex& aliases);
// In list order.
std::vector<Transition> transition_records(const PersistentVector<Transition>& transitions);
// None when no id is left, so the file leaves the member out rather than writing [].
std::optional<std::vector<Uuid>> obs_group_ids(const IdSet& groups, const IdMap<Scene>& scenes);

}  // namespace tandra
