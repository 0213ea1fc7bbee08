#include "quillet/transport/loop/loop_tasks.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <string>

#include "quillet/log/log_sink.h"

namespace quillet::transport {
namespace {

constexpr uint64_t kDropWarningEvery = 4096;

struct Done {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
};

}  // namespace

LoopTasks::LoopTasks() : wake_fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

LoopTasks::~LoopTasks() {
    if (wake_fd_ >= 0) {
        close(wake_fd_);
    }
}

void LoopTasks::Wake() {
    if (wake_fd_ >= 0) {
        const uint64_t one = 1;
        // A full counter already wakes the loop; nothing to do on failure.
        [[maybe_unused]] const ssize_t n = write(wake_fd_, &one, sizeof one);
    }
}

void LoopTasks::ClearWake() {
    if (wake_fd_ >= 0) {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t n = read(wake_fd_, &count, sizeof count);
    }
}

bool LoopTasks::PostToLoop(LoopTask task, DropNotifierRef notifier, uint64_t bytes) {
    if (terminal_.load() || stop_requested_.load() || !task || !accepting_.load()) {
        return false;
    }
    {
        std::lock_guard lock(queue_mutex_);
        if (terminal_.load()) {
            return false;
        }
        if (tasks_.Push(std::move(task), std::move(notifier), bytes)) {
            const uint64_t total = dropped_tasks_.fetch_add(1) + 1;
            if (total % kDropWarningEvery == 0) {
                log::EmitLog(log::kWarning,
                             "[qlp] PostToLoop backlog capped at " +
                                 std::to_string(kFrameTaskCap) + " — dropped " +
                                 std::to_string(total) +
                                 " stale frame-tasks (loop behind or relay not draining). Memory "
                                 "stays bounded; investigate drain.");
            }
        }
    }
    Wake();
    return true;
}

bool LoopTasks::RunOnLoopAndWait(LoopTask task, int64_t timeout_ms) {
    if (!task) {
        return false;
    }
    if (on_loop_thread()) {
        task();
        return true;
    }
    auto done = std::make_shared<Done>();
    auto wrapper = [task = std::move(task), done] {
        task();
        std::lock_guard lock(done->mutex);
        done->done = true;
        done->cv.notify_all();
    };
    if (!PostToLoop(std::move(wrapper), nullptr)) {
        return false;
    }
    using Clock = std::chrono::steady_clock;
    const auto now = Clock::now();
    auto deadline = now;
    if (timeout_ms > 0) {
        const auto room = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::time_point::max() - now);
        deadline = timeout_ms >= room.count() ? Clock::time_point::max()
                                              : now + std::chrono::milliseconds(timeout_ms);
    }
    std::unique_lock lock(done->mutex);
    while (!done->done) {
        if (Clock::now() >= deadline) {
            return done->done;
        }
        done->cv.wait_until(lock, deadline);
    }
    return true;
}

void LoopTasks::Drain() {
    ClearWake();
    std::deque<LoopTask> batch;
    {
        std::lock_guard lock(queue_mutex_);
        batch = tasks_.Take();
    }
    for (LoopTask& task : batch) {
        if (task) {
            task();
        }
    }
}

void LoopTasks::Terminate() {
    terminal_.store(true);
    LoopTaskQueue discarded;
    {
        std::lock_guard lock(queue_mutex_);
        discarded = std::move(tasks_);
        tasks_ = LoopTaskQueue{};
    }
    // Destroyed outside the lock: a task's captures may post (and be refused) as they go.
    discarded.Clear();
}

}  // namespace quillet::transport
