#include "model/devices/device_session.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "model/devices/device_match_rules.h"
#include "model/devices/device_status.h"
#include "model/usage/uuid_hash_set.h"

namespace tandra {
namespace {

struct DeviceSession {
    std::mutex lock;  // "device session"
    std::unordered_map<Uuid, DeviceIdentity, UuidHash> pins;
    std::unordered_map<Uuid, DeviceMemory, UuidHash> memory;
    std::unordered_set<Uuid, UuidHash> chosen;
    std::unordered_map<Uuid, std::string, UuidHash> claims;  // source to the device key it holds
};

DeviceSession& session() {
    static DeviceSession the_session;
    return the_session;
}

bool lookalikes_contain(const std::vector<DeviceIdentity>& list, const DeviceIdentity& device) {
    return std::ranges::any_of(
        list, [&](const DeviceIdentity& entry) { return same_device(entry, device); });
}

bool has_usb_ids(const DeviceIdentity& d) {
    return d.vendor_id && d.product_id;
}

bool non_empty(const std::optional<std::string>& text) {
    return text && !text->empty();
}

// The entry's device becomes `device`, which stops being one of its lookalikes.
DeviceMemory& remember_as_device(DeviceSession& s, const Uuid& source,
                                 const DeviceIdentity& device) {
    DeviceMemory& entry = s.memory.try_emplace(source, DeviceMemory{device, {}}).first->second;
    remove_same_device(entry.lookalikes, device);
    entry.device = device;
    return entry;
}

void remember(DeviceSession& s, const Uuid& source, size_t found,
              std::span<const DeviceIdentity> devices) {
    const DeviceIdentity& device = devices[found];
    DeviceMemory& entry = remember_as_device(s, source, device);
    for (size_t i = 0; i < devices.size(); ++i) {
        const DeviceIdentity& other = devices[i];
        if (i != found && class_compatible(device, other) && same_kind(device, other) &&
            std::ranges::find(entry.lookalikes, other) == entry.lookalikes.end() &&
            !same_device(other, device)) {
            entry.lookalikes.push_back(other);
        }
    }
}

// An ambiguity settles when exactly one contender is the remembered device and every other one
// is known, by its location, as a lookalike.
DeviceMatchOutcome settle_from_memory(const DeviceMemory& entry,
                                      std::span<const DeviceIdentity> devices,
                                      std::span<const std::string> taken) {
    const DeviceMatchOutcome ambiguous{DeviceMatch::Ambiguous, std::nullopt};
    std::optional<size_t> recognised;
    size_t recognised_count = 0;
    for (size_t i = 0; i < devices.size(); ++i) {
        const DeviceIdentity& d = devices[i];
        if (!class_compatible(entry.device, d) || !same_kind(entry.device, d)) {
            continue;
        }
        if (matches_remembered(entry, d)) {
            recognised = i;
            ++recognised_count;
            continue;
        }
        const bool known_elsewhere =
            d.location && std::ranges::any_of(entry.lookalikes, [&](const DeviceIdentity& l) {
                return l.location == d.location;
            });
        if (!known_elsewhere) {
            return ambiguous;
        }
    }
    if (recognised_count != 1 || is_taken(taken, devices[*recognised])) {
        return ambiguous;
    }
    return {DeviceMatch::FromMemory, recognised};
}

DeviceMatchOutcome resolve_locked(DeviceSession& s, const Uuid& source,
                                  const DeviceIdentity& stored,
                                  std::span<const DeviceIdentity> devices,
                                  std::span<const std::string> taken) {
    std::optional<DeviceMatchOutcome> outcome;
    if (auto pin = s.pins.find(source); pin != s.pins.end()) {
        if (pin->second == stored) {
            if (auto it = std::ranges::find(devices, pin->second); it != devices.end()) {
                const auto index = static_cast<size_t>(it - devices.begin());
                outcome = DeviceMatchOutcome{
                    is_taken(taken, *it) ? DeviceMatch::InUse : DeviceMatch::Exact, index};
            }
        }
        if (!outcome) {
            s.pins.erase(pin);
        }
    }
    if (!outcome) {
        outcome = match_identity(stored, devices, taken);
    }
    const auto entry = s.memory.find(source);
    const bool has_memory = entry != s.memory.end();
    switch (outcome->match) {
        case DeviceMatch::Ambiguous:
            if (has_memory) {
                outcome = settle_from_memory(entry->second, devices, taken);
            }
            break;
        case DeviceMatch::KindOnly:
            if (has_memory && matches_remembered(entry->second, devices[*outcome->index])) {
                outcome->match = DeviceMatch::FromMemory;
            }
            break;
        default:
            break;
    }
    switch (outcome->match) {
        case DeviceMatch::Exact:
        case DeviceMatch::Moved:
        case DeviceMatch::FromMemory:
            remember(s, source, *outcome->index, devices);
            break;
        default:
            break;
    }
    return *outcome;
}

}  // namespace

bool knows_only_its_id(const DeviceIdentity& identity) {
    return !identity.id.empty() && (identity.name.empty() || identity.name == identity.id) &&
           (!identity.stable_id || *identity.stable_id == identity.id) &&
           !non_empty(identity.serial) && !identity.vendor_id && !identity.product_id &&
           !non_empty(identity.location) && !non_empty(identity.model) &&
           !non_empty(identity.instance) && !non_empty(identity.container);
}

bool matches_remembered(const DeviceMemory& memory, const DeviceIdentity& device) {
    const DeviceIdentity& known = memory.device;
    if (known.device_class != device.device_class ||
        (!known.backend.empty() && !device.backend.empty() && known.backend != device.backend)) {
        return false;
    }
    if (non_empty(known.serial) ? device.serial != known.serial : non_empty(device.serial)) {
        return false;
    }
    if (known.instance && device.instance && *known.instance != *device.instance) {
        return false;
    }
    bool same;
    if (has_usb_ids(known) && has_usb_ids(device)) {
        same = known.vendor_id == device.vendor_id && known.product_id == device.product_id &&
               (!known.model || !device.model || *known.model == *device.model);
    } else {
        same = same_kind(known, device) && !known.name.empty() && known.name == device.name;
    }
    return same && !lookalikes_contain(memory.lookalikes, device);
}

DeviceMatchOutcome resolve_device_identity(const Uuid& source, const DeviceIdentity& stored,
                                           std::span<const DeviceIdentity> devices,
                                           std::span<const std::string> taken) {
    DeviceSession& s = session();
    const std::lock_guard held(s.lock);
    return resolve_locked(s, source, stored, devices, taken);
}

Result<size_t> resolve_source_device(const Uuid& source, const DeviceIdentity& stored,
                                     std::span<const DeviceIdentity> devices,
                                     std::span<const std::string> taken) {
    DeviceSession& s = session();
    const std::lock_guard held(s.lock);
    DeviceMatchOutcome outcome = resolve_locked(s, source, stored, devices, taken);
    if (outcome.match == DeviceMatch::Missing) {
        if (auto entry = s.memory.find(source); entry != s.memory.end()) {
            outcome = match_identity(entry->second.device, devices, taken);
            if (outcome.match == DeviceMatch::KindOnly &&
                matches_remembered(entry->second, devices[*outcome.index])) {
                outcome.match = DeviceMatch::FromMemory;
            }
        }
    }
    switch (outcome.match) {
        case DeviceMatch::Exact:
        case DeviceMatch::KindOnly:
        case DeviceMatch::Moved:
        case DeviceMatch::FromMemory:
            return *outcome.index;
        default:
            return fail(device_status_text(outcome.match, stored));
    }
}

void pin_device(const Uuid& source, const DeviceIdentity& identity) {
    DeviceSession& s = session();
    const std::lock_guard held(s.lock);
    s.pins.insert_or_assign(source, identity);
    remember_as_device(s, source, identity);
}

void device_session_remember(const Uuid& source, const DeviceIdentity& device) {
    DeviceSession& s = session();
    const std::lock_guard held(s.lock);
    remember_as_device(s, source, device);
}

void unpin_device(const Uuid& source) {
    DeviceSession& s = session();
    const std::lock_guard held(s.lock);
    s.pins.erase(source);
}

void unpin_device_if(const Uuid& source, const DeviceIdentity& identity) {
    DeviceSession& s = session();
    const std::lock_guard held(s.lock);
    if (auto pin = s.pins.find(source); pin != s.pins.end() && pin->second == identity) {
        s.pins.erase(pin);
    }
}

void mark_device_chosen(const Uuid& source) {
    DeviceSession& s = session();
    const std::lock_guard held(s.lock);
    s.chosen.insert(source);
}

bool take_device_chosen(const Uuid& source) {
    DeviceSession& s = session();
    const std::lock_guard held(s.lock);
    return s.chosen.erase(source) > 0;
}

void forget_device_session(const Uuid& source) {
    DeviceSession& s = session();
    const std::lock_guard held(s.lock);
    s.pins.erase(source);
    s.memory.erase(source);
    s.chosen.erase(source);
}

std::optional<DeviceMemory> remembered_device(const Uuid& source) {
    DeviceSession& s = session();
    const std::lock_guard held(s.lock);
    if (auto entry = s.memory.find(source); entry != s.memory.end()) {
        return entry->second;
    }
    return std::nullopt;
}

void claim_device(const Uuid& source, std::string device_key) {
    DeviceSession& s = session();
    const std::lock_guard held(s.lock);
    s.claims.insert_or_assign(source, std::move(device_key));
}

std::optional<Uuid> claim_device_unless_held(const Uuid& source, std::string device_key) {
    DeviceSession& s = session();
    const std::lock_guard held(s.lock);
    for (const auto& [holder, key] : s.claims) {
        if (holder != source && key == device_key) {
            return holder;
        }
    }
    s.claims.insert_or_assign(source, std::move(device_key));
    return std::nullopt;
}

void release_device_claim(const Uuid& source) {
    DeviceSession& s = session();
    const std::lock_guard held(s.lock);
    s.claims.erase(source);
}

std::optional<std::string> device_claim(const Uuid& source) {
    DeviceSession& s = session();
    const std::lock_guard held(s.lock);
    if (auto claim = s.claims.find(source); claim != s.claims.end()) {
        return claim->second;
    }
    return std::nullopt;
}

}  // namespace tandra
