#pragma once
// The device identity of one existing camera, audio input or audio output source against the
// devices present now, and the present device it uses. A camera's stored identity is refreshed
// from the listing (a renumbered device keeps its identity, with its new path); without one, the
// device is worked out from the source's own texts.

#include <optional>
#include <span>
#include <string_view>

#include "base/error.h"
#include "model/devices/device_identity.h"
#include "model/records/sources/source.h"

namespace tandra {

// The identity of the listed capture device (class "video") that the stored identity firmly
// designates (by its strong evidence, or found at another place); none when no present device is
// that one, and the caller keeps what was stored.
std::optional<DeviceIdentity> refresh_camera_identity(const DeviceIdentity& stored,
                                                      std::span<const DeviceIdentity> videos);

// The listed capture device that a camera's device text names: its id (its path) or its name,
// the path, when given, choosing among several of one name. When none is named, or several by
// name alone and no path tells them apart, a bare identity of class "video" with an empty back
// end and the name as id and name.
DeviceIdentity video_device_identity(std::string_view name, std::optional<std::string_view> path,
                                     std::span<const DeviceIdentity> videos);

// The identity of the source's device among `devices` (entries of every class): the stored one
// (a camera's refreshed from the listing), else the one its "device" text, or the "device_id" an
// imported collection kept, names. None for a source that holds no device, or names none (no
// name, an empty one or "default"); the invalid-identity text when the stored identity no longer
// reads.
Result<std::optional<DeviceIdentity>> resolve_source_device(
    const Source& source, std::span<const DeviceIdentity> devices);

// The entry of `devices` the source uses: the one its resolved identity matches firmly (strong
// evidence, another place, or the device session's memory); none otherwise, also when the stored
// identity does not read.
std::optional<DeviceIdentity> find_source_device(const Source& source,
                                                 std::span<const DeviceIdentity> devices);

}  // namespace tandra
