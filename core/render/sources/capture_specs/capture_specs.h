#pragma once
// Capture sources' settings as the capture code needs them. Each key is the studio's own
// property first (only of the kind the key takes), then the settings kept from an imported
// collection (the JSON object of the opaque "obs_settings", with "obs_id" naming the imported
// source kind), then a default. A game capture may follow whatever game is in front instead of
// one chosen window; the game it is on now is kept in a process-wide table.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "capture/targets/window_spec.h"
#include "model/records/sources/source.h"

namespace tandra::render {

// A chosen window, and whether it was read from a game capture.
struct CaptureWindow {
    capture::WindowSpec spec;  // match_mode is the window's priority, 0 to 2
    bool game = false;
    friend bool operator==(const CaptureWindow&, const CaptureWindow&) = default;
};

// A display as the display list gives it.
struct CaptureDisplay {
    std::string id;
    bool primary = false;
};

struct CaptureSpec {
    std::variant<CaptureWindow, std::string> target;  // a window, or a display's id
    std::optional<std::string> capture_key;  // source id + "#" + "pick"; none when following
    uint32_t fps = 60;                       // 1 to 240
    bool cursor = true;
    bool client_area = true;
    bool share_windows = false;
    // A game capture that follows whichever game is in front, starting on `target`'s window.
    bool follow_front_game = false;
    friend bool operator==(const CaptureSpec&, const CaptureSpec&) = default;
};

std::optional<CaptureWindow> read_window_spec(const Source& source);

// A game capture without a chosen "window" whose capture mode is not exactly "window".
bool is_auto_game_capture(const Source& source);

// "Waiting for a game: start one, or bring it to the front", "No window chosen" or
// "No display to capture" when there is nothing to capture.
std::expected<CaptureSpec, std::string> read_capture_spec(
    const Source& source, uint32_t fps, const std::optional<CaptureWindow>& followed_game,
    std::span<const CaptureDisplay> displays);

// The window whose program's sound the audio engine takes, or why there is none.
std::expected<CaptureWindow, std::string> audio_window_spec(const Source& source);

// Records (or with nothing, clears) the game window a following game capture is on.
void set_followed_game(const Uuid& source, const std::optional<CaptureWindow>& game);
std::optional<CaptureWindow> followed_game_lookup(const Uuid& source);

}  // namespace tandra::render
