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

std::mutex& slots_lock() {
    static std::mutex lock;
    return lock;
}

std::unordered_map<const TandraRenderer*, RegistrySlot>& slots_table() {
    static std::unordered_map<const TandraRenderer*, RegistrySlot> slots;
    return slots;
}

}  // namespace

void adopt_renderer_projectors(TandraRenderer& renderer,
                               std::shared_ptr<ProjectorRegistry> registry) {
    std::lock_guard guard(slots_lock());
    slots_table()[&renderer] = RegistrySlot{renderer.state, std::move(registry)};
}

std::shared_ptr<ProjectorRegistry> renderer_projectors(TandraRenderer& renderer) {
    std::lock_guard guard(slots_lock());
    auto& slots = slots_table();
    // The registries of freed handles go with the next look-up.
    std::erase_if(slots, [](const auto& slot) { return slot.second.owner.expired(); });
    RegistrySlot& slot = slots[&renderer];
    if (!slot.registry || !same_owner(slot.owner, renderer.state)) {
        slot = RegistrySlot{renderer.state, std::make_shared<ProjectorRegistry>()};
    }
    return slot.registry;
}

}  // namespace tandra
