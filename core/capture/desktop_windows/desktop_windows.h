#pragma once
// The desktop's windows as the sound side needs them: each window's name, the process that owns
// it and its class texts, so a Steam game chosen by its window class ("steam_app_" and its id) is
// heard through the processes behind its windows. On X11 they come from the window manager's
// client list; a Wayland desktop, or none, lists no windows.

#include <span>
#include <vector>

#include "audio/application/window_list.h"
#include "capture/targets/target_records.h"

namespace tandra {

// Named by title, else by class.
std::vector<audio::WindowRecord> sound_window_records(
    std::span<const capture::WindowRecord> windows);

// This session's windows, listed anew on each call.
std::vector<audio::WindowRecord> desktop_windows_for_sound();

// Hands the process-wide window list of the sound side this session's windows; only the first
// provider of a process counts. Whether this call installed it.
bool install_desktop_window_list();

}  // namespace tandra
