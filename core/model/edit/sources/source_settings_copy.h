#pragma once
// Copying the look of one source and pasting it onto others of the same kind. What travels is
// the look, not the content or the identity: the file a media source plays, the device a camera
// opens, the library of a dynamic source stay with each source. Both functions only read a
// snapshot; the paste answers the commands to send as one edit.

#include <concepts>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "json/record.h"
#include "model/commands/command.h"
#include "model/state/model_state.h"
#include "model/records/values/property_bag.h"

namespace tandra {

// The copied record, kept on the clipboard as "application/x-tandra-source-settings+json".
struct Settings {
    uint32_t version = 1;
    std::string type_id;  // pasting needs the same
    PropertyBag props;
    std::optional<Uuid> from;  // the source copied from
    friend bool operator==(const Settings&, const Settings&) = default;
};
template <std::same_as<Settings> Self>
constexpr auto describe(json::As<Self>) {
    // A copy made before the format carried its version is the first format.
    return json::record("Settings", json::defaulted("version", &Self::version),
                        json::required("type_id", &Self::type_id),
                        json::required("props", &Self::props),
                        json::optional_defaulted("from", &Self::from).omit_when(json::when_none));
}

// A target left alone, and why.
struct SkippedTarget {
    Uuid source;
    std::string reason;
    friend bool operator==(const SkippedTarget&, const SkippedTarget&) = default;
};
template <std::same_as<SkippedTarget> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("SkippedTarget", json::required("source", &Self::source),
                        json::required("reason", &Self::reason));
}

struct SettingsPaste {
    std::vector<Command> commands;  // in target order
    // Each target of the same kind with the names that change, in command order (maybe none).
    std::vector<std::pair<Uuid, std::vector<std::string>>> applied;
    std::vector<SkippedTarget> skipped;
    friend bool operator==(const SettingsPaste&, const SettingsPaste&) = default;
};

// The settings that stay with each source of the type: what it shows or captures.
std::span<const std::string_view> kind_content_keys(std::string_view type_id);

// Whether the setting travels with a copy: neither one of the identity settings that never
// travel nor one of kind_content_keys.
bool is_copied_key(std::string_view type_id, std::string_view name);

// The settings of the source that travel, or the id when it names no source.
std::expected<Settings, Uuid> copy_source_settings(const ModelState& snapshot,
                                                   const Uuid& source_id);

// For each target once, in the given order: the set_property commands that give it the copied
// look, clearing the settings of its own that travel but the copy lacks. Missing targets and
// targets of another kind are skipped.
SettingsPaste plan_settings_paste(const ModelState& snapshot, const Settings& settings,
                                  std::span<const Uuid> targets);

}  // namespace tandra
