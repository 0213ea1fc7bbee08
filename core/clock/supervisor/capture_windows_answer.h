#pragma once
// The window capture's list of open windows with the one its saved target picks.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "json/value.h"

namespace tandra {

struct OpenWindow {
    std::string title;
    std::string window_class;
    std::string exe;
    std::string window;  // the window choice text
    std::string game;    // what kind of game it is, or ""
    std::string path;
};

// One {"class","exe","game","matched","path","title","window"} per window in list order; the
// window the saved target scores best (0 is exact) is the matched one. Without a saved target
// nothing is matched.
json::Value capture_windows_answer(
    std::span<const OpenWindow> windows, const std::optional<std::string>& saved_target,
    const std::function<uint32_t(const OpenWindow&, const std::string& target)>& score);

// {"error": text or null, "transitions": [...]}: the running transitions as their writer gave
// them, copied under the renderer's lock and built after it is released.
json::Value running_transitions_reply(std::vector<json::Value> transitions,
                                      std::optional<std::string> error);

}  // namespace tandra
