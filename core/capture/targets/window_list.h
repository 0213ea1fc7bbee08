#pragma once
// The window and game pickers' list: one entry per open window (games first), the window the
// capture uses marked current, a game capture's "whichever game is in front" entry, and an entry
// for a saved window that is not open now.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "capture/targets/display_list.h"
#include "capture/targets/target_records.h"
#include "json/value.h"

namespace tandra::capture {

// What the list needs to know of the capture, read from its settings by the caller.
struct WindowListAsk {
    bool game_capture = false;
    bool follows_front = false;           // a game capture that takes whichever game is in front
    std::optional<std::string> saved_id;  // the saved window identifier; none when not saved
    uint8_t match_mode = 0;
    std::optional<std::vector<std::string>> known_games;  // stems; none without a list
};

// The match mode: the capture's own "priority" when it has one (1 and 2 as they are, any other
// 0); else the imported "priority" when it is a whole number; else 2 for a capture that takes
// games (by its imported kind when it has one, else by its own type) and 0 otherwise.
uint8_t window_match_mode(std::optional<int64_t> priority,
                          const std::optional<json::Value>& imported_priority,
                          const std::optional<std::string>& imported_kind, bool game_capture);

// Whether a game capture follows the game in front: not when it names a window, nor when its
// capture mode (its own, else the imported one) is "window"; yes when no mode is found.
bool follows_front_game(bool game_capture, const std::optional<std::string>& window,
                        const std::optional<std::string>& capture_mode,
                        const std::optional<std::string>& imported_capture_mode);

// The executable a saved identifier names when it stands for a launched Vulkan capture (class
// "vkcapture"); none otherwise.
std::optional<std::string> launched_capture_executable(const std::optional<std::string>& saved);

TargetList window_targets(std::span<const WindowRecord> windows, const WindowListAsk& ask);

}  // namespace tandra::capture
