#pragma once
// The candidate lists by which a camera's audio input is narrowed down among the present
// devices: positions (zero-based, ascending) into the device list. The lists take any
// random-access range and a projection to the element's `DeviceIdentity`, so that the pairing's
// endpoint entries are searched in place.

#include <cstddef>
#include <functional>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "model/devices/device_identity.h"
#include "model/devices/device_text.h"

namespace tandra {

// An "audio_input" that is not a monitor of an output ("monitor:" instance): only these pair.
bool is_pairable_input(const DeviceIdentity& device);

// Whether the device's container is the camera's, by normalize_id_text.
bool in_camera_container(const DeviceIdentity& device, std::string_view camera_container);

// Whether the device's name holds the camera's model as a whole word (its name when the model is
// absent or empty), or failing that the camera's name.
bool named_like_camera(const DeviceIdentity& device, const DeviceIdentity& camera);

template <std::ranges::random_access_range Devices, typename Keep, typename Proj>
std::vector<size_t> device_positions_where(const Devices& devices, Keep keep, Proj proj) {
    std::vector<size_t> positions;
    size_t position = 0;
    for (const auto& device : devices) {
        const DeviceIdentity& identity = std::invoke(proj, device);
        if (keep(identity)) {
            positions.push_back(position);
        }
        ++position;
    }
    return positions;
}

template <std::ranges::random_access_range Devices, typename Proj = std::identity>
std::vector<size_t> inputs_in_camera_container(const Devices& devices,
                                               std::string_view camera_container, Proj proj = {}) {
    return device_positions_where(
        devices,
        [&](const DeviceIdentity& d) {
            return is_pairable_input(d) && in_camera_container(d, camera_container);
        },
        proj);
}

template <std::ranges::random_access_range Devices, typename Proj = std::identity>
std::vector<size_t> inputs_named_like_camera(const Devices& devices, const DeviceIdentity& camera,
                                             Proj proj = {}) {
    return device_positions_where(
        devices,
        [&](const DeviceIdentity& d) {
            return is_pairable_input(d) && named_like_camera(d, camera);
        },
        proj);
}

// For each position in list order, the device's container as a normalized_id, or none when it
// has no container. The pairing lists only give positions inside the list; any other position
// fails.
template <std::ranges::random_access_range Devices, typename Proj = std::identity>
Result<std::vector<std::optional<std::string>>> normalised_containers(
    const Devices& devices, const std::vector<size_t>& positions, Proj proj = {}) {
    std::vector<std::optional<std::string>> containers;
    containers.reserve(positions.size());
    const size_t count = static_cast<size_t>(std::ranges::size(devices));
    for (size_t position : positions) {
        if (position >= count) {
            return fail("device position beyond the device list");
        }
        const DeviceIdentity& device =
            std::invoke(proj, std::ranges::begin(devices)[static_cast<std::ptrdiff_t>(position)]);
        containers.push_back(device.container ? std::optional(normalized_id(*device.container))
                                              : std::nullopt);
    }
    return containers;
}

}  // namespace tandra
