#include "render/common/selections/source_selections.h"

#include <algorithm>

#include "base/unicode.h"

namespace tandra::render {

namespace {

// An entry in this state without a capture handle does not count as one the camera job may
// open beside the camera it opens.
constexpr uint32_t closing_state = 3;

std::vector<const SourceView*> of_type(const SnapshotView& snapshot, std::string_view type_id) {
    std::vector<const SourceView*> found;
    for (const SourceView* source : sources_in_id_order(snapshot)) {
        // Exact bytes: no case folding, no prefixes.
        if (source->type_id == type_id) {
            found.push_back(source);
        }
    }
    return found;
}

}  // namespace

std::vector<const SourceView*> input_overlay_sources(const SnapshotView& snapshot) {
    return of_type(snapshot, input_overlay_type);
}

std::vector<InputOverlayConfig> input_overlay_configs(const SnapshotView& snapshot) {
    std::vector<InputOverlayConfig> configs;
    for (const SourceView* source : of_type(snapshot, input_overlay_type)) {
        const NamedSetting* config = find_setting(source->props, "config");
        if (config == nullptr ||
            (config->kind != SettingKind::text && config->kind != SettingKind::path) ||
            trim_white_space(config->text).empty()) {
            continue;
        }
        configs.push_back({source->id, std::string(config->text)});
    }
    return configs;
}

std::vector<Uuid> clip_wall_source_ids(const SnapshotView& snapshot) {
    std::vector<Uuid> ids;
    for (const SourceView* source : of_type(snapshot, clip_wall_type)) {
        ids.push_back(source->id);
    }
    return ids;
}

std::vector<const SourceView*> camera_open_candidates(const SnapshotView& snapshot,
                                                      const Uuid& opening, const IsWanted& wanted,
                                                      const SourceEntryOf& entry_of) {
    std::vector<const SourceView*> taken;
    for (const SourceView* source : of_type(snapshot, camera_type)) {
        if (source->id == opening || !wanted || !wanted(source->id)) {
            continue;
        }
        if (source->id < opening) {
            taken.push_back(source);
            continue;
        }
        std::optional<SourceEntryState> entry = entry_of ? entry_of(source->id) : std::nullopt;
        if (entry && !(entry->state == closing_state && !entry->has_capture)) {
            taken.push_back(source);
        }
    }
    return taken;
}

std::vector<Uuid> ids_in_model(std::span<const Uuid> ids, const SnapshotView& snapshot) {
    std::vector<Uuid> known;
    known.reserve(snapshot.sources.size() + snapshot.scenes.size());
    for (const SourceView& source : snapshot.sources) {
        known.push_back(source.id);
    }
    for (const SceneView& scene : snapshot.scenes) {
        known.push_back(scene.id);
    }
    std::sort(known.begin(), known.end());
    std::vector<Uuid> kept;
    for (const Uuid& id : ids) {
        if (std::binary_search(known.begin(), known.end(), id)) {
            kept.push_back(id);
        }
    }
    return kept;
}

}  // namespace tandra::render
