#include "model/devices/device_path.h"

#include <cstddef>
#include <vector>

#include "base/ascii.h"
#include "base/error.h"
#include "base/hex.h"
#include "base/unicode.h"
#include "model/devices/device_text.h"

namespace tandra {
namespace {

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// The four hexadecimal digits right after the first `tag` of a lowered text.
std::optional<uint16_t> hex_after(std::string_view lowered, std::string_view tag) {
    const size_t at = lowered.find(tag);
    if (at == std::string_view::npos || lowered.size() - (at + tag.size()) < 4) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (char c : lowered.substr(at + tag.size(), 4)) {
        const int digit = hex_digit_value(c);
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return static_cast<uint16_t>(value);
}

std::optional<std::string> serial_of(std::string_view segment) {
    if (std::optional<std::string_view> serial = serial_segment(segment)) {
        return std::string(*serial);
    }
    return std::nullopt;
}

// Windows reads device ids into 512 UTF-16 units and location texts into 1024 bytes, the
// terminating NUL included; a longer value does not read. Such ids are ASCII.
constexpr size_t device_id_limit = 511;
constexpr size_t location_limit = 511;

// The USB device node at or above `node` (at most eight nodes looked at), by the path's ids.
void fill_from_usb_node(DeviceIdentity& identity, const DeviceTree& tree, DeviceNode node) {
    for (int examined = 0; examined < 8; ++examined) {
        if (Result<std::string> id = tree.device_id(node); id && id->size() <= device_id_limit) {
            const std::string lowered = ascii_lowered(*id);
            const std::vector<std::string_view> parts = split(lowered, '\\');
            const bool usb_device =
                parts[0] == "usb" && parts.size() > 1 &&
                parts[1].find("&mi_") == std::string_view::npos &&
                hex_after(parts[1], "vid_") == identity.vendor_id &&
                hex_after(parts[1], "pid_") == identity.product_id;
            if (usb_device) {
                identity.serial = parts.size() > 2 ? serial_of(parts[2]) : std::nullopt;
                identity.stable_id =
                    identity.serial ? std::optional(identity.id) : std::nullopt;
                Result<std::string> location = tree.location_information(node);
                if (location && !location->empty() && location->size() <= location_limit) {
                    identity.location = std::move(*location);
                }
                return;
            }
        }
        Result<DeviceNode> parent = tree.parent(node);
        if (!parent) {
            return;
        }
        node = std::move(*parent);
    }
}

}  // namespace

void fill_from_device_path(DeviceIdentity& identity, const DeviceTree& tree) {
    const std::string lowered = ascii_lowered(identity.id);
    if (std::optional<uint16_t> vendor = hex_after(lowered, "vid_")) {
        identity.vendor_id = vendor;
    }
    if (std::optional<uint16_t> product = hex_after(lowered, "pid_")) {
        identity.product_id = product;
    }
    if (!identity.vendor_id || !identity.product_id) {
        return;
    }
    // Windows puts the device's serial number in the third part when the device reports one,
    // and a generated, port-dependent text holding "&" when it does not.
    if (const std::vector<std::string_view> parts = split(lowered, '#'); parts.size() > 2) {
        identity.location = std::string(parts[2]);
        identity.serial = serial_of(parts[2]);
        identity.stable_id = identity.serial ? std::optional(identity.id) : std::nullopt;
    }
    if (const size_t at = lowered.find("&mi_");
        at != std::string::npos && lowered.size() - (at + 4) >= 2) {
        identity.instance = lowered.substr(at + 4, 2);
    }
    const std::vector<std::string_view> parts = split(identity.id, '#');
    if (parts.size() <= 2) {
        return;
    }
    const std::string instance_id =
        "USB\\" + std::string(parts[1]) + "\\" + std::string(parts[2]);
    if (Result<DeviceNode> node = tree.locate(instance_id)) {
        fill_from_usb_node(identity, tree, std::move(*node));
    }
}

void fill_container(DeviceIdentity& identity, const DeviceTree& tree) {
    const std::optional<std::string> instance_id = device_instance_id(identity.id);
    if (!instance_id) {
        return;
    }
    std::optional<std::string> guid;
    if (Result<DeviceNode> node = tree.locate(*instance_id)) {
        if (Result<std::string> container = tree.container_id(*node)) {
            guid = std::move(*container);
        }
    }
    identity.container = container_text(guid, *instance_id);
}

std::optional<std::string> device_instance_id(std::string_view device_path) {
    if (device_path.size() > 11 &&
        (device_path.starts_with("@device_pnp_") || device_path.starts_with("@device:pnp:"))) {
        device_path.remove_prefix(12);
    }
    if (!device_path.starts_with("\\\\?\\")) {
        return std::nullopt;
    }
    const std::vector<std::string_view> parts = split(device_path.substr(4), '#');
    if (parts.size() < 4 || !parts[3].starts_with('{') || parts[0].empty() || parts[1].empty() ||
        parts[2].empty()) {
        return std::nullopt;
    }
    return ascii_uppered(std::string(parts[0]) + "\\" + std::string(parts[1]) + "\\" +
                         std::string(parts[2]));
}

std::optional<std::string> container_text(std::optional<std::string_view> guid,
                                          std::optional<std::string_view> fallback) {
    if (guid) {
        std::string text = ascii_lowered(trim_white_space(*guid));
        if (!text.empty() && text != "{00000000-0000-0000-0000-000000000000}" &&
            text != "{00000000-0000-0000-ffff-ffffffffffff}") {
            return text;
        }
    }
    if (fallback) {
        if (const std::string_view trimmed = trim_white_space(*fallback); !trimmed.empty()) {
            return "function:" + ascii_uppered(trimmed);
        }
    }
    return std::nullopt;
}

}  // namespace tandra
