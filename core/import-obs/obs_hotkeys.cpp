#include "import-obs/obs_hotkeys.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <utility>
#include <vector>

#include "import-obs/obs_json.h"

namespace tandra {
namespace {

struct NamedKey {
    std::string_view obs;
    std::string_view studio;
};
constexpr auto named_keys = std::to_array<NamedKey>({
    {"UP", "Up"},         {"DOWN", "Down"},       {"LEFT", "Left"},     {"RIGHT", "Right"},
    {"HOME", "Home"},     {"END", "End"},         {"PAGEUP", "PgUp"},   {"PAGEDOWN", "PgDown"},
    {"INSERT", "Insert"}, {"DELETE", "Del"},      {"TAB", "Tab"},       {"RETURN", "Return"},
    {"ENTER", "Enter"},   {"ESCAPE", "Esc"},      {"SPACE", "Space"},   {"BACKSPACE", "Backspace"},
    {"PRINT", "Print"},   {"PAUSE", "Pause"},     {"MINUS", "Minus"},   {"EQUAL", "Equal"},
    {"COMMA", "Comma"},   {"PERIOD", "Period"},   {"SLASH", "Slash"},
});

bool ascii_alnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// "F" and 1 to 24 as a standard integer parser reads it: digits, one leading "+" allowed.
std::optional<unsigned> function_key(std::string_view name) {
    if (!name.starts_with('F') || name.size() < 2) {
        return std::nullopt;
    }
    std::string_view digits = name.substr(1);
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
    }
    unsigned number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        number < 1 || number > 24) {
        return std::nullopt;
    }
    return number;
}

std::optional<std::string> studio_key_name(std::string_view obs) {
    if (obs.size() == 1) {
        return ascii_alnum(obs[0]) ? std::optional<std::string>(std::string(obs)) : std::nullopt;
    }
    for (const NamedKey& key : named_keys) {
        if (key.obs == obs) {
            return std::string(key.studio);
        }
    }
    if (const std::optional<unsigned> number = function_key(obs)) {
        return "F" + std::to_string(*number);
    }
    return std::nullopt;
}

bool known_key(std::string_view name) {
    if (name.size() == 1) {
        return ascii_alnum(name[0]);
    }
    if (std::ranges::any_of(named_keys, [&](const NamedKey& k) { return k.studio == name; })) {
        return true;
    }
    const std::optional<unsigned> number = function_key(name);
    return number && name == "F" + std::to_string(*number);
}

}  // namespace

bool is_valid_key_chord(std::string_view chord) {
    if (chord.empty()) {
        return false;
    }
    std::vector<std::string_view> parts;
    for (size_t at = 0;;) {
        const size_t plus = chord.find('+', at);
        parts.push_back(chord.substr(at, plus == std::string_view::npos ? plus : plus - at));
        if (plus == std::string_view::npos) {
            break;
        }
        at = plus + 1;
    }
    if (!known_key(parts.back())) {
        return false;
    }
    std::array<bool, 4> held{};
    constexpr std::array<std::string_view, 4> modifiers{"Ctrl", "Alt", "Shift", "Meta"};
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        const auto found = std::ranges::find(modifiers, parts[i]);
        if (found == modifiers.end()) {
            return false;
        }
        bool& seen = held[static_cast<size_t>(found - modifiers.begin())];
        if (seen) {
            return false;
        }
        seen = true;
    }
    return true;
}

std::optional<std::string> obs_key_chord(const json::Value& bindings) {
    const json::Array* list = bindings.if_array();
    if (list == nullptr || list->empty() || !list->front().is_object()) {
        return std::nullopt;
    }
    const json::Value& binding = list->front();
    const std::string* key = obs_json::text_member(binding, "key");
    constexpr std::string_view prefix = "OBS_KEY_";
    if (key == nullptr || !key->starts_with(prefix)) {
        return std::nullopt;
    }
    const std::optional<std::string> name = studio_key_name(std::string_view(*key).substr(prefix.size()));
    if (!name) {
        return std::nullopt;
    }
    std::string chord;
    for (const auto& [member, word] : {std::pair{"control", "Ctrl"}, std::pair{"alt", "Alt"},
                                       std::pair{"shift", "Shift"}, std::pair{"command", "Meta"}}) {
        if (obs_json::is_true(binding, member)) {
            chord += word;
            chord += '+';
        }
    }
    chord += *name;
    return is_valid_key_chord(chord) ? std::optional<std::string>(chord) : std::nullopt;
}

}  // namespace tandra
