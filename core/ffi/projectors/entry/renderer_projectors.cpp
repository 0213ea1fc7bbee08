#include "ffi/projectors/entry/renderer_projectors.h"

#include <mutex>
#include <unordered_map>

#include "ffi/renderer/renderer_handle.h"

namespace tandra {
namespace {

struct RegistrySlot {
    std::weak_ptr<clock::ClockShared> owner;
    std::shared_ptr<ProjectorRegistry> registry;
};

bool same_owner(const std::weak_ptr<clock::ClockShared>& a,
                const std::shared_ptr<clock::ClockShared>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

std::shared_ptr<ProjectorRegistry> renderer_projectors(TandraRenderer& renderer) {
    static std::mutex lock;
    static std::unordered_map<const TandraRenderer*, RegistrySlot> slots;
    std::lock_guard guard(lock);
    // The registries of freed handles go with the next look-up.
    std::erase_if(slots, [](const auto& slot) { return slot.second.owner.expired(); });
    RegistrySlot& slot = slots[&renderer];
    if (!slot.registry || !same_owner(slot.owner, renderer.state)) {
        slot = RegistrySlot{renderer.state, std::make_shared<ProjectorRegistry>()};
    }
    return slot.registry;
}

}  // namespace tandra
