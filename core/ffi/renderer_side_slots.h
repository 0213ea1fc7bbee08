#pragma once
// A record kept beside each live renderer handle, such as its projectors or its browser pages. A
// record belongs to the handle's clock state, not to its address: a handle freed and a new one
// made at the same address starts with a record of its own.

#include <memory>
#include <mutex>
#include <unordered_map>

#include "clock/renderer/renderer_handle.h"

namespace tandra {

template <typename T>
class RendererSideSlots {
  public:
    // The handle's record, made on first use.
    std::shared_ptr<T> of(TandraRenderer& renderer) {
        std::lock_guard guard(lock_);
        // The records of freed handles go with the next look-up.
        std::erase_if(slots_, [](const auto& slot) { return slot.second.owner.expired(); });
        Slot& slot = slots_[&renderer];
        if (!slot.value || !same_owner(slot.owner, renderer.state)) {
            slot = Slot{renderer.state, std::make_shared<T>()};
        }
        return slot.value;
    }

    // Makes `value` the handle's record.
    void adopt(TandraRenderer& renderer, std::shared_ptr<T> value) {
        std::lock_guard guard(lock_);
        slots_[&renderer] = Slot{renderer.state, std::move(value)};
    }

  private:
    struct Slot {
        std::weak_ptr<clock::ClockShared> owner;
        std::shared_ptr<T> value;
    };

    static bool same_owner(const std::weak_ptr<clock::ClockShared>& a,
                           const std::shared_ptr<clock::ClockShared>& b) {
        return !a.owner_before(b) && !b.owner_before(a);
    }

    std::mutex lock_;
    std::unordered_map<const TandraRenderer*, Slot> slots_;
};

}  // namespace tandra
