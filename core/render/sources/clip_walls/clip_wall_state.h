#pragma once
// What the renderer keeps for one clip wall from frame to frame, in a table keyed by the wall
// source's id; and the two questions the frame code asks of that table.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/uuid.h"
#include "model/clip_wall/clip_wall_schedule.h"
#include "render/sources/clip_walls/folder_listing.h"
#include "render/sources/clip_walls/wall_player.h"
#include "render/sources/clip_walls/wall_sound_player.h"

namespace tandra::render::clip_walls {

struct ExtraFolder {
    std::string name;  // as the settings give it, inside the wall's folder
    std::shared_ptr<FolderListing> listing;
};

struct ClipWallState {
    std::optional<std::string> folder;  // trimmed, as last seen
    std::shared_ptr<FolderListing> listing;
    std::optional<std::string> logged_listing_error;
    std::optional<std::chrono::nanoseconds> last_shown;  // monotonic
    std::vector<ExtraFolder> extra_folders;
    std::vector<std::string> clips;  // ordered; clip indices index this list
    ClipSplit weights;
    std::unordered_map<std::string, WallPlayer> players;  // by clip path
    WallSoundState sound;
};

struct UuidHash {
    size_t operator()(const Uuid& id) const;
};

using ClipWallTable = std::unordered_map<Uuid, ClipWallState, UuidHash>;

// The ids of the walls that hold a state, in a fresh set.
std::unordered_set<Uuid, UuidHash> clip_wall_ids(const ClipWallTable& walls);

// Whether some wall shown less than 5 s ago has a player with open media or an open job
// pending: the frame clock keeps rendering while walls move.
bool clip_walls_playing(const ClipWallTable& walls, std::chrono::nanoseconds now);

// Empties a wall that has been off screen too long: its players, listings, clips and sound go;
// shown again, it is rebuilt from its folder.
void release_wall(ClipWallState& wall);

}  // namespace tandra::render::clip_walls
