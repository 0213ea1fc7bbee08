#pragma once
// An input overlay's layout: the elements drawn from its texture, each a rectangle of the texture
// at a place in the overlay showing one input (a key, a mouse button, a pad's stick ...), in
// drawing order, with the overlay's size. Read once from a layout file and shared read-only.

#include <cstdint>
#include <string>
#include <vector>

namespace tandra::input {

enum class ElementKind : uint8_t {
    Picture = 0,      // no input
    Key = 1,          // code: the overlay key code
    MouseButton = 2,  // detail: button 1 left, 2 right, 3 middle, 4 and 5 the side buttons
    PadButton = 3,    // detail: the pad button's bit number, 0 to 14
    MouseWheel = 4,
    PadStick = 5,    // detail: side (0 left, 1 right); radius: travel
    PadTrigger = 6,  // detail: fill direction (0 up .. 3 right, 4 none); code: side, and
                     // 0x100 when it shows as a plain button
    PadPlayer = 7,
    PadDirection = 8,
    MouseMove = 9,        // detail: 1 arrow, 0 dot; radius: the dot's travel
    WheelDirection = 10,  // detail: 1 wheel up, 0 wheel down
};

struct OverlayElement {
    std::string id;
    ElementKind kind = ElementKind::Picture;
    uint8_t detail = 0;
    uint16_t code = 0;
    float radius = 0;
    float x = 0, y = 0;                // top-left corner in the overlay
    float u = 0, v = 0, w = 0, h = 0;  // the texture rectangle
    int64_t z_level = 0;
    friend bool operator==(const OverlayElement&, const OverlayElement&) = default;
};

struct OverlayLayout {
    std::vector<OverlayElement> elements;
    int64_t version = 0;
    uint64_t skipped = 0;  // entries of the file left out
    uint32_t width = 1;    // at least 1
    uint32_t height = 1;   // at least 1
};

}  // namespace tandra::input
