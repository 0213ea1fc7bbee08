#include "media/devices/usb_device_key.h"

#include <fstream>
#include <system_error>
#include <vector>

namespace tandra {
namespace fs = std::filesystem;
namespace {

bool all_digits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A USB port path: "2" or "2.4.1".
bool port_path(std::string_view text) {
    size_t at = 0;
    while (true) {
        const size_t dot = text.find('.', at);
        if (!all_digits(text.substr(at, dot - at))) {
            return false;
        }
        if (dot == std::string_view::npos) {
            return true;
        }
        at = dot + 1;
    }
}

// A configuration and interface: "1.0".
bool interface_text(std::string_view text) {
    const size_t dot = text.find('.');
    return dot != std::string_view::npos && all_digits(text.substr(0, dot)) &&
           all_digits(text.substr(dot + 1));
}

// A PCI function's sysfs name: "0000:00:14.0".
bool pci_name(std::string_view name) {
    const auto hex = [](std::string_view part) {
        return !part.empty() &&
               part.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
    };
    return name.size() == 12 && name[4] == ':' && name[7] == ':' && name[10] == '.' &&
           hex(name.substr(0, 4)) && hex(name.substr(5, 2)) && hex(name.substr(8, 2)) &&
           hex(name.substr(11, 1));
}

std::optional<std::string> first_line(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line)) {
        return std::nullopt;
    }
    return line;
}

std::optional<std::string> from_udev_record(const fs::path& root, const fs::path& node) {
    const std::optional<std::string> numbers = first_line(node / "dev");
    if (!numbers || numbers->find(':') == std::string::npos) {
        return std::nullopt;
    }
    std::ifstream record(root / "run/udev/data" / ("c" + *numbers));
    std::string line;
    // A record is a few dozen short lines; a file that is not one is not read for ever.
    for (int lines = 0; lines < 1000 && std::getline(record, line); ++lines) {
        if (line.starts_with("E:ID_PATH=")) {
            return usb_device_key(std::string_view(line).substr(10));
        }
    }
    return std::nullopt;
}

std::optional<std::string> from_sysfs_place(const fs::path& node) {
    std::error_code error;
    const fs::path place = fs::canonical(node / "device", error);
    if (error) {
        return std::nullopt;
    }
    // The USB device is the first folder above the node with vendor numbers; its name is
    // "<bus>-<port path>". The root hub above it has numbers too, but the device comes first.
    std::optional<std::string> port;
    for (fs::path at = place; at.has_relative_path(); at = at.parent_path()) {
        const std::string name = at.filename().string();
        if (!port) {
            if (fs::exists(at / "idVendor", error)) {
                const size_t dash = name.find('-');
                if (dash == std::string::npos || !port_path(name.substr(dash + 1))) {
                    return std::nullopt;
                }
                port = name.substr(dash + 1);
            }
        } else if (pci_name(name)) {
            return "pci-" + name + "-usb-0:" + *port;
        }
        if (at.parent_path() == at) {
            break;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> usb_device_key(std::string_view bus_path) {
    const size_t usb = bus_path.rfind("usb-");
    if (usb == std::string_view::npos || (usb > 0 && bus_path[usb - 1] != '-')) {
        return std::nullopt;
    }
    // After "usb-": "0:<port path>", then ":<configuration>.<interface>" for an interface.
    const std::string_view rest = bus_path.substr(usb + 4);
    std::vector<std::string_view> parts;
    for (size_t at = 0;;) {
        const size_t colon = rest.find(':', at);
        parts.push_back(rest.substr(at, colon - at));
        if (colon == std::string_view::npos) {
            break;
        }
        at = colon + 1;
    }
    if (parts.size() < 2 || parts.size() > 3 || !all_digits(parts[0]) || !port_path(parts[1]) ||
        (parts.size() == 3 && !interface_text(parts[2]))) {
        return std::nullopt;
    }
    return std::string(bus_path.substr(0, usb + 4)) + std::string(parts[0]) + ":" +
           std::string(parts[1]);
}

std::optional<std::string> video_node_usb_key(const fs::path& root, const fs::path& node) {
    if (std::optional<std::string> key = from_udev_record(root, node)) {
        return key;
    }
    return from_sysfs_place(node);
}

}  // namespace tandra
