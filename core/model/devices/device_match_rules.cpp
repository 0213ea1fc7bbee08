#include "model/devices/device_match_rules.h"

#include <string>

#include "model/devices/device_candidates.h"
#include "model/devices/device_text.h"

namespace tandra {
namespace {

// When `stored` has the value, the candidate has an equal one.
template <typename T>
bool stored_value_kept(const std::optional<T>& stored, const std::optional<T>& candidate) {
    return !stored || stored == candidate;
}

bool both_have_usb_ids(const DeviceIdentity& a, const DeviceIdentity& b) {
    return a.vendor_id && a.product_id && b.vendor_id && b.product_id;
}

}  // namespace

bool same_kind(const DeviceIdentity& a, const DeviceIdentity& b) {
    if (both_have_usb_ids(a, b)) {
        return a.vendor_id == b.vendor_id && a.product_id == b.product_id;
    }
    if (a.model && !a.model->empty() && b.model && !b.model->empty()) {
        return *a.model == *b.model;
    }
    return !a.name.empty() && a.name == b.name;
}

bool class_compatible(const DeviceIdentity& stored, const DeviceIdentity& candidate) {
    return stored.device_class == candidate.device_class &&
           (stored.backend.empty() || candidate.backend.empty() ||
            stored.backend == candidate.backend);
}

bool matches_by_serial(std::string_view serial, const DeviceIdentity& stored,
                       const DeviceIdentity& candidate) {
    if (!candidate.serial || *candidate.serial != serial) {
        return false;
    }
    if (!stored_value_kept(stored.vendor_id, candidate.vendor_id) ||
        !stored_value_kept(stored.product_id, candidate.product_id)) {
        return false;
    }
    // Without both USB ids the serial alone may be shared by devices of different makers.
    if ((!stored.vendor_id || !stored.product_id) && stored.model && candidate.model &&
        *stored.model != *candidate.model) {
        return false;
    }
    return stored_value_kept(stored.instance, candidate.instance);
}

bool container_matches(std::string_view container, const DeviceIdentity& candidate) {
    return normalize_id_text(candidate.container, container);
}

bool matches_by_container(std::string_view container, std::string_view name_key,
                          const DeviceIdentity& stored, const DeviceIdentity& candidate) {
    if (!container_matches(container, candidate) ||
        normalize_device_name(candidate.name) != name_key) {
        return false;
    }
    return !stored.instance || !candidate.instance || *stored.instance == *candidate.instance;
}

bool matches_by_location(std::string_view location, const DeviceIdentity& stored,
                         const DeviceIdentity& candidate) {
    return same_kind(stored, candidate) && candidate.location && *candidate.location == location &&
           stored_value_kept(stored.instance, candidate.instance);
}

bool matches_by_id(const DeviceIdentity& stored, const DeviceIdentity& candidate) {
    return candidate.id == stored.id && (!stored.vendor_id || same_kind(stored, candidate));
}

bool matches_by_stable_id(std::string_view stable_id, const DeviceIdentity& candidate) {
    return candidate.stable_id && *candidate.stable_id == stable_id;
}

bool matches_by_class_and_model(const DeviceIdentity& stored, const DeviceIdentity& candidate) {
    return matches_by_class(stored, candidate) && same_kind(stored, candidate);
}

bool matches_by_class(const DeviceIdentity& stored, const DeviceIdentity& candidate) {
    return class_compatible(stored, candidate);
}

bool matches_by_name(const DeviceIdentity& stored, const DeviceIdentity& candidate) {
    return named_like_camera(candidate, stored);
}

Result<std::vector<size_t>> exact_candidates(const DeviceIdentity& stored,
                                             std::span<const DeviceIdentity> candidates,
                                             std::span<const size_t> positions) {
    std::vector<size_t> exact;
    for (size_t position : positions) {
        if (position >= candidates.size()) {
            return fail("device position beyond the device list");
        }
        if (candidates[position] == stored) {
            exact.push_back(position);
        }
    }
    return exact;
}

}  // namespace tandra
