#include "input/linux_key_codes.h"

#include <array>
#include <utility>

#include "input/key_codes.h"

namespace tandra::input {
namespace {

// The main block's keys, Escape (1) to F12 (88), carry their set-1 scan code as their Linux
// number; beyond it the numbers follow no scan code and are listed: (Linux number, scan code,
// sent after E0).
struct ScanOfKey {
    uint16_t linux_key;
    uint16_t scan;
    bool extended;
};

constexpr std::array<ScanOfKey, 50> later_keys{{
    {89, 0x73, false},   // Ro
    {92, 0x79, false},   // Henkan
    {93, 0x70, false},   // Katakana / Hiragana
    {94, 0x7B, false},   // Muhenkan
    {96, 0x1C, true},    // keypad Enter
    {97, 0x1D, true},    // right Ctrl
    {98, 0x35, true},    // keypad slash
    {99, 0x37, true},    // Print Screen
    {100, 0x38, true},   // right Alt
    {102, 0x47, true},   // Home
    {103, 0x48, true},   // Up
    {104, 0x49, true},   // Page Up
    {105, 0x4B, true},   // Left
    {106, 0x4D, true},   // Right
    {107, 0x4F, true},   // End
    {108, 0x50, true},   // Down
    {109, 0x51, true},   // Page Down
    {110, 0x52, true},   // Insert
    {111, 0x53, true},   // Delete
    {113, 0x20, true},   // Mute
    {114, 0x2E, true},   // Volume Down
    {115, 0x30, true},   // Volume Up
    {116, 0x5E, true},   // Power
    {117, 0x0D, true},   // keypad equals
    {121, 0x7E, false},  // keypad comma
    {124, 0x7D, false},  // Yen
    {125, 0x5B, true},   // left Meta
    {126, 0x5C, true},   // right Meta
    {127, 0x5D, true},   // Menu
    {128, 0x68, true},   // Stop (browser)
    {140, 0x21, true},   // Calculator
    {142, 0x5F, true},   // Sleep
    {155, 0x6C, true},   // Mail
    {156, 0x66, true},   // Favourites
    {158, 0x6A, true},   // Back (browser)
    {159, 0x69, true},   // Forward (browser)
    {163, 0x19, true},   // Next track
    {164, 0x22, true},   // Play / Pause
    {165, 0x10, true},   // Previous track
    {166, 0x24, true},   // Stop (media)
    {172, 0x32, true},   // Home page
    {173, 0x67, true},   // Refresh
    {183, 0x5B, false},  // F13
    {184, 0x5C, false},  // F14
    {185, 0x5D, false},  // F15
    {186, 0x63, false},  // F16
    {187, 0x64, false},  // F17
    {188, 0x65, false},  // F18
    {217, 0x65, true},   // Search
    {226, 0x6D, true},   // Media select
}};

constexpr uint16_t linux_pause = 119;
constexpr uint16_t pause_legacy = 0x0E45;  // sent with the E1 prefix, kept apart from Num Lock
constexpr uint16_t linux_f19 = 189, linux_f24 = 194;

}  // namespace

std::optional<uint16_t> legacy_key_from_linux(uint16_t linux_key) {
    if (linux_key >= 1 && linux_key <= 88) {
        return linux_key;
    }
    if (linux_key == linux_pause) {
        return pause_legacy;
    }
    if (linux_key >= linux_f19 && linux_key <= linux_f24) {  // F19 to F24 follow F18 (0x65)
        return static_cast<uint16_t>(0x66 + (linux_key - linux_f19));
    }
    for (const ScanOfKey& key : later_keys) {
        if (key.linux_key == linux_key) {
            return legacy_key_from_scan(key.scan, key.extended);
        }
    }
    return std::nullopt;
}

}  // namespace tandra::input
