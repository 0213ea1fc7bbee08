// The queue of work other threads hand to a connection's loop thread. Frame tasks carry their
// track's drop notifier and are capped at 2048 pending: beyond that the oldest frame task is
// dropped, and its notifier is told how many of its tasks went, before the next drain's tasks.
// Plain tasks are never dropped. The caller holds the connection's queue mutex.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>

namespace quillet::transport {

using LoopTask = std::function<void()>;
using DropNotifier = std::function<void(uint64_t)>;
using DropNotifierRef = std::shared_ptr<DropNotifier>;

inline constexpr size_t kFrameTaskCap = 2048;
// Pending frame tasks are bounded by their bytes too: 2048 keyframes could be hundreds of MB.
inline constexpr uint64_t kFrameBytesCap = 64ull << 20;

class LoopTaskQueue {
public:
    // Whether an older frame task was dropped to make room. `bytes` is what a frame task holds.
    bool Push(LoopTask task, DropNotifierRef notifier, uint64_t bytes = 0);
    // The drop notices (one per notifier, its sum), then every task oldest first; leaves the
    // queue empty.
    std::deque<LoopTask> Take();
    // Discards everything unrun.
    void Clear();

    size_t size() const { return tasks_.size(); }
    size_t frame_tasks() const { return frame_index_.size(); }
    uint64_t frame_bytes() const { return frame_bytes_; }

private:
    struct Entry {
        LoopTask task;
        DropNotifierRef drop_notifier;
        uint64_t bytes = 0;
    };
    void drop_oldest_frame();

    std::list<Entry> tasks_;
    std::deque<std::list<Entry>::iterator> frame_index_;
    std::map<DropNotifierRef, uint64_t, std::owner_less<DropNotifierRef>> drop_counts_;
    uint64_t frame_bytes_ = 0;
};

}  // namespace quillet::transport
