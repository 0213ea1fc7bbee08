#include "model/commands/command_tags.h"

#include <algorithm>

namespace tandra {

namespace {

constexpr std::array<std::string_view, command_tag_count + 1> tags = {
    "create_source", "create_scene", "duplicate_scene", "delete_node", "remove_source_everywhere",
    "merge_sources", "release_sources", "rename", "create_split_row", "clear_alias",
    "set_property", "type_text", "finish_typing", "switch_source", "replay_filter",
    "rewind_filter", "timer", "clip_wall", "neon_sign", "neon_burst", "set_neon_palettes",
    "add_item", "add_to_scenes", "remove_item", "reorder_item", "set_transform", "set_crop",
    "replace_item_source", "set_item_look", "set_item_visible", "restart_item", "set_item_locked",
    "set_item_blend", "set_item_opacity", "set_item_label", "set_item_keep_aspect",
    "set_item_freeze_on_air", "set_item_clip", "set_item_transition", "unlock_placement",
    "lock_full_canvas", "set_canvas_resolution", "set_canvas_fps", "set_program",
    "set_program_with", "set_preview", "set_transition", "set_scene_transition",
    "set_pair_transition", "set_move_item", "set_saved_transitions", "set_audio",
    "set_transition_audio", "set_obs_replay_off", "set_vcam_scene", "move_scene", "add_canvas",
    "set_canvas_presence", "set_canvas_program", "create_layout", "remove_layout", "unlink_item",
    "set_layout_frame", "create_scene_divider", "set_divider_name", "set_source_no_audio",
    "add_audio", "set_capture_sound", "set_audio_presence", "set_scene_no_audio", "create_rule",
    "update_rule", "delete_rule", "set_rule_enabled", "create_detector", "update_detector",
    "delete_detector", "move_to_placement", "save_framing", "update_framing", "delete_framing",
    "move_to_framing", "nudge_item", "add_filter", "remove_filter", "move_filter",
    "set_filter_enabled", "rename_filter", "fade_filter_property", "set_filter_property",
    "create_audio_group", "update_audio_group", "delete_audio_group", "restore_audio_group",
    "add_library_item", "remove_library_item", "duplicate_dynamic", "restore_deleted",
    "set_name_raw", "replace_aliases", "restore_canvas", "restore_item", "set_item_raw",
    "set_source_raw", "set_filters_raw", "set_next_item_id", "set_replaced_names",
    "set_layout_raw", "remove_canvas", "restore_canvas_node",
    // Internal, after the protocol's own: the undo of a first program switch on a canvas, which
    // takes the canvas's program entry away again. Only undo and redo apply it.
    "clear_program",
};

}  // namespace

std::span<const std::string_view> command_tags() {
    return std::span<const std::string_view>(tags).first(command_tag_count);
}

std::optional<size_t> command_tag_index(std::string_view word) {
    auto found = std::find(tags.begin(), tags.end(), word);
    if (found == tags.end()) {
        return std::nullopt;
    }
    return static_cast<size_t>(found - tags.begin());
}

}  // namespace tandra
