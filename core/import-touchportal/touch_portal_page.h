#pragma once
// An exported Touch Portal page read into its buttons: the page's outer shape is checked here,
// the action objects stay JSON values for the conversion to read through the accessors below.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"

namespace tandra::touchportal {

struct TouchPortalButton {
    std::string name;
    std::vector<json::Value> actions;         // "A": run when the button is pressed
    std::vector<json::Value> slider_actions;  // "C": a slider's actions
    std::vector<json::Value> events;          // "E": the looks that follow a state
    uint32_t row = 0;                         // from 0, in "BUTTONS"
    uint32_t column = 0;                      // from 0, within the row
};

struct TouchPortalPage {
    std::string title;
    std::vector<TouchPortalButton> buttons;  // row by row, left to right
};

// Leading byte-order marks are skipped. Fails with "this isn't a Touch Portal page: " and the
// parser's message, or "this isn't a Touch Portal page (it has no buttons)".
std::expected<TouchPortalPage, std::string> read_touch_portal_page(std::string_view text);

// The member when the action is an object and the member a string; else empty.
std::string action_text(const json::Value& action, std::string_view member);

// "kIEn" false: the action is switched off in Touch Portal.
bool action_switched_off(const json::Value& action);

// In the action's "kVals", the "VAL" of the first element whose "ID" ends with "." + `name`.
const json::Value* plugin_value(const json::Value& action, std::string_view name);
// plugin_value when it is a string; else empty.
std::string plugin_text(const json::Value& action, std::string_view name);

}  // namespace tandra::touchportal
