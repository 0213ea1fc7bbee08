#include "model/edit/sources/source_settings_copy.h"

#include <algorithm>
#include <array>
#include <set>

namespace tandra {

namespace {

using Keys = std::span<const std::string_view>;

// Identity and bookkeeping settings of one particular source, whatever its kind.
constexpr std::array<std::string_view, 8> never_copied = {
    "obs_id",       "size_hint",     "iso_audio",      "iso_record",
    "obs_settings", "ndi_send_name", "iso_cap_canvas", "device_identity"};

constexpr std::array<std::string_view, 2> ndi_keys = {"ndi_name", "audio_channels"};
constexpr std::array<std::string_view, 2> text_keys = {"text", "file"};
constexpr std::array<std::string_view, 1> color_keys = {"size"};
constexpr std::array<std::string_view, 1> timer_keys = {"timer_state"};
constexpr std::array<std::string_view, 2> file_keys = {"file", "files"};
constexpr std::array<std::string_view, 1> spout_keys = {"sender"};
constexpr std::array<std::string_view, 3> aurora_keys = {"follow", "audio_list", "size"};
constexpr std::array<std::string_view, 5> camera_keys = {"device", "device_path", "audio_device",
                                                         "audio_identity", "audio_carried_by"};
constexpr std::array<std::string_view, 1> mirror_keys = {"source"};
constexpr std::array<std::string_view, 1> browser_keys = {"url"};
constexpr std::array<std::string_view, 3> dynamic_keys = {"source", "library", "variable"};
constexpr std::array<std::string_view, 2> switcher_keys = {"source", "sources"};
constexpr std::array<std::string_view, 1> slideshow_keys = {"files"};
constexpr std::array<std::string_view, 4> clip_wall_keys = {"folder", "clip_often", "folder_often",
                                                            "wall_state"};
constexpr std::array<std::string_view, 3> visualizer_keys = {"audio", "audio_list", "size"};
constexpr std::array<std::string_view, 2> audio_device_keys = {"device", "device_path"};
constexpr std::array<std::string_view, 3> window_keys = {"window", "application", "pick"};
constexpr std::array<std::string_view, 2> display_keys = {"display", "pick"};
constexpr std::array<std::string_view, 3> input_overlay_keys = {"texture", "config", "gamepad"};
constexpr std::array<std::string_view, 1> application_keys = {"application"};
// A kind not listed keeps everything that usually names content.
constexpr std::array<std::string_view, 11> other_keys = {
    "device", "device_path", "window", "display", "application", "file",
    "files",  "url",         "sender", "source",  "pick"};

struct KindRow {
    std::string_view type_id;
    Keys keys;
};

constexpr std::array<KindRow, 24> kind_rows = {{
    {"tandra.ndi", ndi_keys},
    {"tandra.text", text_keys},
    {"tandra.chat", {}},
    {"tandra.color", color_keys},
    {"tandra.timer", timer_keys},
    {"tandra.image", file_keys},
    {"tandra.media", file_keys},
    {"tandra.spout", spout_keys},
    {"tandra.aurora", aurora_keys},
    {"tandra.camera", camera_keys},
    {"tandra.mirror", mirror_keys},
    {"tandra.browser", browser_keys},
    {"tandra.dynamic", dynamic_keys},
    {"tandra.switcher", switcher_keys},
    {"tandra.slideshow", slideshow_keys},
    {"tandra.clip_wall", clip_wall_keys},
    {"tandra.visualizer", visualizer_keys},
    {"tandra.audio_input", audio_device_keys},
    {"tandra.audio_output", audio_device_keys},
    {"tandra.game_capture", window_keys},
    {"tandra.window_capture", window_keys},
    {"tandra.display_capture", display_keys},
    {"tandra.input_overlay", input_overlay_keys},
    {"tandra.audio_application", application_keys},
}};

bool listed(Keys keys, std::string_view name) {
    return std::ranges::find(keys, name) != keys.end();
}

const Source* source_in(const ModelState& snapshot, const Uuid& id) {
    const Shared<Source>* held = snapshot.sources.find(id);
    return held != nullptr ? &**held : nullptr;
}

// The commands that turn the target's settings into the copied ones, with the names they set.
std::vector<std::string> plan_target(const Source& target, const Settings& settings,
                                     std::vector<Command>& commands) {
    std::vector<std::string> names;
    const PropertyMap& own = target.props.values;
    for (const auto& [name, value] : settings.props.values) {
        if (!is_copied_key(target.type_id, name)) {
            continue;
        }
        const auto held = own.find(name);
        if (held != own.end() && held->second == value) {
            continue;
        }
        commands.emplace_back(commands::SetProperty{target.id, name, value});
        names.push_back(name);
    }
    // A setting the copy lacks goes, so the target ends with the same look, not a blend.
    for (const auto& [name, value] : own) {
        if (is_copied_key(target.type_id, name) && !settings.props.values.contains(name)) {
            commands.emplace_back(commands::SetProperty{target.id, name, std::nullopt});
            names.push_back(name);
        }
    }
    return names;
}

}  // namespace

std::span<const std::string_view> kind_content_keys(std::string_view type_id) {
    const auto row = std::ranges::find(kind_rows, type_id, &KindRow::type_id);
    return row != kind_rows.end() ? row->keys : Keys(other_keys);
}

bool is_copied_key(std::string_view type_id, std::string_view name) {
    return !listed(never_copied, name) && !listed(kind_content_keys(type_id), name);
}

std::expected<Settings, Uuid> copy_source_settings(const ModelState& snapshot,
                                                   const Uuid& source_id) {
    const Source* source = source_in(snapshot, source_id);
    if (source == nullptr) {
        return std::unexpected(source_id);
    }
    Settings settings{.version = 1, .type_id = source->type_id, .props = {}, .from = source_id};
    for (const auto& [name, value] : source->props.values) {
        if (is_copied_key(source->type_id, name)) {
            settings.props.values.emplace(name, value);
        }
    }
    return settings;
}

SettingsPaste plan_settings_paste(const ModelState& snapshot, const Settings& settings,
                                  std::span<const Uuid> targets) {
    SettingsPaste paste;
    std::set<Uuid> seen;
    for (const Uuid& id : targets) {
        if (!seen.insert(id).second) {
            continue;
        }
        const Source* target = source_in(snapshot, id);
        if (target == nullptr) {
            paste.skipped.push_back({id, "not found"});
        } else if (target->type_id != settings.type_id) {
            paste.skipped.push_back({id, "a different kind of source"});
        } else {
            paste.applied.emplace_back(id, plan_target(*target, settings, paste.commands));
        }
    }
    return paste;
}

}  // namespace tandra
