#include "output/group_targets/group_targets.h"

namespace tandra::clock {
namespace {

// The textures the group holds now, read under its lock.
std::optional<std::vector<SharedTexture>> current_textures(GroupSlot& slot) {
    std::optional<GroupSlot::Guard> guard;
    try {
        guard.emplace(slot.strict());
    } catch (const BrokenLock&) {
        throw BrokenLock("group: a thread failed while holding this lock");
    }
    if (!(*guard)->has_value()) {
        return std::nullopt;
    }
    return (**guard)->last_textures;
}

}  // namespace

std::optional<std::vector<SharedTexture>> due_group_target(std::span<GroupSlot* const> groups,
                                                           const TickSnapshot& snapshot,
                                                           uint64_t frame_no, uint32_t width,
                                                           uint32_t height) {
    const FrameSize wanted{width, height};
    for (GroupSlot* slot : groups) {
        if (slot == nullptr) {
            continue;
        }
        // Asked and read under two takes of the lock: the group may change in between, and
        // then the next frame's match sees the change.
        if (group_takes_frame(*slot, snapshot, frame_no) != wanted) {
            continue;
        }
        if (std::optional<std::vector<SharedTexture>> textures = current_textures(*slot)) {
            return textures;
        }
    }
    return std::nullopt;
}

}  // namespace tandra::clock
