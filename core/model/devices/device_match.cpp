#include "model/devices/device_match.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "model/devices/device_match_rules.h"
#include "model/devices/device_text.h"

namespace tandra {
namespace {

bool moved(const DeviceIdentity& stored, const DeviceIdentity& found) {
    return stored.location && found.location && *stored.location != *found.location;
}

bool non_empty(const std::optional<std::string>& text) {
    return text && !text->empty();
}

class Matcher {
  public:
    Matcher(const DeviceIdentity& stored, std::span<const DeviceIdentity> devices,
            std::span<const std::string> taken)
        : stored_(stored), devices_(devices), taken_(taken) {
        for (size_t i = 0; i < devices.size(); ++i) {
            if (class_compatible(stored, devices[i])) {
                candidates_.push_back(i);
            }
        }
    }

    template <typename Fits>
    std::vector<size_t> fitting(Fits fits) const {
        std::vector<size_t> out;
        std::ranges::copy_if(candidates_, std::back_inserter(out),
                             [&](size_t i) { return fits(devices_[i]); });
        return out;
    }

    // Serial and container evidence: the first fitting device, told apart from others or not.
    std::optional<DeviceMatchOutcome> first_of(const std::vector<size_t>& fit) const {
        if (fit.empty()) {
            return std::nullopt;
        }
        if (fit.size() > 1) {
            return DeviceMatchOutcome{DeviceMatch::Ambiguous, std::nullopt};
        }
        const DeviceIdentity& found = devices_[fit[0]];
        if (is_taken(taken_, found)) {
            return DeviceMatchOutcome{DeviceMatch::InUse, fit[0]};
        }
        return DeviceMatchOutcome{moved(stored_, found) ? DeviceMatch::Moved : DeviceMatch::Exact,
                                  fit[0]};
    }

    // Weaker evidence counts only when it singles out one device.
    std::optional<DeviceMatchOutcome> only_one(const std::vector<size_t>& fit,
                                               DeviceMatch found = DeviceMatch::Exact) const {
        if (fit.size() != 1) {
            return std::nullopt;
        }
        return taken_one(fit[0], found);
    }

    DeviceMatchOutcome taken_one(size_t index, DeviceMatch found) const {
        return DeviceMatchOutcome{is_taken(taken_, devices_[index]) ? DeviceMatch::InUse : found,
                                  index};
    }

  private:
    const DeviceIdentity& stored_;
    std::span<const DeviceIdentity> devices_;
    std::span<const std::string> taken_;
    std::vector<size_t> candidates_;
};

}  // namespace

bool is_taken(std::span<const std::string> taken, const DeviceIdentity& device) {
    return std::ranges::find(taken, device.id) != taken.end();
}

DeviceMatchOutcome match_identity(const DeviceIdentity& stored,
                                  std::span<const DeviceIdentity> devices,
                                  std::span<const std::string> taken) {
    const Matcher m(stored, devices, taken);
    if (non_empty(stored.serial)) {
        if (auto out = m.first_of(m.fitting([&](const DeviceIdentity& d) {
                return matches_by_serial(*stored.serial, stored, d);
            }))) {
            return *out;
        }
    }
    if (non_empty(stored.container)) {
        const std::string name_key = normalize_device_name(stored.name);
        if (auto out = m.first_of(m.fitting([&](const DeviceIdentity& d) {
                return matches_by_container(*stored.container, name_key, stored, d);
            }))) {
            return *out;
        }
    }
    if (!stored.container && stored.id.size() > 6 && stored.id.starts_with("wasapi:")) {
        if (auto out = m.only_one(
                m.fitting([&](const DeviceIdentity& d) { return matches_by_id(stored, d); }))) {
            return *out;
        }
    }
    if (non_empty(stored.stable_id) && !stored.serial) {
        const std::vector<size_t> fit = m.fitting(
            [&](const DeviceIdentity& d) { return matches_by_stable_id(*stored.stable_id, d); });
        if (fit.size() > 1) {
            return {DeviceMatch::Ambiguous, std::nullopt};
        }
        if (auto out = m.only_one(fit)) {
            return *out;
        }
    }
    if (non_empty(stored.location) && !non_empty(stored.serial)) {
        if (auto out = m.only_one(m.fitting([&](const DeviceIdentity& d) {
                return matches_by_location(*stored.location, stored, d);
            }))) {
            return *out;
        }
    }
    const std::vector<size_t> kind =
        m.fitting([&](const DeviceIdentity& d) { return same_kind(stored, d); });
    if (kind.size() > 1) {
        return {DeviceMatch::Ambiguous, std::nullopt};
    }
    if (kind.empty()) {
        return {DeviceMatch::Missing, std::nullopt};
    }
    return m.taken_one(kind[0], DeviceMatch::KindOnly);
}

}  // namespace tandra
