#pragma once
// One function per method of the catalog, each building its entry; the files are split by area
// so the table compiles in small units.

#include "control/catalog/method_entry.h"

namespace tandra::control::catalog_methods {

namespace kinds = param_kinds;

// The scene, vertical-canvas, transition and studio-mode methods.
MethodEntry scene_switch_method();
MethodEntry scene_next_method();
MethodEntry scene_previous_method();
MethodEntry scene_refresh_method();
MethodEntry vertical_pin_method();
MethodEntry vertical_remove_layout_method();
MethodEntry transition_set_method();
MethodEntry transition_wait_method();
MethodEntry scene_transition_override_method();
MethodEntry studio_mode_method();
MethodEntry scene_preview_method();
MethodEntry studio_take_method();

// The layer and effect methods.
MethodEntry layer_visibility_method();
MethodEntry layer_restart_method();
MethodEntry layer_freeze_on_air_method();
MethodEntry layer_copy_style_method();
MethodEntry layer_opacity_method();
MethodEntry layer_clip_method();
MethodEntry layer_glide_method();
MethodEntry filter_toggle_method();
MethodEntry filter_set_method();
MethodEntry layer_framing_method();
MethodEntry layer_nudge_method();

// The audio methods.
MethodEntry audio_mute_method();
MethodEntry audio_volume_method();
MethodEntry audio_monitor_method();
MethodEntry audio_monitor_when_method();
MethodEntry audio_monitor_bus_method();
MethodEntry audio_monitor_send_method();
MethodEntry audio_app_volume_method();
MethodEntry audio_track_method();

// The Quillet viewer-mix methods.
MethodEntry quillet_visibility_method();
MethodEntry quillet_viewer_start_method();
MethodEntry quillet_stem_method();
MethodEntry quillet_group_method();
MethodEntry quillet_slider_order_method();
MethodEntry quillet_transitions_method();
MethodEntry quillet_smart_defaults_method();
MethodEntry quillet_create_group_method();
MethodEntry quillet_update_group_method();
MethodEntry quillet_delete_group_method();
MethodEntry quillet_send_with_method();
MethodEntry quillet_sliders_method();

// The source methods.
MethodEntry source_copy_settings_method();
MethodEntry source_record_separately_method();
MethodEntry source_set_method();
MethodEntry source_trigger_method();
MethodEntry text_set_method();
MethodEntry web_reload_method();
MethodEntry source_freeze_method();
MethodEntry source_remove_from_all_scenes_method();
MethodEntry source_delete_everywhere_method();
MethodEntry source_merge_method();
MethodEntry mirror_show_method();
MethodEntry capture_targets_method();
MethodEntry capture_set_method();
MethodEntry media_control_method();
MethodEntry media_speed_method();
MethodEntry source_freeze_still_method();
MethodEntry ndi_senders_method();
MethodEntry source_ndi_send_method();

// The timer, clip wall and neon sign methods.
MethodEntry timer_start_method();
MethodEntry timer_pause_method();
MethodEntry timer_toggle_method();
MethodEntry timer_reset_method();
MethodEntry timer_add_method();
MethodEntry timer_remove_method();
MethodEntry timer_set_method();
MethodEntry clipwall_folder_method();
MethodEntry clipwall_drift_method();
MethodEntry clipwall_highlight_method();
MethodEntry clipwall_dim_others_method();
MethodEntry clipwall_swap_method();
MethodEntry clipwall_focus_method();
MethodEntry clipwall_pull_back_method();
MethodEntry clipwall_reshuffle_method();
MethodEntry clipwall_pick_tile_method();
MethodEntry clipwall_reset_method();
MethodEntry neon_ignite_method();
MethodEntry neon_power_down_method();
MethodEntry neon_burst_method();
MethodEntry neon_colors_method();

// The screenshot, recording, replay, virtual camera, NDI and stats methods.
MethodEntry output_screenshot_method();
MethodEntry record_start_method();
MethodEntry record_stop_method();
MethodEntry record_toggle_method();
MethodEntry record_pause_method();
MethodEntry replay_start_method();
MethodEntry replay_stop_method();
MethodEntry replay_toggle_method();
MethodEntry replay_save_method();
MethodEntry vcam_start_method();
MethodEntry vcam_stop_method();
MethodEntry vcam_toggle_method();
MethodEntry vcam_source_method();
MethodEntry ndi_start_method();
MethodEntry ndi_stop_method();
MethodEntry ndi_toggle_method();
MethodEntry stats_show_method();

// The streaming, destination, raid and caption methods.
MethodEntry stream_golive_method();
MethodEntry stream_stop_method();
MethodEntry destination_select_method();
MethodEntry destination_start_method();
MethodEntry destination_stop_method();
MethodEntry destination_reconnect_method();
MethodEntry destination_audio_method();
MethodEntry destination_health_method();
MethodEntry stream_viewers_method();
MethodEntry streaminfo_apply_method();
MethodEntry raid_targets_method();
MethodEntry raid_start_method();
MethodEntry raid_cancel_method();
MethodEntry captions_send_method();

// The chat, automation, avatar, dynamic-source and collection methods.
MethodEntry chat_send_method();
MethodEntry chat_mode_method();
MethodEntry chat_moderate_method();
MethodEntry chat_emotes_method();
MethodEntry chat_delete_method();
MethodEntry chat_clear_method();
MethodEntry automation_run_method();
MethodEntry automation_enable_method();
MethodEntry variable_set_method();
MethodEntry avatar_lipsync_method();
MethodEntry dynamic_set_variable_method();
MethodEntry collection_switch_method();

// The graphics card, network card, update and raw-transaction methods.
MethodEntry gpu_draw_on_method();
MethodEntry gpu_encode_on_method();
MethodEntry network_stream_on_method();
MethodEntry update_check_method();
MethodEntry update_install_method();
MethodEntry raw_transaction_method();

}  // namespace tandra::control::catalog_methods
