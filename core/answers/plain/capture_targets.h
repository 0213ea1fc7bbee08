#pragma once
// The capture vocabulary the front end and the core share: displays and windows as the front end
// lists them, where a display sits among the others, the entry of one window in a window list,
// and which kind of capture a shown source is.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/uuid.h"
#include "json/value.h"
#include "model/state/model_state.h"

namespace tandra {

struct DisplayInfo {
    std::string id;
    std::string name;
    int32_t x = 0;  // top-left corner in desktop coordinates
    int32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    bool primary = false;
    friend bool operator==(const DisplayInfo&, const DisplayInfo&) = default;
};

struct WindowInfo {
    std::string title;
    std::string window_class;
    std::string exe;
    uint64_t order = 0;  // position in the list, from 1, counting every element
    std::string path;
    std::optional<std::string> game;
    friend bool operator==(const WindowInfo&, const WindowInfo&) = default;
};

// One per array element (a value that is not an array: none). A member of the wrong type takes
// its default; a whole number beyond the field's range saturates, it is never cut to 32 bits.
std::vector<DisplayInfo> read_display_infos(const json::Value& value);
std::vector<WindowInfo> read_window_infos(const json::Value& value);

// "left", "top right", "middle" or the empty text, per display, in order.
std::vector<std::string> display_position_words(const std::vector<DisplayInfo>& displays);

// "title:class:exe", each with "#" written "#22" and then ":" written "#3A".
std::string saved_window_text(std::string_view title, std::string_view window_class,
                              std::string_view exe);

struct ListedWindow {
    std::string title;
    std::string window_class;
    std::string exe;
    uint64_t handle = 0;  // opaque
};

// {"class","exe","game","matched","path","title","window"}.
json::Value window_entry_json(const ListedWindow& window, std::string_view path,
                              std::optional<uint64_t> matched_handle,
                              const std::optional<std::string>& game_reason);

// "game", "window", "display" or "other", by source id; a later duplicate replaces the earlier.
std::unordered_map<std::string, std::string> capture_kind_of_source(
    const std::vector<Uuid>& shown, const ModelState& state);

}  // namespace tandra
