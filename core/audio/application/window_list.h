#pragma once
// The top-level windows of the desktop, where platform code can tell them: a process-wide slot
// filled once at start. Without a provider the list is empty.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tandra::audio {

struct WindowRecord {
    std::string name;  // the window's title or class
    uint32_t pid = 0;
    // The two texts of the window's class (on X11 its WM_CLASS instance and class), empty
    // where the system gives none. A Steam game's windows carry its "steam_app_" class.
    std::string instance;
    std::string window_class;
};

using WindowListProvider = std::function<std::vector<WindowRecord>()>;

// Fills the slot; only the first call takes effect. Returns whether this call filled it.
bool set_window_list_provider(WindowListProvider provider);
std::vector<WindowRecord> list_windows();

// The records whose name has the same name key as `text`; none for an empty key.
std::vector<WindowRecord> windows_named(std::string_view text,
                                        const std::vector<WindowRecord>& windows);

}  // namespace tandra::audio
