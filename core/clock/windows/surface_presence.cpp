#include "clock/windows/surface_presence.h"

#include <algorithm>

namespace tandra::clock {

const SurfacePresence* find_presence(const SurfacePresences& presences, const SurfaceKey& key) {
    auto found =
        std::ranges::find_if(presences, [&](const auto& entry) { return entry.first == key; });
    return found == presences.end() ? nullptr : &found->second;
}

int surface_state_number(const SurfacePresences& presences, uint32_t number) {
    const std::optional<SurfaceKey> key = surface_key_from_u32(number);
    if (!key) {
        return -1;
    }
    const SurfacePresence* presence = find_presence(presences, *key);
    if (!presence) {
        return 0;
    }
    if (presence->error) {
        return -1;
    }
    if (presence->presented) {
        return 1;
    }
    switch (presence->report) {
        case PresenterReport::Alive: return 2;
        case PresenterReport::NotVisible: return 3;
        case PresenterReport::None: break;
    }
    return 0;
}

}  // namespace tandra::clock
