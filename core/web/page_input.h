#pragma once
// One input event for a web page, as the interactive view sends it: pointer moves, buttons and
// the wheel, keys and typed characters, text entered at once, focus. Every event carries the
// pointer position and the modifier bits; the other members belong to the kinds that use them.

#include <cstdint>
#include <string>

namespace tandra::web {

enum class PageInputKind : uint8_t {
    move,
    leave,
    down,
    up,
    wheel,
    key_down,
    key_up,
    character,
    text,
    focus,
};

enum class PointerButton : uint8_t { left, middle, right };

struct PageInput {
    PageInputKind kind = PageInputKind::move;
    int32_t x = 0;  // page pixels
    int32_t y = 0;
    uint32_t mods = 0;                           // the browser engine's event-flag bits
    PointerButton button = PointerButton::left;  // down, up
    uint8_t clicks = 1;                          // down, up: 1 to 3
    int32_t dx = 0;                              // wheel
    int32_t dy = 0;
    uint16_t code = 0;  // key_down, key_up, character: the Windows virtual-key code
    uint32_t native = 0;
    uint16_t ch = 0;
    uint16_t unmodified = 0;
    std::string text;  // text
    bool on = false;   // focus: gained
    friend bool operator==(const PageInput&, const PageInput&) = default;
};

}  // namespace tandra::web
