#pragma once
// The builders of the methods' result schemas, one per record, and the pieces they share; the
// files are split by area so the schemas compile in small units.

#include <string_view>

#include "control/schema/event_schemas.h"
#include "control/schema/record_schemas.h"
#include "control/schema/schema_builders.h"
#include "control/schema/state_schema.h"
#include "json/value.h"

namespace tandra::control::result_records {

// The schema with its description set (replacing one it had).
json::Value described(std::string_view description, json::Value schema);
// A setting's value: a number, a switch, a text or a list of texts.
json::Value setting_value_schema();
// A number from 0 to 100.
json::Value percent_schema();
// "MediaStatus": a media source's playback, all eleven members required.
json::Value media_status_schema();
// "PlatformResult": one platform's answer, open to members of its own.
json::Value platform_result_schema();

json::Value scene_switch_result();
json::Value scene_next_result();
json::Value scene_previous_result();
json::Value scene_preview_result();
json::Value studio_take_result();
json::Value studio_mode_result();
json::Value scene_refresh_result();
json::Value vertical_pin_result();
json::Value vertical_remove_layout_result();
json::Value transition_set_result();
json::Value transition_wait_result();
json::Value scene_transition_override_result();

json::Value layer_visibility_result();
json::Value layer_restart_result();
json::Value layer_clip_result();
json::Value layer_freeze_on_air_result();
json::Value filter_toggle_result();
json::Value layer_opacity_result();
json::Value layer_nudge_result();
json::Value layer_glide_result();
json::Value layer_framing_result();
json::Value layer_copy_style_result();
json::Value filter_set_result();

json::Value audio_mute_result();
json::Value audio_volume_result();
json::Value audio_track_result();
json::Value audio_monitor_result();
json::Value audio_monitor_when_result();
json::Value audio_monitor_bus_result();
json::Value audio_monitor_send_result();
json::Value audio_app_volume_result();
json::Value quillet_visibility_result();
json::Value quillet_viewer_start_result();
json::Value quillet_stem_result();
json::Value quillet_group_result();
json::Value quillet_slider_order_result();
json::Value quillet_transitions_result();
json::Value quillet_smart_defaults_result();
json::Value quillet_create_group_result();
json::Value quillet_update_group_result();
json::Value quillet_delete_group_result();
json::Value quillet_send_with_result();
json::Value quillet_sliders_result();

json::Value source_set_result();
json::Value source_trigger_result();
json::Value source_copy_settings_result();
json::Value source_record_separately_result();
json::Value text_set_result();
json::Value web_reload_result();
json::Value source_freeze_result();
json::Value source_freeze_still_result();
json::Value source_remove_from_all_scenes_result();
json::Value source_delete_everywhere_result();
json::Value source_merge_result();
json::Value mirror_show_result();
json::Value capture_targets_result();
json::Value capture_target_schema();
json::Value capture_set_result();
json::Value media_control_result();
json::Value media_speed_result();
json::Value ndi_senders_result();
json::Value source_ndi_send_result();

json::Value timer_start_result();
json::Value clipwall_folder_result();
json::Value clipwall_pick_tile_result();
json::Value neon_ignite_result();
json::Value neon_burst_result();
json::Value neon_colors_result();

json::Value record_start_result();
json::Value record_pause_result();
json::Value replay_save_result();
json::Value vcam_source_result();
json::Value output_screenshot_result();

json::Value stream_golive_result();
json::Value stream_stop_result();
json::Value destination_select_result();
json::Value destination_start_result();
json::Value destination_stop_result();
json::Value destination_reconnect_result();
json::Value destination_audio_result();
json::Value raid_targets_result();
json::Value captions_send_result();
json::Value streaminfo_apply_result();

json::Value chat_send_result();
json::Value chat_mode_result();
json::Value chat_moderate_result();
json::Value chat_delete_result();
json::Value chat_clear_result();
json::Value automation_enable_result();
json::Value automation_run_result();
json::Value variable_set_result();
json::Value dynamic_set_variable_result();
json::Value avatar_lipsync_result();
json::Value collection_switch_result();
json::Value gpu_draw_on_result();
json::Value gpu_encode_on_result();
json::Value network_stream_on_result();
json::Value raw_transaction_result();

}  // namespace tandra::control::result_records
