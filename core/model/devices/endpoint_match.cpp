#include "model/devices/endpoint_match.h"

#include <vector>

#include "model/devices/device_status.h"

namespace tandra {

namespace {

// Ties that name one physical device rather than a place or a kind of device.
bool tied_to_device(const DeviceIdentity& wanted, const DeviceIdentity& present) {
    if (!wanted.id.empty() && wanted.id == present.id) {
        return true;
    }
    if (wanted.stable_id && present.stable_id && *wanted.stable_id == *present.stable_id) {
        return true;
    }
    return wanted.serial && present.serial && !wanted.serial->empty() &&
           *wanted.serial == *present.serial && wanted.vendor_id && present.vendor_id &&
           wanted.product_id && present.product_id && *wanted.vendor_id == *present.vendor_id &&
           *wanted.product_id == *present.product_id;
}

bool locations_differ(const DeviceIdentity& a, const DeviceIdentity& b) {
    return a.location && b.location && *a.location != *b.location;
}

}  // namespace

DeviceMatchOutcome match_endpoint_identity(const DeviceIdentity& wanted,
                                           std::span<const DeviceIdentity> present,
                                           std::span<const std::string> taken) {
    std::vector<size_t> strong;
    std::vector<size_t> by_name;
    for (size_t i = 0; i < present.size(); ++i) {
        if (present[i].device_class != wanted.device_class) {
            continue;
        }
        if (tied_to_device(wanted, present[i])) {
            strong.push_back(i);
        } else if (present[i].name == wanted.name) {
            by_name.push_back(i);
        }
    }
    if (strong.size() > 1) {
        // Identical devices: the one still in the same place is the one meant.
        std::vector<size_t> in_place;
        for (size_t i : strong) {
            if (wanted.location && present[i].location == wanted.location) {
                in_place.push_back(i);
            }
        }
        if (in_place.size() != 1) {
            return {DeviceMatch::Ambiguous, std::nullopt};
        }
        strong = in_place;
    }
    if (strong.size() == 1) {
        const size_t i = strong.front();
        if (is_taken(taken, present[i])) {
            return {DeviceMatch::InUse, i};
        }
        return {locations_differ(wanted, present[i]) ? DeviceMatch::Moved : DeviceMatch::Exact, i};
    }
    if (by_name.size() == 1) {
        return {DeviceMatch::KindOnly, by_name.front()};
    }
    return {by_name.empty() ? DeviceMatch::Missing : DeviceMatch::Ambiguous, std::nullopt};
}

std::expected<std::string, Error> find_endpoint_for_identity(
    const DeviceIdentity& wanted, std::span<const DeviceIdentity> present,
    std::span<const std::string> taken) {
    const DeviceMatchOutcome match = match_endpoint_identity(wanted, present, taken);
    if (match.match == DeviceMatch::Exact || match.match == DeviceMatch::Moved) {
        return present[*match.index].id;
    }
    return fail(device_status_text(match.match, wanted));
}

}  // namespace tandra
