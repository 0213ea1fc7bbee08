#include "audio/devices/device_match.h"

#include <algorithm>

namespace tandra::audio {

namespace {

// Ties that name one physical device rather than a place or a kind of device.
bool same_device(const DeviceIdentity& wanted, const DeviceIdentity& present) {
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

bool is_taken(const std::vector<std::string>& taken, const std::string& id) {
    return std::find(taken.begin(), taken.end(), id) != taken.end();
}

}  // namespace

DeviceMatchResult match_device_identity(const DeviceIdentity& wanted,
                                        const std::vector<DeviceIdentity>& present,
                                        const std::vector<std::string>& taken) {
    std::vector<size_t> strong;
    std::vector<size_t> by_name;
    for (size_t i = 0; i < present.size(); ++i) {
        if (present[i].device_class != wanted.device_class) {
            continue;
        }
        if (same_device(wanted, present[i])) {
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
            return {DeviceMatch::Several, 0};
        }
        strong = in_place;
    }
    if (strong.size() == 1) {
        const size_t i = strong.front();
        if (is_taken(taken, present[i].id)) {
            return {DeviceMatch::Taken, i};
        }
        return {locations_differ(wanted, present[i]) ? DeviceMatch::MovedPlace : DeviceMatch::Same,
                i};
    }
    if (by_name.size() == 1) {
        return {DeviceMatch::NameOnly, by_name.front()};
    }
    return {by_name.empty() ? DeviceMatch::None : DeviceMatch::Several, 0};
}

std::string reconnect_failure_text(DeviceMatch outcome, const DeviceIdentity& identity) {
    const std::string& label = identity_label(identity);
    switch (outcome) {
        case DeviceMatch::NameOnly:
            return "A matching " + label + " is connected. Reconnect to use it";
        case DeviceMatch::Several:
            return "Two identical " + label + " are connected; pick one";
        case DeviceMatch::Taken:
            return "Waiting for " + label + "; another source is using it";
        default:
            break;
    }
    if (label.starts_with("{0.0.") && label.find("}.{") != std::string::npos) {
        return "Its audio device is gone: Windows no longer lists the one it was set to. Choose "
               "its device again";
    }
    return "Waiting for " + label + " to be connected";
}

std::expected<std::string, Error> find_audio_device_for_identity(
    const DeviceIdentity& wanted, const std::vector<DeviceIdentity>& present,
    const std::vector<std::string>& taken) {
    const DeviceMatchResult match = match_device_identity(wanted, present, taken);
    if (match.outcome == DeviceMatch::Same || match.outcome == DeviceMatch::MovedPlace) {
        return present[match.index].id;
    }
    return fail(reconnect_failure_text(match.outcome, wanted));
}

}  // namespace tandra::audio
