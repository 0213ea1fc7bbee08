#pragma once
// The saved identifier of a captured window: title, class and executable joined by ":", with "#"
// written "#22" and then ":" written "#3A" inside each part, so only the two separators are bare.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tandra::capture {

struct WindowSpec {
    std::string title;
    std::string class_name;
    std::string exe;
    // Which text decides: 0 the class, 1 the title, 2 the executable.
    uint8_t match_mode = 0;
    bool is_game = false;  // saved by a game capture: a non-game program never stands in for it
    friend bool operator==(const WindowSpec&, const WindowSpec&) = default;
};

std::string encode_window_spec(std::string_view title, std::string_view class_name,
                               std::string_view exe);

// Nothing with fewer than three parts; a fourth part is ignored.
std::optional<WindowSpec> parse_saved_window_spec(std::string_view saved, uint8_t match_mode);

// The title part alone, decoded: what a missing window's entry shows.
std::string saved_window_title(std::string_view saved);

}  // namespace tandra::capture
