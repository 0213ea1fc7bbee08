#pragma once
// A shuffled playlist starting over gets a new order that does not open with the item on screen.

#include <cstdint>
#include <functional>

#include "render/source_pass/playlist_order.h"
#include "render/source_pass/source_runtime.h"

namespace tandra::render {

// Shuffling stays on, under a new seed.
void reshuffle_playlist(MediaPlaylist& playlist,
                        const std::function<uint64_t()>& random = random_seed);

}  // namespace tandra::render
