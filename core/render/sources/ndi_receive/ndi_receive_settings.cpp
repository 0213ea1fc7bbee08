#include "render/sources/ndi_receive/ndi_receive_settings.h"

#include <charconv>
#include <optional>

#include "base/unicode.h"
#include "model/records/values/property_value.h"

namespace tandra::render {

namespace {

constexpr uint16_t highest_channel = 64;

std::optional<uint16_t> channel_number(std::string_view text) {
    uint16_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{} || end != text.data() + text.size() || number == 0 ||
        number > highest_channel) {
        return std::nullopt;
    }
    return number;
}

// A text or a path value, white space at both ends removed.
std::string_view sender_text(const PropertyBag& props) {
    const Value* value = find_property(props, "ndi_name");
    if (value == nullptr) {
        return {};
    }
    if (const std::optional<std::string_view> text = as_text(*value)) {
        return trim_white_space(*text);
    }
    if (const auto* path = value_if<ValueKind::path>(*value)) {
        return trim_white_space(path->text);
    }
    return {};
}

}  // namespace

NdiChannelPair parse_channel_pair(std::string_view text) {
    const std::string_view trimmed = trim_white_space(text);
    const size_t dash = trimmed.find('-');
    if (dash == std::string_view::npos) {
        return {};
    }
    const std::optional<uint16_t> first = channel_number(trimmed.substr(0, dash));
    const std::optional<uint16_t> second = channel_number(trimmed.substr(dash + 1));
    if (!first || !second) {
        return {};
    }
    return {*first, *second};
}

NdiBandwidth ndi_bandwidth_of(std::string_view text) {
    if (text == "low" || text == "lowest") {
        return NdiBandwidth::lowest;
    }
    if (text == "audio" || text == "audio_only") {
        return NdiBandwidth::audio_only;
    }
    return NdiBandwidth::full;
}

NdiReceiveSettings read_ndi_receive_settings(const PropertyBag& props) {
    NdiReceiveSettings settings;
    settings.sender = std::string(sender_text(props));
    settings.bandwidth = ndi_bandwidth_of(text_property(props, "bandwidth").value_or(""));
    settings.channels = parse_channel_pair(text_property(props, "audio_channels").value_or("1-2"));
    settings.sound = switch_property(props, "audio").value_or(true);
    return settings;
}

}  // namespace tandra::render
