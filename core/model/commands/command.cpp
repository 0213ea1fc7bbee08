#include "model/commands/command.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

namespace tandra {

namespace {

// Kept as words so the lists read like the catalogue and hold while commands are being added.
constexpr std::array<std::string_view, 14> internal_commands = {
    "restore_audio_group", "restore_deleted", "set_name_raw",      "replace_aliases",
    "restore_canvas",      "restore_item",    "set_item_raw",      "set_source_raw",
    "set_next_item_id",    "set_replaced_names", "set_layout_raw", "remove_canvas",
    "restore_canvas_node", "clear_program"};

constexpr std::array<std::string_view, 1> ui_only_commands = {"set_obs_replay_off"};

constexpr std::array<std::string_view, 7> live_commands = {
    "switch_source", "replay_filter", "rewind_filter", "timer",
    "clip_wall",     "neon_sign",     "neon_burst"};

bool listed(std::span<const std::string_view> list, std::string_view name) {
    return std::ranges::find(list, name) != list.end();
}

}  // namespace

std::string_view command_name(const Command& command) {
    constexpr auto& description = json::description_of<Command>;
    std::string_view word;
    [&]<size_t... I>(std::index_sequence<I...>) {
        ((command.index() == I ? (word = std::get<I>(description.variants).word, 0) : 0), ...);
    }(std::make_index_sequence<std::variant_size_v<json::VariantOf<Command>>>{});
    return word;
}

bool is_internal_command(const Command& command) {
    return listed(internal_commands, command_name(command));
}

bool is_ui_only_command(const Command& command) {
    return listed(ui_only_commands, command_name(command));
}

bool is_live_command(const Command& command) {
    return listed(live_commands, command_name(command));
}

}  // namespace tandra
