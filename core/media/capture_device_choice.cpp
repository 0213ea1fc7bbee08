#include "media/capture_device_choice.h"

#include <algorithm>

#include "base/ascii.h"
#include "model/devices/device_match.h"
#include "model/devices/device_session.h"
#include "model/devices/device_status.h"

namespace tandra {
namespace {}  // namespace

DeviceIdentity capture_device_identity(const CaptureDevice& device) {
    DeviceIdentity identity = new_identity("video", "v4l2", device.path, device.name);
    identity.vendor_id = device.facts.vendor_id;
    identity.product_id = device.facts.product_id;
    identity.serial = device.facts.serial;
    identity.model = device.facts.model;
    if (!device.facts.location.empty()) {
        identity.location = device.facts.location;
    }
    identity.container = device.facts.usb_key;
    return identity;
}

DeviceIdentity identity_for_device_text(std::string_view text, std::optional<std::string_view> hint,
                                        const std::vector<CaptureDevice>& devices) {
    const std::optional<std::string> path = resolve_device_path(text, hint, devices);
    const auto found = std::find_if(devices.begin(), devices.end(), [&](const CaptureDevice& d) {
        return path && d.path == *path;
    });
    if (found == devices.end()) {
        return new_identity("video", "", text, text);
    }
    const DeviceIdentity listed = capture_device_identity(*found);
    DeviceIdentity identity = new_identity("video", listed.backend, found->path, found->name);
    const bool named_by_path =
        equal_ignoring_ascii_case(text, found->path) ||
        (hint && !hint->empty() && equal_ignoring_ascii_case(*hint, found->path));
    if (!named_by_path) {
        identity.stable_id.reset();
    }
    identity.model = listed.model;
    identity.vendor_id = listed.vendor_id;
    identity.product_id = listed.product_id;
    return identity;
}

Result<CaptureDevice> device_to_open(const Uuid& source, const DeviceIdentity& stored,
                                     const std::vector<CaptureDevice>& devices,
                                     std::span<const std::string> open_elsewhere) {
    std::vector<DeviceIdentity> identities;
    identities.reserve(devices.size());
    for (const CaptureDevice& device : devices) {
        identities.push_back(capture_device_identity(device));
    }
    const DeviceMatchOutcome outcome =
        resolve_device_identity(source, stored, identities, open_elsewhere);
    switch (outcome.match) {
        case DeviceMatch::Exact:
        case DeviceMatch::Moved:
        case DeviceMatch::FromMemory:
            if (outcome.index && *outcome.index < devices.size()) {
                return devices[*outcome.index];
            }
            break;
        default:
            break;
    }
    return fail(device_status_text(outcome.match, stored));
}

}  // namespace tandra
