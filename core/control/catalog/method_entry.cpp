#include "control/catalog/method_entry.h"

#include <array>

#include "control/catalog/list_builders.h"
#include "control/catalog/method_groups.h"

namespace tandra::control {

namespace {

using EntryBuilder = MethodEntry (*)();

// The listing order.
constexpr std::array<EntryBuilder, method_count> entry_builders = {
    &catalog_methods::scene_switch_method,
    &catalog_methods::scene_next_method,
    &catalog_methods::scene_previous_method,
    &catalog_methods::scene_refresh_method,
    &catalog_methods::vertical_pin_method,
    &catalog_methods::vertical_remove_layout_method,
    &catalog_methods::layer_visibility_method,
    &catalog_methods::layer_restart_method,
    &catalog_methods::layer_freeze_on_air_method,
    &catalog_methods::layer_copy_style_method,
    &catalog_methods::layer_opacity_method,
    &catalog_methods::layer_clip_method,
    &catalog_methods::layer_glide_method,
    &catalog_methods::filter_toggle_method,
    &catalog_methods::filter_set_method,
    &catalog_methods::layer_framing_method,
    &catalog_methods::layer_nudge_method,
    &catalog_methods::audio_mute_method,
    &catalog_methods::audio_volume_method,
    &catalog_methods::audio_monitor_method,
    &catalog_methods::audio_monitor_when_method,
    &catalog_methods::audio_monitor_bus_method,
    &catalog_methods::audio_monitor_send_method,
    &catalog_methods::audio_app_volume_method,
    &catalog_methods::audio_track_method,
    &catalog_methods::quillet_visibility_method,
    &catalog_methods::quillet_viewer_start_method,
    &catalog_methods::quillet_stem_method,
    &catalog_methods::quillet_group_method,
    &catalog_methods::quillet_slider_order_method,
    &catalog_methods::quillet_transitions_method,
    &catalog_methods::quillet_smart_defaults_method,
    &catalog_methods::quillet_create_group_method,
    &catalog_methods::quillet_update_group_method,
    &catalog_methods::quillet_delete_group_method,
    &catalog_methods::quillet_send_with_method,
    &catalog_methods::quillet_sliders_method,
    &catalog_methods::source_copy_settings_method,
    &catalog_methods::source_record_separately_method,
    &catalog_methods::source_set_method,
    &catalog_methods::source_trigger_method,
    &catalog_methods::text_set_method,
    &catalog_methods::web_reload_method,
    &catalog_methods::timer_start_method,
    &catalog_methods::timer_pause_method,
    &catalog_methods::timer_toggle_method,
    &catalog_methods::timer_reset_method,
    &catalog_methods::timer_add_method,
    &catalog_methods::timer_remove_method,
    &catalog_methods::timer_set_method,
    &catalog_methods::clipwall_folder_method,
    &catalog_methods::clipwall_drift_method,
    &catalog_methods::clipwall_highlight_method,
    &catalog_methods::clipwall_dim_others_method,
    &catalog_methods::clipwall_swap_method,
    &catalog_methods::clipwall_focus_method,
    &catalog_methods::clipwall_pull_back_method,
    &catalog_methods::clipwall_reshuffle_method,
    &catalog_methods::source_freeze_method,
    &catalog_methods::clipwall_pick_tile_method,
    &catalog_methods::clipwall_reset_method,
    &catalog_methods::neon_ignite_method,
    &catalog_methods::neon_power_down_method,
    &catalog_methods::neon_burst_method,
    &catalog_methods::neon_colors_method,
    &catalog_methods::source_remove_from_all_scenes_method,
    &catalog_methods::source_delete_everywhere_method,
    &catalog_methods::source_merge_method,
    &catalog_methods::mirror_show_method,
    &catalog_methods::capture_targets_method,
    &catalog_methods::capture_set_method,
    &catalog_methods::media_control_method,
    &catalog_methods::media_speed_method,
    &catalog_methods::output_screenshot_method,
    &catalog_methods::source_freeze_still_method,
    &catalog_methods::record_start_method,
    &catalog_methods::record_stop_method,
    &catalog_methods::record_toggle_method,
    &catalog_methods::record_pause_method,
    &catalog_methods::replay_start_method,
    &catalog_methods::replay_stop_method,
    &catalog_methods::replay_toggle_method,
    &catalog_methods::replay_save_method,
    &catalog_methods::stream_golive_method,
    &catalog_methods::stream_stop_method,
    &catalog_methods::destination_select_method,
    &catalog_methods::destination_start_method,
    &catalog_methods::destination_stop_method,
    &catalog_methods::destination_reconnect_method,
    &catalog_methods::destination_audio_method,
    &catalog_methods::destination_health_method,
    &catalog_methods::vcam_start_method,
    &catalog_methods::vcam_stop_method,
    &catalog_methods::vcam_toggle_method,
    &catalog_methods::vcam_source_method,
    &catalog_methods::ndi_start_method,
    &catalog_methods::ndi_stop_method,
    &catalog_methods::ndi_toggle_method,
    &catalog_methods::ndi_senders_method,
    &catalog_methods::source_ndi_send_method,
    &catalog_methods::stats_show_method,
    &catalog_methods::stream_viewers_method,
    &catalog_methods::streaminfo_apply_method,
    &catalog_methods::raid_targets_method,
    &catalog_methods::raid_start_method,
    &catalog_methods::raid_cancel_method,
    &catalog_methods::captions_send_method,
    &catalog_methods::chat_send_method,
    &catalog_methods::chat_mode_method,
    &catalog_methods::chat_moderate_method,
    &catalog_methods::chat_emotes_method,
    &catalog_methods::chat_delete_method,
    &catalog_methods::chat_clear_method,
    &catalog_methods::automation_run_method,
    &catalog_methods::automation_enable_method,
    &catalog_methods::variable_set_method,
    &catalog_methods::avatar_lipsync_method,
    &catalog_methods::dynamic_set_variable_method,
    &catalog_methods::collection_switch_method,
    &catalog_methods::transition_set_method,
    &catalog_methods::transition_wait_method,
    &catalog_methods::scene_transition_override_method,
    &catalog_methods::studio_mode_method,
    &catalog_methods::scene_preview_method,
    &catalog_methods::studio_take_method,
    &catalog_methods::gpu_draw_on_method,
    &catalog_methods::gpu_encode_on_method,
    &catalog_methods::network_stream_on_method,
    &catalog_methods::update_check_method,
    &catalog_methods::update_install_method,
    &catalog_methods::raw_transaction_method,
};

constexpr std::array<std::string_view, std::variant_size_v<ParamKind>> kind_words = {
    "scene",         "layer",        "filter",       "audio_input", "audio_group", "source",
    "text_source",   "web_source",   "media_source", "automation",  "destination", "collection",
    "graphics_card", "network_card", "choice",       "choice_list", "text",        "text_list",
    "number",        "integer",      "bool",         "json"};

constexpr size_t first_plain_kind = 14;

json::Array words_array(const std::vector<std::string_view>& words) {
    json::Array out;
    out.reserve(words.size());
    for (std::string_view word : words) {
        out.emplace_back(word);
    }
    return out;
}

void add_kind_data(json::Object& out, const ParamKind& kind) {
    if (const auto* choice = std::get_if<param_kinds::Choice>(&kind)) {
        out["options"] = words_array(choice->options);
    } else if (const auto* list = std::get_if<param_kinds::ChoiceList>(&kind)) {
        out["options"] = words_array(list->options);
    } else if (const auto* text = std::get_if<param_kinds::Text>(&kind)) {
        if (text->max_length) {
            out["max_length"] = *text->max_length;
        }
    } else if (const auto* texts = std::get_if<param_kinds::TextList>(&kind)) {
        if (texts->max_items) {
            out["max_items"] = *texts->max_items;
        }
    } else if (const auto* number = std::get_if<param_kinds::Number>(&kind)) {
        out["min"] = number->min;
        out["max"] = number->max;
        if (number->unit) {
            out["unit"] = *number->unit;
        }
    } else if (const auto* integer = std::get_if<param_kinds::Integer>(&kind)) {
        out["min"] = integer->min;
        out["max"] = integer->max;
        if (integer->unit) {
            out["unit"] = *integer->unit;
        }
    }
}

void add_if_set(json::Object& out, const char* key, const std::optional<std::string_view>& text) {
    if (text) {
        out[key] = *text;
    }
}

}  // namespace

std::string_view param_kind_word(const ParamKind& kind) {
    return kind_words[kind.index()];
}

bool names_studio_object(const ParamKind& kind) {
    return kind.index() < first_plain_kind;
}

std::vector<MethodEntry> method_catalog() {
    std::vector<MethodEntry> entries;
    entries.reserve(method_count);
    for (EntryBuilder build : entry_builders) {
        entries.push_back(build());
    }
    return entries;
}

std::optional<MethodEntry> find_method(std::string_view id) {
    return find_record_by_key(method_catalog(), id);
}

std::vector<std::string_view> hotkey_method_ids() {
    std::vector<std::string_view> ids;
    for (const MethodEntry& entry : method_catalog()) {
        bool needs_one = false;
        for (const ParamSpec& spec : entry.params) {
            needs_one = needs_one || spec.required;
        }
        if (!needs_one) {
            ids.push_back(entry.id);
        }
    }
    return ids;
}

json::Value param_default_to_json(const ParamDefault& value) {
    if (const auto* text = std::get_if<std::string_view>(&value)) {
        return json::Value(*text);
    }
    return json::Value(std::get<bool>(value));
}

json::Value controller_kind_to_json(ControllerKind kind) {
    switch (kind) {
        case ControllerKind::key:
            return "key";
        case ControllerKind::dial:
            return "dial";
        case ControllerKind::display:
            return "display";
    }
    return "key";
}

json::Value param_spec_to_json(const ParamSpec& spec) {
    json::Object out{{"name", spec.name},
                     {"type", param_kind_word(spec.kind)},
                     {"required", spec.required},
                     {"description", spec.description}};
    add_kind_data(out, spec.kind);
    if (spec.default_value) {
        out["default"] = param_default_to_json(*spec.default_value);
    }
    add_if_set(out, "choices", spec.choices);
    return out;
}

json::Value state_link_to_json(const StateLink& link) {
    json::Object out{
        {"topic", link.topic}, {"shape", link.shape}, {"description", link.description}};
    add_if_set(out, "map", link.map);
    add_if_set(out, "key_param", link.key_param);
    add_if_set(out, "field", link.field);
    add_if_set(out, "equals_param", link.equals_param);
    add_if_set(out, "index_param", link.index_param);
    return out;
}

json::Value method_entry_to_json(const MethodEntry& entry) {
    json::Array params;
    params.reserve(entry.params.size());
    for (const ParamSpec& spec : entry.params) {
        params.push_back(param_spec_to_json(spec));
    }
    json::Array controllers;
    for (ControllerKind kind : entry.controllers) {
        controllers.push_back(controller_kind_to_json(kind));
    }
    json::Object out{{"id", entry.id},
                     {"name", entry.name},
                     {"description", entry.description},
                     {"group", entry.group},
                     {"params", std::move(params)},
                     {"controllers", std::move(controllers)},
                     {"destructive", entry.destructive}};
    if (entry.state) {
        out["state"] = state_link_to_json(*entry.state);
    }
    return out;
}

}  // namespace tandra::control
