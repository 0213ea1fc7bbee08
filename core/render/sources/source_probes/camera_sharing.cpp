#include "render/sources/source_probes/camera_sharing.h"

#include <cstdio>

#include <fmt/format.h>

#include "base/unicode.h"
#include "json/write.h"
#include "model/devices/device_identity_property.h"
#include "model/devices/device_session.h"

namespace tandra::render {

std::optional<Uuid> follow_id_links(const SourceLinks& links, const Uuid& start) {
    auto next = links.find(start);
    if (next == links.end()) {
        return std::nullopt;
    }
    Uuid current = next->second;
    for (size_t steps = 1;; ++steps) {
        if (current == start) {
            return std::nullopt;
        }
        next = links.find(current);
        if (next == links.end()) {
            return current;
        }
        if (steps >= links.size()) {
            return std::nullopt;
        }
        current = next->second;
    }
}

std::optional<Uuid> shared_camera_owner(const DeviceOwners& owners, const SourceLinks& links,
                                        const Uuid& source, std::string_view type_id,
                                        const std::optional<std::string>& device_key) {
    if (type_id != "tandra.camera") {
        return std::nullopt;
    }
    std::optional<Uuid> candidate;
    if (device_key) {
        if (const auto owner = owners.find(*device_key);
            owner != owners.end() && owner->second != source) {
            candidate = owner->second;
        }
    }
    if (!candidate) {
        candidate = follow_id_links(links, source);
        if (!candidate) {
            return std::nullopt;
        }
    }
    if (const std::optional<Uuid> end = follow_id_links(links, *candidate)) {
        candidate = end;
    }
    if (*candidate == source) {
        return std::nullopt;
    }
    return candidate;
}

namespace {

// The trimmed "device_path", else "device" (a text, a choice or a path); none when neither names
// anything.
std::optional<std::string> camera_device_text(const Source& camera) {
    for (const std::string_view name : {"device_path", "device"}) {
        const Value* value = find_property(camera.props, name);
        std::optional<std::string_view> text;
        if (value == nullptr) {
            continue;
        }
        if (const auto* path = value_if<ValueKind::path>(*value)) {
            text = path->text;
        } else {
            text = as_text(*value);
        }
        if (text) {
            if (const std::string_view key = trim_white_space(*text); !key.empty()) {
                return std::string(key);
            }
        }
    }
    return std::nullopt;
}

// What in a recorded identity stays the device's own wherever and whenever it was recorded: its
// serial with its USB ids, else the port it is plugged into, else its lasting id; the whole
// record when it has none of them.
std::string recorded_device_key(const DeviceIdentity& identity) {
    const auto given = [](const std::optional<std::string>& text) {
        return text && !text->empty();
    };
    if (given(identity.serial)) {
        return fmt::format("serial {:04x}:{:04x} {}", identity.vendor_id.value_or(0),
                           identity.product_id.value_or(0), *identity.serial);
    }
    if (given(identity.location)) {
        return "port " + *identity.location;
    }
    if (given(identity.stable_id)) {
        return "id " + *identity.stable_id;
    }
    return "identity " + json::to_compact_text(identity_to_json(identity));
}

}  // namespace

std::optional<std::string> camera_device_key(const Source& camera) {
    std::optional<std::string> text = camera_device_text(camera);
    if (!text) {
        return std::nullopt;
    }
    // Two identical cameras may be named alike (by their model's name); what tells them apart is
    // the identity each recorded. One that knows nothing but an id stands for what the texts name.
    const Result<std::optional<DeviceIdentity>> stored = source_device_identity(camera);
    if (stored && *stored && !knows_only_its_id(**stored)) {
        return recorded_device_key(**stored);
    }
    return text;
}

std::optional<Uuid> shared_camera_owner(const DeviceOwners& owners, const SourceLinks& links,
                                        const Source& source) {
    return shared_camera_owner(owners, links, source.id, source.type_id, camera_device_key(source));
}

void set_spout_status(std::optional<std::string>& last, std::string_view name, std::string status,
                      const std::function<void(std::string_view)>& print) {
    if (last && *last == status) {
        return;
    }
    const std::string line = fmt::format("\t[spout] \"{}\": {}\n", name, status);
    if (print) {
        print(line);
    } else {
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    last = std::move(status);
}

}  // namespace tandra::render
