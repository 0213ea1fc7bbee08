#include "quillet/transport/loop/loop_task_queue.h"

namespace quillet::transport {

void LoopTaskQueue::drop_oldest_frame() {
    const auto oldest = frame_index_.front();
    frame_index_.pop_front();
    drop_counts_[oldest->drop_notifier] += 1;
    frame_bytes_ -= oldest->bytes;
    tasks_.erase(oldest);
}

bool LoopTaskQueue::Push(LoopTask task, DropNotifierRef notifier, uint64_t bytes) {
    bool dropped = false;
    const bool frame = static_cast<bool>(notifier);
    if (frame) {
        if (frame_index_.size() >= kFrameTaskCap) {
            drop_oldest_frame();
            dropped = true;
        }
        while (!frame_index_.empty() && frame_bytes_ + bytes > kFrameBytesCap) {
            drop_oldest_frame();
            dropped = true;
        }
    } else {
        bytes = 0;
    }
    tasks_.push_back(Entry{std::move(task), std::move(notifier), bytes});
    if (frame) {
        frame_index_.push_back(std::prev(tasks_.end()));
        frame_bytes_ += bytes;
    }
    return dropped;
}

std::deque<LoopTask> LoopTaskQueue::Take() {
    std::deque<LoopTask> out;
    for (auto& [notifier, count] : drop_counts_) {
        out.push_back([notifier = notifier, count = count] {
            if (notifier && *notifier) {
                (*notifier)(count);
            }
        });
    }
    for (Entry& entry : tasks_) {
        out.push_back(std::move(entry.task));
    }
    Clear();
    return out;
}

void LoopTaskQueue::Clear() {
    frame_bytes_ = 0;
    frame_index_.clear();
    tasks_.clear();
    drop_counts_.clear();
}

}  // namespace quillet::transport
