// Linux's key numbers (X key codes minus 8) reach the overlay key codes layouts use.

#include "input/linux_key_codes.h"

#include <gtest/gtest.h>

#include <map>

#include "input/key_codes.h"

namespace tandra::input {
namespace {

std::optional<uint16_t> overlay_key_of(uint16_t linux_key) {
    const auto legacy = legacy_key_from_linux(linux_key);
    return legacy ? key_from_legacy(*legacy) : std::nullopt;
}

TEST(LinuxKeyCodes, KeysOfEveryBlockReachTheirOverlayCode) {
    const struct {
        uint16_t linux_key;
        std::optional<uint16_t> overlay;
    } cases[] = {
        {1, 1},      // Escape
        {30, 48},    // A
        {44, 73},    // Z
        {57, 83},    // Space
        {69, 112},   // Num Lock, a plain scan code
        {119, 98},   // Pause, which keyboards send with E1 and shares Num Lock's scan code
        {96, 129},   // keypad Enter: Enter's scan code after E0
        {97, 147},   // right Ctrl
        {100, 149},  // right Alt
        {99, 96},    // Print Screen
        {103, 107},  // Up, after E0 in the long form
        {111, 102},  // Delete
        {125, 150},  // left Meta
        {115, 170},  // Volume Up
        {183, 14},   // F13
        {186, 17},   // F16
        {194, 25},   // F24
        {217, 178},  // Search
        {0, std::nullopt},
        {86, std::nullopt},  // the key beside left Shift on 102-key boards: no overlay key
        {240, std::nullopt},
        {0xFFFF, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(overlay_key_of(c.linux_key), c.overlay) << "Linux key " << c.linux_key;
    }
}

TEST(LinuxKeyCodes, NoTwoKeysShareAnOverlayCode) {
    std::map<uint16_t, uint16_t> first_of;  // overlay code -> Linux key
    for (uint32_t linux_key = 0; linux_key <= 0x2FF; ++linux_key) {
        if (const auto overlay = overlay_key_of(static_cast<uint16_t>(linux_key))) {
            const auto [at, fresh] = first_of.emplace(*overlay, linux_key);
            EXPECT_TRUE(fresh) << "Linux keys " << at->second << " and " << linux_key
                               << " both give overlay key " << *overlay;
        }
    }
}

}  // namespace
}  // namespace tandra::input
