#pragma once
// The sound of a window or game capture: the application whose window it shows, or the one the
// user picked for its sound.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "audio/engine/input_plan.h"
#include "model/records/sources/source.h"

namespace tandra {

struct CapturedWindow {
    std::string title;
    std::string window_class;
    std::string executable;  // never blank
};

// The window a "tandra.window_capture" or "tandra.game_capture" shows, from its own "window"
// text or the imported one, or why it names none.
std::variant<CapturedWindow, std::string> window_capture_target(const Source& source);

// The game capture follows whatever game is running, so no fixed window names the application.
bool game_capture_is_automatic(const Source& source);

// `Application` or `CaptureProblem`. `recorded_executable` is what the game capture has learnt
// runs in this source, when it knows.
audio::InputKind source_sound_application(
    const Source& source, std::optional<std::string_view> recorded_executable = std::nullopt);

}  // namespace tandra
