#pragma once
// The part of a model snapshot the selections read, as plain views the renderer builds over its
// snapshot without copying: a source is its id, type id, properties and filters; a scene its id
// and filters; a filter its enabled flag, type id and settings. (From the project model: a
// `Source` gives `id`, `type_id`, `props` and `filters`; a `Scene` gives `id` and `filters`; a
// `Filter` gives `enabled`, `type_id` and `props`; each property of a `PropertyBag` becomes one
// `NamedSetting` with its kind and, for the kinds held as text, its text.)

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/uuid.h"

namespace tandra::render {

enum class SettingKind : uint8_t { text, path, enumeration, other };

struct NamedSetting {
    std::string_view name;
    SettingKind kind = SettingKind::other;
    std::string_view text;  // for text, path and enumeration values
};

struct FilterView {
    bool enabled = true;
    std::string_view type_id;
    std::span<const NamedSetting> settings;
};

struct SourceView {
    Uuid id;
    std::string_view type_id;
    std::span<const NamedSetting> props;
    std::span<const FilterView> filters;
};

struct SceneView {
    Uuid id;
    std::span<const FilterView> filters;
};

// In any order: every walk visits the records in ascending id order (the id as one unsigned
// 128-bit number, big-endian, which is the order of its bytes).
struct SnapshotView {
    std::span<const SourceView> sources;
    std::span<const SceneView> scenes;
};

// The first setting of that exact name, or none.
const NamedSetting* find_setting(std::span<const NamedSetting> settings, std::string_view name);

// Pointers to the records in ascending id order.
std::vector<const SourceView*> sources_in_id_order(const SnapshotView& snapshot);
std::vector<const SceneView*> scenes_in_id_order(const SnapshotView& snapshot);

}  // namespace tandra::render
