#include "audio/devices/device_identity.h"

#include <limits>

#include "base/ascii.h"
#include "base/unicode.h"
#include "media/devices/usb_device_key.h"

namespace tandra::audio {

namespace {

template <typename T>
std::optional<T> read_number(std::string_view text, unsigned base) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (char c : text) {
        unsigned digit = 0;
        if (is_ascii_digit(c)) {
            digit = static_cast<unsigned>(c - '0');
        } else if (base == 16 && ascii_lower(c) >= 'a' && ascii_lower(c) <= 'f') {
            digit = static_cast<unsigned>(ascii_lower(c) - 'a' + 10);
        } else {
            return std::nullopt;
        }
        value = value * base + digit;
        if (value > std::numeric_limits<T>::max()) {
            return std::nullopt;
        }
    }
    return static_cast<T>(value);
}

bool is_decimal_u64(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > 20) {
        return false;
    }
    uint64_t value = 0;
    for (char c : text) {
        if (!is_ascii_digit(c)) {
            return false;
        }
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10) {
            return false;
        }
        value = value * 10 + digit;
    }
    return true;
}

bool is_host(std::string_view backend, std::string_view word) {
    return ascii_lowered(backend) == word;
}

// A key whose value is empty counts as absent.
std::optional<std::string> property(const PropertyLines& map, std::string_view key) {
    auto found = map.find(key);
    if (found == map.end() || found->second.empty()) {
        return std::nullopt;
    }
    return std::string(found->second);
}

}  // namespace

DeviceIdentity new_device_identity(std::string device_class, std::string backend, std::string id,
                                   std::string name) {
    DeviceIdentity identity;
    identity.device_class = std::move(device_class);
    identity.backend = std::move(backend);
    identity.id = std::move(id);
    identity.name = std::move(name);
    if (!identity.id.empty() && !identity.id.starts_with("/dev/") && !is_decimal_u64(identity.id)) {
        identity.stable_id = identity.id;
    }
    return identity;
}

std::optional<std::string> device_container_key(const std::optional<std::string>& container,
                                                const std::optional<std::string>& function) {
    if (container) {
        std::string key = ascii_lowered(trim_white_space(*container));
        if (!key.empty() && key != "{00000000-0000-0000-0000-000000000000}" &&
            key != "{00000000-0000-0000-ffff-ffffffffffff}") {
            return key;
        }
    }
    if (function) {
        std::string_view trimmed = trim_white_space(*function);
        if (!trimmed.empty()) {
            return "function:" + ascii_uppered(trimmed);
        }
    }
    return std::nullopt;
}

void parse_property_lines(std::span<const std::string> lines, PropertyLines& map) {
    for (std::string_view line : lines) {
        const size_t equals = line.find('=');
        if (equals != std::string_view::npos) {
            map.insert_or_assign(line.substr(0, equals), line.substr(equals + 1));
        }
    }
}

std::optional<uint16_t> read_hex_u16(std::string_view text) {
    while (text.starts_with("0x")) {
        text.remove_prefix(2);
    }
    return read_number<uint16_t>(text, 16);
}

std::optional<uint32_t> read_decimal_u32(std::string_view text) {
    return read_number<uint32_t>(text, 10);
}

AudioDeviceIdentity build_audio_device_identity(std::string_view id, std::string_view name,
                                                const DeviceDescription* description, bool input) {
    const size_t colon = id.find(':');
    std::string backend(colon == std::string_view::npos ? std::string_view{} : id.substr(0, colon));
    AudioDeviceIdentity out;
    out.identity = new_device_identity(input ? "audio_input" : "audio_output", backend,
                                       std::string(id), std::string(name));
    DeviceIdentity& identity = out.identity;
    // A PulseAudio USB endpoint id carries the port the device sits in, not the device.
    if (is_host(backend, "pulseaudio") && (id.find("alsa_input.usb-") != std::string_view::npos ||
                                           id.find("alsa_output.usb-") != std::string_view::npos)) {
        identity.stable_id.reset();
    }
    if (description == nullptr) {
        return out;
    }
    PropertyLines map;
    parse_property_lines(description->properties, map);
    identity.serial = property(map, "device.serial");
    if (std::optional<std::string> text = property(map, "device.vendor.id")) {
        identity.vendor_id = read_hex_u16(*text);
    }
    if (std::optional<std::string> text = property(map, "device.product.id")) {
        identity.product_id = read_hex_u16(*text);
    }
    identity.location = property(map, "device.bus_path");
    if (!identity.location) {
        identity.location = description->address;
    }
    identity.model = property(map, "device.product.name");
    if (!identity.model) {
        identity.model = property(map, "device.model");
    }
    identity.instance = property(map, "device.profile.name");
    if (!identity.instance) {
        identity.instance = property(map, "device.instance");
    }
    const bool wasapi = is_host(backend, "wasapi");
    if (wasapi) {
        identity.container = device_container_key(property(map, "device.container"),
                                                  property(map, "device.function"));
    } else if (std::optional<std::string> bus_path = property(map, "device.bus_path")) {
        // Linux gives no container: a USB device's functions share its bus path instead.
        identity.container = usb_device_key(*bus_path);
    }
    if (std::optional<std::string> text = property(map, "device.form_factor")) {
        out.form_factor = read_decimal_u32(*text);
        if (!out.form_factor) {
            out.form_factor_text = std::move(text);
        }
    }
    out.jack = property(map, "device.jack");
    if (std::optional<std::string> text = property(map, "device.endpoint_order")) {
        out.endpoint_order = read_decimal_u32(*text);
    }
    // A USB device gets a new endpoint id in every port; its numbers recognise it instead.
    if (wasapi && (description->usb || (identity.vendor_id && identity.product_id))) {
        identity.stable_id.reset();
    }
    return out;
}

}  // namespace tandra::audio
