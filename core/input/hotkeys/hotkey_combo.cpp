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

// The key names a hotkey text may end in, with their X keysyms.
constexpr std::array<Named, 14> named_keys = {{{"Up", 0xff52},
                                               {"Down", 0xff54},
                                               {"Left", 0xff51},
                                               {"Right", 0xff53},
                                               {"Tab", 0xff09},
                                               {"Esc", 0xff1b},
                                               {"Del", 0xffff},
                                               {"End", 0xff57},
                                               {"Home", 0xff50},
                                               {"PgUp", 0xff55},
                                               {"PgDn", 0xff56},
                                               {"Space", 0x0020},
                                               {"Enter", 0xff0d},
                                               {"Ins", 0xff63}}};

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
    // F1 to F24.
    if (part.size() >= 2 && part.size() <= 3 && part[0] == 'F' && part[1] >= '1' &&
        part[1] <= '9') {
        unsigned number = static_cast<unsigned>(part[1] - '0');
        if (part.size() == 3) {
            if (part[2] < '0' || part[2] > '9') return std::nullopt;
            number = number * 10 + static_cast<unsigned>(part[2] - '0');
        }
        if (number >= 1 && number <= 24) return keysym_f1 + number - 1;
    }
    return std::nullopt;
}

}  // namespace

bool Combo::has(HotkeyModifier modifier) const {
    return std::find(modifiers.begin(), modifiers.end(), modifier) != modifiers.end();
}

std::optional<Combo> parse_combo(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t plus = text.find('+', start);
        parts.push_back(text.substr(start, plus == std::string_view::npos ? plus : plus - start));
        if (plus == std::string_view::npos) break;
        start = plus + 1;
    }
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
