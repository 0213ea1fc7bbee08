#include "clock/supervisor/other_destination_keys.h"

namespace tandra {

std::vector<std::string> keys_of_other_destinations(DestinationKeys& keys,
                                                    const std::string& destination) {
    std::vector<std::string> out;
    {
        std::lock_guard own(keys.own_key_mutex);
        for (const auto& [id, found] : keys.own) {
            if (id == destination || !found) {
                continue;
            }
            std::lock_guard lock(found->mutex);
            if (found->key) {
                out.push_back(*found->key);
            }
        }
    }
    std::lock_guard managed(keys.managed_mutex);
    for (const auto& [id, key] : keys.managed) {
        out.push_back(key);
    }
    return out;
}

}  // namespace tandra
