#include "base/ascii.h"
#include "model/devices/device_properties.h"

#include <cstddef>
#include <optional>

#include "base/error.h"
#include "base/unicode.h"
#include "model/devices/device_path.h"
#include "model/devices/device_text.h"

namespace tandra {
namespace {

struct Labelled {
    std::string_view label;
    DeviceProperty property;
};

constexpr Labelled read_order[] = {
    {"friendly name", DeviceProperty::friendly_name},
    {"bus-reported", DeviceProperty::bus_reported_description},
    {"model", DeviceProperty::model},
    {"manufacturer", DeviceProperty::manufacturer},
    {"hardware ids", DeviceProperty::hardware_ids},
};

// Windows keeps these values as NUL-terminated UTF-16; a value is read only when that form
// takes between 1 and 65536 bytes.
constexpr size_t largest_value_bytes = 65536;

size_t utf16_bytes(std::string_view text) {
    size_t units = 1;  // the terminating NUL
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(text, pos)) {
        units += *c > 0xFFFF ? 2 : 1;
    }
    return units * 2;
}

std::optional<std::string> property_text(const DevicePropertyValue& value) {
    using namespace device_property_values;
    if (const Text* text = std::get_if<Text>(&value)) {
        std::string_view whole = text->text;
        whole = whole.substr(0, whole.find('\0'));
        if (utf16_bytes(whole) > largest_value_bytes) {
            return std::nullopt;
        }
        return std::string(trim_white_space(whole));
    }
    if (const TextList* list = std::get_if<TextList>(&value)) {
        size_t bytes = 2;  // the list's closing NUL
        std::string joined;
        for (const std::string& entry : list->entries) {
            if (entry.empty()) {
                continue;
            }
            bytes += utf16_bytes(entry);
            if (!joined.empty()) {
                joined += ", ";
            }
            joined += trim_white_space(entry);
        }
        if (bytes > largest_value_bytes) {
            return std::nullopt;
        }
        return joined;
    }
    return std::nullopt;
}

std::optional<std::string_view> first_value(const DeviceProperties& properties,
                                            std::string_view label) {
    for (const auto& [entry_label, value] : properties) {
        if (entry_label == label) {
            if (std::string_view trimmed = trim_white_space(value); !trimmed.empty()) {
                return trimmed;
            }
        }
    }
    return std::nullopt;
}

std::string hex4(uint16_t value) {
    constexpr char digits[] = "0123456789ABCDEF";
    std::string out(4, '0');
    for (int i = 3; i >= 0; --i) {
        out[static_cast<size_t>(i)] = digits[value & 0xF];
        value = static_cast<uint16_t>(value >> 4);
    }
    return out;
}

}  // namespace

DeviceProperties read_device_properties(std::string_view device_path, const DeviceTree& tree) {
    DeviceProperties properties;
    const std::optional<std::string> instance_id = device_instance_id(device_path);
    if (!instance_id) {
        return properties;
    }
    const Result<DeviceNode> node = tree.locate(*instance_id);
    if (!node) {
        return properties;
    }
    for (const Labelled& wanted : read_order) {
        Result<DevicePropertyValue> value = tree.property(*node, wanted.property);
        if (!value) {
            continue;
        }
        if (std::optional<std::string> text = property_text(*value); text && !text->empty()) {
            properties.emplace_back(std::string(wanted.label), std::move(*text));
        }
    }
    return properties;
}

std::string device_display_name(const DeviceProperties& properties, std::string_view fallback) {
    const std::string name(
        first_value(properties, "friendly name").value_or(trim_white_space(fallback)));
    std::optional<std::string_view> extra = first_value(properties, "model");
    if (!extra) {
        extra = first_value(properties, "bus-reported");
    }
    if (!extra || equal_ignoring_ascii_case(*extra, name) ||
        to_lower(name).find(to_lower(*extra)) != std::string::npos) {
        return name;
    }
    return name + " (" + std::string(*extra) + ")";
}

std::string device_label(const DeviceIdentity& identity, const DeviceProperties& properties) {
    const std::string display = device_display_name(properties, identity_label(identity));
    std::optional<std::string> tag;
    if (identity.vendor_id && identity.product_id) {
        tag = hex4(*identity.vendor_id) + ":" + hex4(*identity.product_id);
    } else {
        tag = usb_or_pci_id(identity.id);
    }
    if (tag) {
        return display + " \u00B7 " + *tag;
    }
    return display != trim_white_space(identity.name) ? display : std::string();
}

}  // namespace tandra
