#pragma once
// The clock's match of a drawn size against its encode groups: the first group, in the order
// given, that takes this frame at exactly that size and holds textures to draw into answers a
// copy of them. A group's textures are the ones its encoder last took; a group that has none yet
// is passed over.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "clock/delivery/encode_group.h"

namespace tandra::clock {

// Each group's lock is taken for its own question only, one group at a time; a broken one fails
// as "group". Null slots are passed over.
std::optional<std::vector<SharedTexture>> due_group_target(std::span<GroupSlot* const> groups,
                                                           const TickSnapshot& snapshot,
                                                           uint64_t frame_no, uint32_t width,
                                                           uint32_t height);

}  // namespace tandra::clock
