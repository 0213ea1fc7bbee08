#pragma once
// What a loaded layout asks of the input hub (the keys its key elements show, and whether it
// shows the mouse or game pads), the summary the settings show of a layout file, and the choice
// of reader for a layout file's text.

#include <cstdint>
#include <expected>
#include <set>
#include <string>
#include <string_view>

#include "input/overlay_layout.h"
#include "json/value.h"

namespace tandra::input {

struct InputInterest {
    std::set<uint16_t> keys;  // overlay key codes
    bool mouse = false;
    bool pads = false;
    bool empty() const { return keys.empty() && !mouse && !pads; }
    friend bool operator==(const InputInterest&, const InputInterest&) = default;
};

InputInterest layout_input_interest(const OverlayLayout& layout);

// {"elements", "gamepad", "height", "keys", "mouse", "skipped", "width"}.
json::Value layout_summary_json(const OverlayLayout& layout);

// A text that begins with "{" after white space is the JSON form; any other (an empty one, one
// that opens with a byte-order mark) is the key-value form.
std::expected<OverlayLayout, std::string> parse_overlay_layout(std::string_view text);

}  // namespace tandra::input
