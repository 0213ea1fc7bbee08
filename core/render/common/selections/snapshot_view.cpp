#include "render/common/selections/snapshot_view.h"

#include <algorithm>

namespace tandra::render {

namespace {

template <typename Record>
std::vector<const Record*> in_id_order(std::span<const Record> records) {
    std::vector<const Record*> ordered;
    ordered.reserve(records.size());
    for (const Record& record : records) {
        ordered.push_back(&record);
    }
    // Stable, so that a view holding one id twice keeps its own order for it.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Record* a, const Record* b) { return a->id < b->id; });
    return ordered;
}

}  // namespace

const NamedSetting* find_setting(std::span<const NamedSetting> settings, std::string_view name) {
    for (const NamedSetting& setting : settings) {
        if (setting.name == name) {
            return &setting;
        }
    }
    return nullptr;
}

std::vector<const SourceView*> sources_in_id_order(const SnapshotView& snapshot) {
    return in_id_order(snapshot.sources);
}

std::vector<const SceneView*> scenes_in_id_order(const SnapshotView& snapshot) {
    return in_id_order(snapshot.scenes);
}

}  // namespace tandra::render
