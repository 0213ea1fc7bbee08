#pragma once
// Whether two identities are one physical device as the camera pairing sees it, and which source
// already captures a device.

#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <variant>

#include "base/uuid.h"
#include "model/devices/device_identity.h"

namespace tandra {

// The same device when the ids agree (ASCII letters without case; a blank id of `a` never
// agrees), or else when both sit in one container and their names agree once the system's
// numbering is dropped. Back ends spell one endpoint's id in different letter cases, and a
// renumbered endpoint keeps its container. Not the stricter `same_device` of the device
// registry, which compares locations and instances byte for byte.
bool same_physical_device(const DeviceIdentity& a, const DeviceIdentity& b);

namespace capturing_sources {
struct Nobody {
    friend bool operator==(const Nobody&, const Nobody&) = default;
};
struct CapturedBy {
    Uuid source;
    friend bool operator==(const CapturedBy&, const CapturedBy&) = default;
};
// Without a container, or with only a container to go by, the question has no sure answer.
struct CannotTell {
    friend bool operator==(const CannotTell&, const CannotTell&) = default;
};
}  // namespace capturing_sources

using CapturingSource = std::variant<capturing_sources::Nobody, capturing_sources::CapturedBy,
                                     capturing_sources::CannotTell>;

// Which of `sources` (source id and the identity of the device it captures, in list order)
// already captures the device with this container and, when known (non-null), this identity.
CapturingSource find_capturing_source(std::optional<std::string_view> container,
                                      const DeviceIdentity* identity,
                                      std::span<const std::pair<Uuid, DeviceIdentity>> sources);

}  // namespace tandra
