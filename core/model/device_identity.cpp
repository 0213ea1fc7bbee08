#include "model/device_identity.h"

namespace tandra {

bool same_device(const DeviceIdentity& a, const DeviceIdentity& b) {
    if (!a.location || !b.location) {
        return a.id == b.id;
    }
    if (*a.location != *b.location) {
        return false;
    }
    if (!a.instance || !b.instance) {
        return true;
    }
    return *a.instance == *b.instance;
}

void remove_same_device(std::vector<DeviceIdentity>& identities, const DeviceIdentity& device) {
    std::erase_if(identities,
                  [&](const DeviceIdentity& entry) { return same_device(entry, device); });
}

}  // namespace tandra
