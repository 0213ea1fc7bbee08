#include "render/sources/clip_walls/clip_wall_state.h"

#include <cstring>

#include "render/sources/clip_walls/wall_retention.h"

namespace tandra::render::clip_walls {

size_t UuidHash::operator()(const Uuid& id) const {
    uint64_t halves[2];
    std::memcpy(halves, id.bytes.data(), sizeof(halves));
    return std::hash<uint64_t>{}(halves[0] ^ (halves[1] * 0x9E3779B97F4A7C15u));
}

std::unordered_set<Uuid, UuidHash> clip_wall_ids(const ClipWallTable& walls) {
    std::unordered_set<Uuid, UuidHash> ids;
    for (const auto& [id, wall] : walls) {
        ids.insert(id);
    }
    return ids;
}

bool clip_walls_playing(const ClipWallTable& walls, std::chrono::nanoseconds now) {
    for (const auto& [id, wall] : walls) {
        if (!wall_recently_shown(wall.last_shown, now)) {
            continue;
        }
        for (const auto& [path, player] : wall.players) {
            if (player.media || player.open_job) {
                return true;
            }
        }
    }
    return false;
}

void release_wall(ClipWallState& wall) {
    wall = ClipWallState{};
}

}  // namespace tandra::render::clip_walls
