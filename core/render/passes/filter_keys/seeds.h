#pragma once
// Seeds of random-looking filters: pure functions of ids, so a filter looks the same on every
// frame and on every machine.

#include <cstdint>

#include "base/uuid.h"

namespace tandra::render {

// A source's (or a scene's) seed: the hash of its id's 16 bytes.
uint64_t id_seed(const Uuid& id);

// A layer's seed: the hash of the canvas id, the item id and the layer index (eight bytes, least
// significant first), as one message.
uint64_t layer_seed(const Uuid& canvas, const Uuid& item, uint64_t layer);

}  // namespace tandra::render
