#include "audio/devices/pipewire_description.h"

#include <charconv>
#include <utility>

namespace tandra::audio {

namespace {

const std::string* find(const PipewireProperties* properties, std::string_view key) {
    if (!properties) {
        return nullptr;
    }
    auto it = properties->find(key);
    return it == properties->end() || it->second.empty() ? nullptr : &it->second;
}

std::optional<uint64_t> read_count(const std::string* text) {
    if (!text) {
        return std::nullopt;
    }
    uint64_t value = 0;
    auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

DeviceDescription describe_pipewire_node(const PipewireProperties& node,
                                         const PipewireProperties* device) {
    DeviceDescription description;
    for (std::string_view key : {"node.description", "node.nick", "node.name"}) {
        if (const std::string* name = find(&node, key)) {
            description.name = *name;
            break;
        }
    }
    if (const std::string* path = find(&node, "api.alsa.path")) {
        description.address = *path;
    }
    if (const std::string* bus = find(device, "device.bus")) {
        description.usb = *bus == "usb";
    }
    // PipeWire's key on the left, the identity's on the right; the node's own value wins over
    // its device's where both carry one.
    static constexpr std::pair<std::string_view, std::string_view> keys[] = {
        {"device.serial", "device.serial"},
        {"device.vendor.id", "device.vendor.id"},
        {"device.product.id", "device.product.id"},
        {"device.bus-path", "device.bus_path"},
        {"device.product.name", "device.product.name"},
        {"device.form-factor", "device.form_factor"},
        {"device.profile.name", "device.profile.name"},
        {"card.profile.device", "device.endpoint_order"},
    };
    for (const auto& [from, to] : keys) {
        const std::string* value = find(&node, from);
        if (!value) {
            value = find(device, from);
        }
        if (value) {
            description.properties.push_back(std::string(to) + "=" + *value);
        }
    }
    if (const std::string* name = find(device, "device.name")) {
        description.properties.push_back("device.instance=" + *name);
    }
    return description;
}

ReportedFormat pipewire_node_format(const PipewireProperties& node) {
    ReportedFormat format;
    if (auto rate = read_count(find(&node, "audio.rate"))) {
        format.rate = *rate;
    }
    if (auto channels = read_count(find(&node, "audio.channels"))) {
        format.channels = *channels;
    } else if (const std::string* position = find(&node, "audio.position")) {
        // "[ FL FR ]" or "FL,FR": one name per channel.
        uint64_t names = 0;
        bool in_name = false;
        for (char c : *position) {
            const bool letter = c != ' ' && c != ',' && c != '[' && c != ']';
            names += letter && !in_name;
            in_name = letter;
        }
        if (names > 0) {
            format.channels = names;
        }
    }
    return format;
}

std::string pipewire_default_name(std::string_view value) {
    constexpr std::string_view key = "\"name\"";
    size_t at = value.find(key);
    if (at == std::string_view::npos) {
        return {};
    }
    at = value.find(':', at + key.size());
    if (at == std::string_view::npos) {
        return {};
    }
    at = value.find('"', at);
    if (at == std::string_view::npos) {
        return {};
    }
    std::string name;
    for (size_t i = at + 1; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            name += value[++i];
        } else if (value[i] == '"') {
            return name;
        } else {
            name += value[i];
        }
    }
    return {};  // unterminated
}

}  // namespace tandra::audio
