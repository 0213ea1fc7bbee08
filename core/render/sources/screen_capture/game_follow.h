#pragma once
// A game capture that follows the game in front: it captures the window of the last game that
// came to the front, through the window capture, and moves to another game's window when that
// one comes to the front. While a window that is not a game is in front (a browser, the
// studio, a chat), it stays on the last game. The window in front comes from the foreground
// watch, so looking costs one copy of its slot.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "capture/targets/target_records.h"
#include "render/sources/capture_specs/capture_specs.h"
#include "render/sources/screen_capture/screen_capture.h"

namespace tandra::render {

inline constexpr std::string_view waiting_for_game_text =
    "Waiting for a game: start one, or bring it to the front";

// What the follower asks of the desktop: the window in front, and whether a window is a game.
struct GameFollowDesktop {
    std::function<std::optional<capture::WindowRecord>()> front;
    std::function<bool(const capture::WindowRecord&)> is_game;
};

// A game's window as a capture target: found again by its title, class and program.
CaptureWindow game_window_target(const capture::WindowRecord& window);

// Follows the front game, starting on the capture's saved window when it names one (the game
// followed before). `open_window` opens the capture of one window's settings. Before any game was seen its
// grab answers not found, "Waiting for a game: start one, or bring it to the front".
std::unique_ptr<ScreenGrabber> follow_front_game(CaptureSpec spec, GameFollowDesktop desktop,
                                                 GrabberOpener open_window);

// Whether a window is a game as this desktop's follower judges it: by where its program was
// installed from, or by being the program of `known` (a game the capture has taken before).
bool is_front_game(const capture::WindowRecord& window, const std::optional<CaptureWindow>& known);

// The desktop of the process's foreground watch, judging by `known`.
GameFollowDesktop foreground_game_desktop(std::optional<CaptureWindow> known);

// The game in front now, if the window in front is one: what a following capture with no game
// yet opens on.
std::optional<CaptureWindow> front_game_window();

// The game a source's capture is on. For a game capture that follows the front: the game in
// front now when it is another program's than the one recorded (it is recorded then), else the
// one recorded, so that a window that is no game coming to the front changes nothing.
std::optional<CaptureWindow> followed_or_front_game(const Source& source);

}  // namespace tandra::render
