#pragma once
// A key combination of a rule's hotkey text: modifier names and a key joined by "+", as in
// "Ctrl+Shift+F5" or "Alt+2". Keys are numbered by their X keysym (a letter by its small form),
// so a combination reads the same on any keyboard layout that has the key.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandra {

enum class HotkeyModifier : uint8_t { ctrl = 0, alt = 1, shift = 2, meta = 3 };
inline constexpr uint8_t hotkey_modifier_count = 4;

struct Combo {
    std::string text;                      // the hotkey text it was read from
    std::vector<HotkeyModifier> modifiers;  // each at most once, in the text's order
    uint32_t key = 0;                      // the key's keysym

    bool has(HotkeyModifier modifier) const;
    friend bool operator==(const Combo&, const Combo&) = default;
};

// The pieces of `text` between its "+" signs, in order, as views into it; empty pieces are kept
// ("Ctrl+" gives "Ctrl" and "", a lone "+" two empty pieces, "" one).
std::vector<std::string_view> split_combo_text(std::string_view text);

// The combination `text` names, or nothing when it names none: an empty part, an unknown
// modifier or key, a repeated modifier, or no key last.
std::optional<Combo> parse_combo(std::string_view text);

}  // namespace tandra
