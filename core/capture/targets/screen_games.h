#pragma once
// The games game capture knows, as the self-checks and the game list read them: each desktop
// window whose program is taken for a game, with whether it shares its picture with the studio
// directly ("hooked"). On this desktop game capture reads the X server's pictures of the game's
// window, and no program is started through a capture layer, so none is hooked.

#include <span>
#include <string_view>

#include "capture/targets/target_records.h"
#include "json/value.h"

namespace tandra::capture {

// One {"exe", "game", "hooked", "title"} per window taken for a game ("game" says why), in the
// desktop's order; a non-empty filter keeps the windows whose executable or title holds it, in
// any ASCII case.
json::Array screen_game_entries(std::span<const WindowRecord> windows, std::string_view filter);

}  // namespace tandra::capture
