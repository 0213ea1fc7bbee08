#include "capture/device_lookups/source_device_resolution.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "model/devices/capture_settings.h"
#include "model/devices/device_identity_property.h"
#include "model/devices/device_match.h"
#include "model/records/values/property_bag.h"

namespace tandra {
namespace {

std::optional<std::string_view> text_value_of(const PropertyBag& props, std::string_view key) {
    const Value* value = find_property(props, key);
    const auto* text = value != nullptr ? value_if<ValueKind::text>(*value) : nullptr;
    return text != nullptr ? std::optional<std::string_view>(text->text) : std::nullopt;
}

std::vector<DeviceIdentity> entries_of_class(std::span<const DeviceIdentity> devices,
                                             std::string_view device_class) {
    std::vector<DeviceIdentity> chosen;
    std::ranges::copy_if(devices, std::back_inserter(chosen),
                         [&](const DeviceIdentity& d) { return d.device_class == device_class; });
    return chosen;
}

// Exact, Moved and FromMemory: the entry is the very device, not merely one like it.
std::optional<size_t> designated_entry(const DeviceIdentity& wanted,
                                       std::span<const DeviceIdentity> devices) {
    const DeviceMatchOutcome outcome = match_identity(wanted, devices, {});
    switch (outcome.match) {
        case DeviceMatch::Exact:
        case DeviceMatch::Moved:
        case DeviceMatch::FromMemory:
            return outcome.index;
        default:
            return std::nullopt;
    }
}

// The audio endpoint named by its id, or by its id after the back end's prefix.
const DeviceIdentity* named_endpoint(std::span<const DeviceIdentity> devices,
                                     std::string_view device_class, std::string_view name) {
    const auto found = std::ranges::find_if(devices, [&](const DeviceIdentity& d) {
        if (d.device_class != device_class) {
            return false;
        }
        const size_t colon = d.id.find(':');
        return d.id == name ||
               (colon != std::string::npos && std::string_view(d.id).substr(colon + 1) == name);
    });
    return found != devices.end() ? &*found : nullptr;
}

DeviceIdentity endpoint_identity(std::string_view device_class, std::string_view name,
                                 const DeviceIdentity* listed) {
    if (listed == nullptr) {
        return new_identity(device_class, "", name, name);
    }
    DeviceIdentity identity = new_identity(device_class, listed->backend, listed->id, listed->name);
    identity.model = listed->model;
    identity.vendor_id = listed->vendor_id;
    identity.product_id = listed->product_id;
    return identity;
}

}  // namespace

std::optional<DeviceIdentity> refresh_camera_identity(const DeviceIdentity& stored,
                                                      std::span<const DeviceIdentity> videos) {
    if (std::optional<size_t> index = designated_entry(stored, videos)) {
        return videos[*index];
    }
    return std::nullopt;
}

DeviceIdentity video_device_identity(std::string_view name, std::optional<std::string_view> path,
                                     std::span<const DeviceIdentity> videos) {
    std::vector<const DeviceIdentity*> named;
    for (const DeviceIdentity& video : videos) {
        if (video.id == name || video.name == name) {
            named.push_back(&video);
        }
    }
    if (path && !path->empty()) {
        const auto at_path = std::ranges::find_if(
            named, [&](const DeviceIdentity* video) { return video->id == *path; });
        if (at_path != named.end()) {
            return **at_path;
        }
    }
    if (named.size() == 1) {
        return *named.front();
    }
    return new_identity("video", "", name, name);
}

Result<std::optional<DeviceIdentity>> resolve_source_device(
    const Source& source, std::span<const DeviceIdentity> devices) {
    const std::optional<std::string_view> device_class = source_device_class(source.type_id);
    if (!device_class) {
        return std::optional<DeviceIdentity>{};  // holds no device: left alone
    }
    Result<std::optional<DeviceIdentity>> stored = source_device_identity(source);
    if (!stored) {
        return stored;
    }
    if (*stored) {
        if ((*stored)->device_class == "video") {
            const std::vector<DeviceIdentity> videos = entries_of_class(devices, "video");
            if (std::optional<DeviceIdentity> refreshed =
                    refresh_camera_identity(**stored, videos)) {
                return refreshed;
            }
        }
        return stored;
    }

    std::optional<std::string_view> name = text_value_of(source.props, "device");
    if (!name) {
        name = imported_setting_text(source.props, "device_id");
    }
    if (!name || name->empty() || *name == "default") {
        return std::optional<DeviceIdentity>{};
    }
    if (*device_class == "video") {
        const std::vector<DeviceIdentity> videos = entries_of_class(devices, "video");
        return std::optional(
            video_device_identity(*name, text_value_of(source.props, "device_path"), videos));
    }
    return std::optional(
        endpoint_identity(*device_class, *name, named_endpoint(devices, *device_class, *name)));
}

std::optional<DeviceIdentity> find_source_device(const Source& source,
                                                 std::span<const DeviceIdentity> devices) {
    Result<std::optional<DeviceIdentity>> resolved = resolve_source_device(source, devices);
    if (!resolved || !*resolved) {
        return std::nullopt;
    }
    if (std::optional<size_t> index = designated_entry(**resolved, devices)) {
        return devices[*index];
    }
    return std::nullopt;
}

}  // namespace tandra
