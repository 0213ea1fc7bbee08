#include "automation/triggers/frame_store.h"

#include <algorithm>

namespace tandra {

std::pair<uint32_t, uint32_t> automation_frame_size(uint32_t width, uint32_t height) {
    constexpr uint32_t most_lines = 1080;
    if (height <= most_lines || height == 0) {
        return {width, height};
    }
    const uint64_t scaled = uint64_t(width) * most_lines / height;
    return {std::max<uint32_t>(uint32_t(scaled) & ~1u, 2), most_lines};
}

void FrameStore::publish_frame(const Uuid& id, uint32_t width, uint32_t height,
                               std::shared_ptr<const std::vector<uint8_t>> frame, uint8_t kind) {
    uint64_t sequence = 0;
    {
        std::lock_guard lock(seq_mutex_);
        sequence = ++sequence_;
    }
    std::shared_ptr<const std::vector<uint8_t>> old;
    {
        std::lock_guard lock(frames_mutex_);
        FrameSlot& slot = slots_[id];
        old = std::exchange(slot.frame, std::move(frame));
        slot.width = width;
        slot.height = height;
        slot.kind = kind;
        slot.sequence = sequence;
    }
    // `old` is let go here, outside the lock.
}

std::map<Uuid, FrameSlot> FrameStore::copy() const {
    std::lock_guard lock(frames_mutex_);
    return slots_;
}

void FrameStore::keep_only(const std::set<Uuid>& watched) {
    std::lock_guard lock(frames_mutex_);
    for (auto it = slots_.begin(); it != slots_.end();) {
        it = watched.contains(it->first) ? std::next(it) : slots_.erase(it);
    }
}

}  // namespace tandra
