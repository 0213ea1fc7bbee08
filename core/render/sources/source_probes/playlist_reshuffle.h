#pragma once
// A shuffled playlist starting over gets a new order that does not open with the item on screen.

#include <cstdint>
#include <functional>
#include <optional>

#include "render/frame/source_pass/playlist_order.h"

namespace tandra::render {

// Where a playlist is: how many items it has, how many it has started so far (0 for the first)
// and the seed of its shuffled order (none: it plays in order).
struct PlaylistPosition {
    uint64_t items = 0;
    uint64_t counter = 0;
    std::optional<uint64_t> shuffle_seed;
};

// A new seed whose order does not open with the item shown now; shuffling is on after it.
void reshuffle_playlist(PlaylistPosition& playlist,
                        const std::function<uint64_t()>& random = random_seed);

}  // namespace tandra::render
