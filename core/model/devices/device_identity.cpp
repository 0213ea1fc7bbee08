#include "model/devices/device_identity.h"

namespace tandra {
namespace {

// An unsigned decimal number, with an optional "+", that fits 64 bits.
bool is_u64_number(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return false;
    }
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        const auto digit = static_cast<uint64_t>(c - '0');
        if (value > (UINT64_MAX - digit) / 10) {
            return false;
        }
        value = value * 10 + digit;
    }
    return true;
}

}  // namespace

DeviceIdentity new_identity(std::string_view device_class, std::string_view backend,
                            std::string_view id, std::string_view name) {
    DeviceIdentity identity;
    identity.device_class = device_class;
    identity.backend = backend;
    identity.id = id;
    identity.name = name;
    if (!id.empty() && !id.starts_with("/dev/") && !is_u64_number(id)) {
        identity.stable_id = std::string(id);
    }
    return identity;
}

std::string_view identity_label(const DeviceIdentity& identity) {
    return identity.model && !identity.model->empty() ? std::string_view(*identity.model)
                                                      : std::string_view(identity.name);
}

bool same_device(const DeviceIdentity& a, const DeviceIdentity& b) {
    if (!a.location || !b.location) {
        return a.id == b.id;
    }
    if (*a.location != *b.location) {
        return false;
    }
    if (!a.instance || !b.instance) {
        return true;
    }
    return *a.instance == *b.instance;
}

void remove_same_device(std::vector<DeviceIdentity>& identities, const DeviceIdentity& device) {
    std::erase_if(identities,
                  [&](const DeviceIdentity& entry) { return same_device(entry, device); });
}

std::optional<std::string_view> source_device_class(std::string_view type_id) {
    if (type_id == "tandra.camera") {
        return "video";
    }
    if (type_id == "tandra.audio_input") {
        return "audio_input";
    }
    if (type_id == "tandra.audio_output") {
        return "audio_output";
    }
    return std::nullopt;
}

}  // namespace tandra
