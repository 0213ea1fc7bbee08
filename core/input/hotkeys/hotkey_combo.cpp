#include "input/hotkeys/hotkey_combo.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tandra {
namespace {

struct Named {
    std::string_view name;
    uint32_t keysym;
};

// The key names a hotkey text may end in, exactly as written, with their X keysyms.
constexpr std::array<Named, 24> named_keys = {{{"Tab", 0xff09},       {"Space", 0x0020},
                                               {"Enter", 0xff0d},     {"Return", 0xff0d},
                                               {"Esc", 0xff1b},       {"Backspace", 0xff08},
                                               {"Insert", 0xff63},    {"Delete", 0xffff},
                                               {"Del", 0xffff},       {"Home", 0xff50},
                                               {"End", 0xff57},       {"PgUp", 0xff55},
                                               {"PgDown", 0xff56},    {"Left", 0xff51},
                                               {"Right", 0xff53},     {"Up", 0xff52},
                                               {"Down", 0xff54},      {"Print", 0xff61},
                                               {"Pause", 0xff13},     {"Minus", 0x002d},
                                               {"Equal", 0x003d},     {"Comma", 0x002c},
                                               {"Period", 0x002e},    {"Slash", 0x002f}}};

constexpr uint32_t keysym_f1 = 0xffbe;

std::optional<HotkeyModifier> modifier_named(std::string_view part) {
    if (part == "Ctrl") return HotkeyModifier::ctrl;
    if (part == "Alt") return HotkeyModifier::alt;
    if (part == "Shift") return HotkeyModifier::shift;
    if (part == "Meta") return HotkeyModifier::meta;
    return std::nullopt;
}

std::optional<uint32_t> key_named(std::string_view part) {
    if (part.size() == 1) {
        const char c = part[0];
        if (c >= 'a' && c <= 'z') return static_cast<uint32_t>(c);
        if (c >= 'A' && c <= 'Z') return static_cast<uint32_t>(c - 'A' + 'a');
        if (c >= '0' && c <= '9') return static_cast<uint32_t>(c);
        return std::nullopt;
    }
    for (const Named& named : named_keys) {
        if (named.name == part) return named.keysym;
    }
    // "F" and a decimal number from 1 to 24, leading zeros allowed.
    if (part.size() >= 2 && part[0] == 'F') {
        const std::string_view number = part.substr(1);
        unsigned value = 0;
        for (char c : number) {
            if (c < '0' || c > '9') return std::nullopt;
            value = std::min(value * 10 + static_cast<unsigned>(c - '0'), 100u);
        }
        if (value >= 1 && value <= 24) return keysym_f1 + value - 1;
    }
    return std::nullopt;
}

}  // namespace

bool Combo::has(HotkeyModifier modifier) const {
    return std::find(modifiers.begin(), modifiers.end(), modifier) != modifiers.end();
}

std::vector<std::string_view> split_combo_text(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t plus = text.find('+', start);
        parts.push_back(text.substr(start, plus == std::string_view::npos ? plus : plus - start));
        if (plus == std::string_view::npos) break;
        start = plus + 1;
    }
    return parts;
}

std::optional<Combo> parse_combo(std::string_view text) {
    const std::vector<std::string_view> parts = split_combo_text(text);
    Combo combo;
    combo.text = std::string(text);
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        const std::optional<HotkeyModifier> modifier = modifier_named(parts[i]);
        if (!modifier || combo.has(*modifier)) return std::nullopt;
        combo.modifiers.push_back(*modifier);
    }
    const std::optional<uint32_t> key = key_named(parts.back());
    if (!key) return std::nullopt;
    combo.key = *key;
    return combo;
}

}  // namespace tandra
