#include "model/collection/collection_lists.h"

namespace tandra {
namespace {

template <typename T>
std::vector<T> records_of(const IdMap<T>& map) {
    std::vector<T> records;
    records.reserve(map.size());
    for (const auto& [id, record] : map) {
        records.push_back(*record);
    }
    return records;
}

}  // namespace

std::vector<Canvas> canvas_records(const IdMap<Canvas>& canvases) {
    return records_of(canvases);
}

std::vector<Source> source_records(const IdMap<Source>& sources) { return records_of(sources); }

std::vector<Scene> scene_records(const IdMap<Scene>& scenes) { return records_of(scenes); }

std::vector<SceneDivider> scene_divider_records(const IdMap<SceneDivider>& dividers) {
    return records_of(dividers);
}

std::vector<AudioGroup> audio_group_records(const IdMap<AudioGroup>& groups) {
    return records_of(groups);
}

std::vector<Detector> detector_records(const IdMap<Detector>& detectors) {
    return records_of(detectors);
}

std::vector<Rule> rule_records(const IdMap<Rule>& rules) { return records_of(rules); }

std::vector<AliasEntry> alias_records(const AliasIndex& aliases) {
    std::vector<AliasEntry> records;
    records.reserve(aliases.size());
    for (const auto& [key, entry] : aliases) {
        records.push_back(entry);
    }
    return records;
}

std::vector<Transition> transition_records(const PersistentVector<Transition>& transitions) {
    return std::vector<Transition>(transitions.begin(), transitions.end());
}

std::optional<std::vector<Uuid>> obs_group_ids(const IdSet& groups, const IdMap<Scene>& scenes) {
    std::vector<Uuid> ids;
    for (const auto& [id, unit] : groups) {
        if (scenes.contains(id)) {
            ids.push_back(id);
        }
    }
    if (ids.empty()) {
        return std::nullopt;
    }
    return ids;
}

}  // namespace tandra
