#include "model/sources/node_settings.h"

#include <algorithm>

#include "base/unicode.h"

namespace tandra {
namespace {

// Lower bound first, then upper, so a range can never be left whatever the value.
double clamped(double value, double low, double high) {
    return std::min(std::max(value, low), high);
}

double clamped_number(const PropertyBag& props, std::string_view name, double fallback, double low,
                      double high) {
    return clamped(number_property(props, name).value_or(fallback), low, high);
}

LedLettering lettering_named(std::optional<std::string_view> text) {
    if (text == "sign5x7") {
        return LedLettering::sign_5x7;
    }
    if (text == "sign7x9") {
        return LedLettering::sign_7x9;
    }
    return LedLettering::smooth;
}

}  // namespace

std::optional<LedSettings> led_settings(const PropertyBag& props) {
    if (switch_property(props, "led") != true) {
        return std::nullopt;
    }
    LedSettings led;
    if (const std::optional<double> spacing = number_property(props, "led_spacing");
        spacing && *spacing > 0) {
        led.spacing = spacing;
    }
    led.dot = clamped_number(props, "led_dot", 0.72, 0.2, 1.0);
    led.ghost = clamped_number(props, "led_ghost", 0.06, 0.0, 1.0);
    led.glow = clamped_number(props, "led_glow", 0.45, 0.0, 1.0);
    led.glow_size = clamped_number(props, "led_glow_size", 2.5, 0.5, 8.0);
    led.color = color_property(props, "led_color");
    led.lettering = lettering_named(text_property(props, "led_lettering"));
    return led;
}

NdiSendMode ndi_send_enabled(std::string_view type_id, const PropertyBag& props) {
    if (type_id == "scene") {
        return NdiSendMode::off;
    }
    const std::optional<std::string_view> send = text_property(props, "ndi_send");
    if (send == "video_audio") {
        return NdiSendMode::video_and_audio;
    }
    if (send == "video") {
        return NdiSendMode::video_only;
    }
    if (send == "audio") {
        return NdiSendMode::audio_only;
    }
    return NdiSendMode::off;
}

std::string ndi_audio_channels(const PropertyBag& props) {
    const std::optional<std::string_view> channels = text_property(props, "audio_channels");
    if (channels && !trim_white_space(*channels).empty()) {
        return std::string(*channels);
    }
    return "1-2";
}

std::string_view ndi_bandwidth(const PropertyBag& props) {
    const std::optional<std::string_view> bandwidth = text_property(props, "bandwidth");
    if (bandwidth == "lowest") {
        return "lowest";
    }
    if (bandwidth == "audio_only") {
        return "audio_only";
    }
    return "highest";
}

std::string ndi_sender_name(const PropertyBag& props, std::string_view prefix,
                            std::string_view node_name) {
    if (const std::optional<std::string_view> own = text_property(props, "ndi_send_name")) {
        const std::string_view trimmed = trim_white_space(*own);
        if (!trimmed.empty()) {
            return std::string(trimmed);
        }
    }
    std::string name(prefix);
    name += " - ";
    name += node_name;
    return name;
}

bool ndi_sends_on_air_sound(const PropertyBag& props) {
    return text_property(props, "ndi_send_sound") == "on_air";
}

}  // namespace tandra
