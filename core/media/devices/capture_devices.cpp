#include "media/devices/capture_devices.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <system_error>

#include "base/ascii.h"
#include "base/unicode.h"
#include "media/devices/usb_device_key.h"

namespace tandra {
namespace fs = std::filesystem;
namespace {

// The first line of a small sysfs file, without its line break; none when it cannot be read.
std::optional<std::string> read_line(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line)) {
        return std::nullopt;
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) {
        line.pop_back();
    }
    return line;
}

std::optional<uint16_t> read_hex16(const fs::path& file) {
    const auto text = read_line(file);
    uint16_t value = 0;
    if (!text || text->empty() ||
        std::from_chars(text->data(), text->data() + text->size(), value, 16).ec != std::errc{}) {
        return std::nullopt;
    }
    return value;
}

std::optional<uint32_t> node_number(std::string_view name) {
    if (!name.starts_with("video")) {
        return std::nullopt;
    }
    name.remove_prefix(5);
    uint32_t number = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    if (error != std::errc{} || end != name.data() + name.size()) {
        return std::nullopt;
    }
    return number;
}

CaptureDeviceFacts device_facts(const fs::path& root, const fs::path& node) {
    CaptureDeviceFacts facts;
    std::error_code error;
    const fs::path devices = fs::weakly_canonical(root / "sys/devices", error);
    fs::path place = fs::canonical(node / "device", error);
    if (error) {
        place = fs::canonical(node, error);  // loopback devices have no parent device
        if (error) {
            return facts;
        }
    }
    const fs::path relative = place.lexically_relative(devices);
    facts.location = relative.empty() ? place.string() : relative.generic_string();
    const std::string within = "/" + facts.location;
    facts.bus = within.starts_with("/virtual/")            ? "virtual"
                : within.find("/usb") != std::string::npos ? "usb"
                : within.find("/pci") != std::string::npos ? "pci"
                                                           : "";
    if (facts.bus == "usb") {
        facts.usb_key = video_node_usb_key(root, node);
    }
    // A USB interface's parent holds the device's ids.
    for (fs::path at = place; at.has_relative_path() && at != devices; at = at.parent_path()) {
        if (fs::exists(at / "idVendor", error)) {
            facts.vendor_id = read_hex16(at / "idVendor");
            facts.product_id = read_hex16(at / "idProduct");
            facts.serial = read_line(at / "serial");
            facts.model = read_line(at / "product");
            break;
        }
        if (at.parent_path() == at) {
            break;
        }
    }
    return facts;
}

bool has_word(std::string_view text, std::string_view word) {
    size_t at = 0;
    while (at < text.size()) {
        const auto is_word = [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        };
        size_t end = at;
        while (end < text.size() && is_word(text[end])) {
            ++end;
        }
        if (text.substr(at, end - at) == word) {
            return true;
        }
        at = end + 1;
    }
    return false;
}

}  // namespace

std::vector<CaptureDevice> list_capture_devices(const fs::path& root) {
    std::vector<std::pair<uint32_t, CaptureDevice>> found;
    std::error_code error;
    const fs::path class_folder = root / "sys/class/video4linux";
    for (fs::directory_iterator it(class_folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string node = it->path().filename().string();
        const auto number = node_number(node);
        if (!number) {
            continue;
        }
        const auto index = read_line(it->path() / "index");
        if (index && *index != "0") {
            continue;
        }
        CaptureDevice device;
        device.path = "/dev/" + node;
        device.name = read_line(it->path() / "name").value_or("");
        if (device.name.empty()) {
            device.name = device.path;
        }
        device.facts = device_facts(root, it->path());
        found.emplace_back(*number, std::move(device));
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<CaptureDevice> devices;
    for (auto& [number, device] : found) {
        devices.push_back(std::move(device));
    }
    return devices;
}

bool is_virtual_camera(std::string_view text) {
    const std::string lower = to_lower(text);
    constexpr std::array<std::string_view, 9> marks = {
        "/virtual/",  "virtual cam",  "virtualcam",       "virtual camera",    "animaze",
        "obs-camera", "v4l2loopback", "nvidia broadcast", "dummy video device"};
    return std::any_of(marks.begin(), marks.end(), [&](std::string_view mark) {
        return lower.find(mark) != std::string::npos;
    });
}

CaptureDeviceKind capture_device_kind(const CaptureDevice& device) {
    CaptureDeviceKind kind;
    if (has_word(device.name, "NDI")) {
        kind.label = "NDI";
    } else if (device.facts.bus == "usb") {
        kind.label = "USB";
    } else if (device.facts.bus == "pci") {
        kind.label = "PCIe";
    } else if (device.facts.bus == "virtual" || is_virtual_camera(device.name) ||
               is_virtual_camera(device.path)) {
        kind.label = "virtual camera";
    }
    if (kind.label == "virtual camera") {
        if (const auto number = node_number(fs::path(device.path).filename().string())) {
            kind.instance = number;
        }
    }
    return kind;
}

std::optional<std::string> resolve_device_path(std::string_view text,
                                               std::optional<std::string_view> hint,
                                               const std::vector<CaptureDevice>& devices) {
    const std::optional<std::string> lower_hint =
        hint && !hint->empty() ? std::optional(to_lower(*hint)) : std::nullopt;
    const auto hinted = [&](const CaptureDevice& device) {
        return to_lower(device.path).find(*lower_hint) != std::string::npos;
    };
    if (text.starts_with("/dev/")) {
        if (lower_hint && to_lower(text).find(*lower_hint) == std::string::npos) {
            for (const CaptureDevice& device : devices) {
                if (hinted(device)) {
                    return device.path;
                }
            }
        }
        for (const CaptureDevice& device : devices) {
            if (equal_ignoring_ascii_case(device.path, text)) {
                return device.path;
            }
        }
        return std::nullopt;
    }
    std::vector<const CaptureDevice*> candidates;
    for (const CaptureDevice& device : devices) {
        if (device.name == text || device.path == text) {
            candidates.push_back(&device);
        }
    }
    if (lower_hint) {
        for (const CaptureDevice* device : candidates) {
            if (hinted(*device)) {
                return device->path;
            }
        }
    }
    if (candidates.size() == 1) {
        return candidates.front()->path;
    }
    return std::nullopt;
}

}  // namespace tandra
