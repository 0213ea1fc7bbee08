#include "model/rules/rule_hotkey.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

namespace tandra {
namespace {

constexpr std::array<std::string_view, 4> modifiers = {"Ctrl", "Alt", "Shift", "Meta"};

constexpr std::array<std::string_view, 24> named_keys = {
    "Tab",       "Esc",   "Del",   "Delete", "End",   "Home",  "Up",     "Down",
    "Left",      "Right", "PgUp",  "PgDown", "Space", "Enter", "Return", "Insert",
    "Backspace", "Print", "Pause", "Minus",  "Equal", "Comma", "Period", "Slash"};

std::optional<size_t> modifier_index(std::string_view part) {
    const auto found = std::ranges::find(modifiers, part);
    if (found == modifiers.end()) {
        return std::nullopt;
    }
    return static_cast<size_t>(found - modifiers.begin());
}

bool is_ascii_alnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// "F" and a decimal number from 1 to 24; leading zeros and a "+" sign are accepted.
bool is_function_key(std::string_view part) {
    if (part.size() < 2 || part.front() != 'F') {
        return false;
    }
    std::string_view number = part.substr(1);
    if (number.front() == '+') {
        number.remove_prefix(1);
    }
    if (number.empty() ||
        !std::ranges::all_of(number, [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    number.remove_prefix(std::min(number.find_first_not_of('0'), number.size()));
    if (number.size() > 2) {
        return false;
    }
    int value = 0;
    for (char c : number) {
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 24;
}

bool is_key_name(std::string_view part) {
    if (part.size() == 1) {
        return is_ascii_alnum(part.front());
    }
    return std::ranges::find(named_keys, part) != named_keys.end() || is_function_key(part);
}

}  // namespace

bool is_watchable_hotkey(std::string_view text) {
    std::array<bool, modifiers.size()> seen{};
    for (;;) {
        const size_t plus = text.find('+');
        if (plus == std::string_view::npos) {
            return !modifier_index(text) && is_key_name(text);
        }
        const std::optional<size_t> modifier = modifier_index(text.substr(0, plus));
        if (!modifier || seen[*modifier]) {
            return false;
        }
        seen[*modifier] = true;
        text.remove_prefix(plus + 1);
    }
}

}  // namespace tandra
