#pragma once
// What an input overlay source ("tandra.input_overlay") reads from its settings: the game pad it
// shows, how the mouse moves it, its layout file ("config") and its picture of parts
// ("texture"), and the key under which the input hub knows the source.

#include <cstdint>
#include <optional>
#include <string>

#include "base/uuid.h"
#include "model/records/values/property_bag.h"

namespace tandra::render {

struct InputOverlaySettings {
    std::string gamepad;           // "gamepad" when it is text, else empty
    float mouse_sensitivity = 50;  // "mouse_sensitivity": below 1, missing or NaN give 50
    float mouse_dead_zone = 0;     // "mouse_deadzone": negative, missing or NaN give 0
    friend bool operator==(const InputOverlaySettings&, const InputOverlaySettings&) = default;
};

InputOverlaySettings input_overlay_settings(const PropertyBag& props);

// "config" and "texture" when each is a text or path that is not empty or blank, as written.
std::optional<std::string> input_overlay_config(const PropertyBag& props);
std::optional<std::string> input_overlay_texture(const PropertyBag& props);

// The hash of the id's 16 bytes.
uint64_t overlay_source_key(const Uuid& source);

}  // namespace tandra::render
