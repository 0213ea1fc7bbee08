#include "control/catalog/result_schemas.h"

#include <algorithm>
#include <iterator>

#include "control/catalog/result_records.h"

namespace tandra::control {

namespace result_records {

json::Value described(std::string_view description, json::Value schema) {
    return schema_with_description(description, std::move(schema));
}

json::Value setting_value_schema() {
    return json::Object{{"type", json::Array{"number", "boolean", "string", "array"}},
                        {"items", string_schema()}};
}

json::Value percent_schema() {
    return json::Object{{"type", "number"}, {"minimum", 0}, {"maximum", 100}};
}

json::Value media_status_schema() {
    json::Object fields;
    fields.emplace("state", titled_enum_schema("MediaPlayState", {"idle", "opening", "playing",
                                                                  "paused", "stopped", "ended"}));
    fields.emplace("on_air", boolean_schema());
    fields.emplace("position_ms",
                   described("Milliseconds into the item at at_ms.", integer_schema()));
    fields.emplace("at_ms", described("When position_ms was true (Unix ms).", integer_schema()));
    fields.emplace("duration_ms", nullable_schema(integer_schema()));
    fields.emplace("item", integer_schema());
    fields.emplace("items", integer_schema());
    fields.emplace("item_name", string_schema());
    fields.emplace("error", nullable_schema(string_schema()));
    fields.emplace("speed", described("How fast it plays (1 is as the file is): the position moves "
                                      "on this many ms a ms.",
                                      number_schema()));
    fields.emplace("looping",
                   described("The playlist's Loop setting: next past the last item (or previous "
                             "before the first) starts over at the other end instead of stopping.",
                             boolean_schema()));
    return schema_with_title(
        "MediaStatus", object_schema(std::move(fields),
                                     {"state", "on_air", "position_ms", "at_ms", "duration_ms",
                                      "item", "items", "item_name", "error", "speed", "looping"}));
}

json::Value platform_result_schema() {
    return json::Object{
        {"type", "object"},
        {"properties", json::Object{{"ok", boolean_schema()},
                                    {"error", string_schema()},
                                    {"notes", array_schema(string_schema())}}},
        {"additionalProperties", true},
        {"title", "PlatformResult"},
        {"description",
         "ok when the platform took it, or error with why; notes say what the platform changed or "
         "left out (a tag it doesn't allow). A platform may add what it stored, as it describes "
         "it."}};
}

}  // namespace result_records

namespace {

using result_records::described;

// An output switch's answer: its state, whether the press changed it, and what the output
// reported when it did.
json::Value output_switch_result(std::string_view state_key, std::string_view state_description) {
    json::Object fields;
    fields.emplace(std::string(state_key), described(state_description, boolean_schema()));
    fields.emplace("changed", described("False when it was already so: the press changed nothing.",
                                        boolean_schema()));
    fields.emplace("result",
                   described("What the output reported, when it changed.", output_report_schema()));
    return object_schema(std::move(fields), {std::string(state_key), "changed"});
}

json::Value replay_switch_result() {
    return output_switch_result("active", "On while the replay buffer runs.");
}

json::Value vcam_switch_result() {
    return output_switch_result("on", "On while the virtual camera is on.");
}

json::Value ndi_switch_result() {
    return output_switch_result("on", "On while the program is sent over NDI\u00ae.");
}

json::Value state_entry(std::string_view topic) {
    const json::Value schema = state_schema();
    const json::Value* entry = schema.find(topic);
    return entry != nullptr ? *entry : json::Value();
}

json::Value stats_result() {
    return state_entry("stats");
}

json::Value update_result() {
    return state_entry("update");
}

json::Value stream_viewers_result() {
    return json::Object{{"type", "object"},
                        {"additionalProperties", integer_schema()},
                        {"description", "Viewers by platform, while live; empty while offline."}};
}

using ResultMaker = json::Value (*)();

struct ResultRow {
    std::string_view method;
    ResultMaker make;
};

// By method name, in ascending byte order.
const ResultRow result_rows[] = {
    {"audio.app_volume", result_records::audio_app_volume_result},
    {"audio.monitor", result_records::audio_monitor_result},
    {"audio.monitor_bus", result_records::audio_monitor_bus_result},
    {"audio.monitor_send", result_records::audio_monitor_send_result},
    {"audio.monitor_when", result_records::audio_monitor_when_result},
    {"audio.mute", result_records::audio_mute_result},
    {"audio.track", result_records::audio_track_result},
    {"audio.volume", result_records::audio_volume_result},
    {"automation.enable", result_records::automation_enable_result},
    {"automation.run", result_records::automation_run_result},
    {"avatar.lipsync", result_records::avatar_lipsync_result},
    {"captions.send", result_records::captions_send_result},
    {"capture.set", result_records::capture_set_result},
    {"capture.targets", result_records::capture_targets_result},
    {"chat.clear", result_records::chat_clear_result},
    {"chat.delete", result_records::chat_delete_result},
    {"chat.emotes", emote_picker_schema},
    {"chat.mode", result_records::chat_mode_result},
    {"chat.moderate", result_records::chat_moderate_result},
    {"chat.send", result_records::chat_send_result},
    {"clipwall.dim_others", result_records::clipwall_folder_result},
    {"clipwall.drift", result_records::clipwall_folder_result},
    {"clipwall.focus", result_records::clipwall_folder_result},
    {"clipwall.folder", result_records::clipwall_folder_result},
    {"clipwall.highlight", result_records::clipwall_folder_result},
    {"clipwall.pick_tile", result_records::clipwall_pick_tile_result},
    {"clipwall.pull_back", result_records::clipwall_folder_result},
    {"clipwall.reset", result_records::clipwall_folder_result},
    {"clipwall.reshuffle", result_records::clipwall_folder_result},
    {"clipwall.swap", result_records::clipwall_folder_result},
    {"collection.switch", result_records::collection_switch_result},
    {"destination.audio", result_records::destination_audio_result},
    {"destination.health", destination_health_schema},
    {"destination.reconnect", result_records::destination_reconnect_result},
    {"destination.select", result_records::destination_select_result},
    {"destination.start", result_records::destination_start_result},
    {"destination.stop", result_records::destination_stop_result},
    {"dynamic.set_variable", result_records::dynamic_set_variable_result},
    {"filter.set", result_records::filter_set_result},
    {"filter.toggle", result_records::filter_toggle_result},
    {"gpu.draw_on", result_records::gpu_draw_on_result},
    {"gpu.encode_on", result_records::gpu_encode_on_result},
    {"layer.clip", result_records::layer_clip_result},
    {"layer.copy_style", result_records::layer_copy_style_result},
    {"layer.framing", result_records::layer_framing_result},
    {"layer.freeze_on_air", result_records::layer_freeze_on_air_result},
    {"layer.glide", result_records::layer_glide_result},
    {"layer.nudge", result_records::layer_nudge_result},
    {"layer.opacity", result_records::layer_opacity_result},
    {"layer.restart", result_records::layer_restart_result},
    {"layer.visibility", result_records::layer_visibility_result},
    {"media.control", result_records::media_control_result},
    {"media.speed", result_records::media_speed_result},
    {"mirror.show", result_records::mirror_show_result},
    {"ndi.senders", result_records::ndi_senders_result},
    {"ndi.start", ndi_switch_result},
    {"ndi.stop", ndi_switch_result},
    {"ndi.toggle", ndi_switch_result},
    {"neon.burst", result_records::neon_burst_result},
    {"neon.colors", result_records::neon_colors_result},
    {"neon.ignite", result_records::neon_ignite_result},
    {"neon.power_down", result_records::neon_ignite_result},
    {"network.stream_on", result_records::network_stream_on_result},
    {"output.screenshot", result_records::output_screenshot_result},
    {"quillet.create_group", result_records::quillet_create_group_result},
    {"quillet.delete_group", result_records::quillet_delete_group_result},
    {"quillet.group", result_records::quillet_group_result},
    {"quillet.send_with", result_records::quillet_send_with_result},
    {"quillet.slider_order", result_records::quillet_slider_order_result},
    {"quillet.sliders", result_records::quillet_sliders_result},
    {"quillet.smart_defaults", result_records::quillet_smart_defaults_result},
    {"quillet.stem", result_records::quillet_stem_result},
    {"quillet.transitions", result_records::quillet_transitions_result},
    {"quillet.update_group", result_records::quillet_update_group_result},
    {"quillet.viewer_start", result_records::quillet_viewer_start_result},
    {"quillet.visibility", result_records::quillet_visibility_result},
    {"raid.cancel", raid_status_schema},
    {"raid.start", raid_status_schema},
    {"raid.targets", result_records::raid_targets_result},
    {"raw.transaction", result_records::raw_transaction_result},
    {"record.pause", result_records::record_pause_result},
    {"record.start", result_records::record_start_result},
    {"record.stop", result_records::record_start_result},
    {"record.toggle", result_records::record_start_result},
    {"replay.save", result_records::replay_save_result},
    {"replay.start", replay_switch_result},
    {"replay.stop", replay_switch_result},
    {"replay.toggle", replay_switch_result},
    {"scene.next", result_records::scene_next_result},
    {"scene.preview", result_records::scene_preview_result},
    {"scene.previous", result_records::scene_previous_result},
    {"scene.refresh", result_records::scene_refresh_result},
    {"scene.switch", result_records::scene_switch_result},
    {"scene.transition_override", result_records::scene_transition_override_result},
    {"source.copy_settings", result_records::source_copy_settings_result},
    {"source.delete_everywhere", result_records::source_delete_everywhere_result},
    {"source.freeze", result_records::source_freeze_result},
    {"source.freeze_still", result_records::source_freeze_still_result},
    {"source.merge", result_records::source_merge_result},
    {"source.ndi_send", result_records::source_ndi_send_result},
    {"source.record_separately", result_records::source_record_separately_result},
    {"source.remove_from_all_scenes", result_records::source_remove_from_all_scenes_result},
    {"source.set", result_records::source_set_result},
    {"source.trigger", result_records::source_trigger_result},
    {"stats.show", stats_result},
    {"stream.golive", result_records::stream_golive_result},
    {"stream.stop", result_records::stream_stop_result},
    {"stream.viewers", stream_viewers_result},
    {"streaminfo.apply", result_records::streaminfo_apply_result},
    {"studio.mode", result_records::studio_mode_result},
    {"studio.take", result_records::studio_take_result},
    {"text.set", result_records::text_set_result},
    {"timer.add", result_records::timer_start_result},
    {"timer.pause", result_records::timer_start_result},
    {"timer.remove", result_records::timer_start_result},
    {"timer.reset", result_records::timer_start_result},
    {"timer.set", result_records::timer_start_result},
    {"timer.start", result_records::timer_start_result},
    {"timer.toggle", result_records::timer_start_result},
    {"transition.set", result_records::transition_set_result},
    {"transition.wait", result_records::transition_wait_result},
    {"update.check", update_result},
    {"update.install", update_result},
    {"variable.set", result_records::variable_set_result},
    {"vcam.source", result_records::vcam_source_result},
    {"vcam.start", vcam_switch_result},
    {"vcam.stop", vcam_switch_result},
    {"vcam.toggle", vcam_switch_result},
    {"vertical.pin", result_records::vertical_pin_result},
    {"vertical.remove_layout", result_records::vertical_remove_layout_result},
    {"web.reload", result_records::web_reload_result},
};

}  // namespace

json::Value toggle_result_schema(std::string_view state_key, std::string_view state_description) {
    return output_switch_result(state_key, state_description);
}

json::Value id_flag_result_schema(std::string_view id_key, std::string_view id_description,
                                  std::string_view flag_key) {
    json::Object fields;
    fields.emplace(std::string(id_key), described(id_description, uuid_schema()));
    fields.emplace(std::string(flag_key), boolean_schema());
    return object_schema(std::move(fields), {std::string(id_key), std::string(flag_key)});
}

std::optional<json::Value> result_schema_of(std::string_view method) {
    const auto* found = std::lower_bound(
        std::begin(result_rows), std::end(result_rows), method,
        [](const ResultRow& row, std::string_view name) { return row.method < name; });
    if (found == std::end(result_rows) || found->method != method) {
        return std::nullopt;
    }
    return found->make();
}

}  // namespace tandra::control
