#pragma once
// The few node settings other parts of the core need as plain values: how LED lettering is drawn
// and whether and how a node is sent over NDI. Each is read from the node's property bag by the
// kind rules of the bag's look-ups (a number is an int or a finite float, a text an enum or a
// text), so a property of the wrong kind reads as absent and its default applies.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/records/values/property_bag.h"
#include "model/records/values/rgba.h"

namespace tandra {

enum class LedLettering : uint8_t { smooth, sign_5x7, sign_7x9 };

struct LedSettings {
    std::optional<double> spacing;  // set only for a number above 0
    double dot = 0.72;              // 0.2..1.0
    double ghost = 0.06;            // 0..1
    double glow = 0.45;             // 0..1
    double glow_size = 2.5;         // 0.5..8
    std::optional<Rgba> color;
    LedLettering lettering = LedLettering::smooth;

    friend bool operator==(const LedSettings&, const LedSettings&) = default;
};

// None unless the switch "led" is on.
std::optional<LedSettings> led_settings(const PropertyBag& props);

enum class NdiSendMode : uint8_t { off, video_and_audio, video_only, audio_only };

// A scene is never sent; other nodes by their "ndi_send" text, exactly as spelled.
NdiSendMode ndi_send_enabled(std::string_view type_id, const PropertyBag& props);

// "audio_channels" as stored when it holds more than white space, else "1-2".
std::string ndi_audio_channels(const PropertyBag& props);

// "lowest" or "audio_only" when "bandwidth" is exactly one of them, else "highest".
std::string_view ndi_bandwidth(const PropertyBag& props);

// "ndi_send_name" trimmed when anything is left, else "<prefix> - <node name>".
std::string ndi_sender_name(const PropertyBag& props, std::string_view prefix,
                            std::string_view node_name);

// Whether the sender carries the on-air sound: "ndi_send_sound" is exactly "on_air".
bool ndi_sends_on_air_sound(const PropertyBag& props);

}  // namespace tandra
