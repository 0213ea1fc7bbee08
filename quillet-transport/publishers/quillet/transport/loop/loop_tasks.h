// How other threads reach a connection's loop thread: PostToLoop queues a task and returns at
// once; RunOnLoopAndWait queues one and waits, for a bounded time, until the loop has run it.
// The loop thread polls wake_fd() (an eventfd, readable while tasks wait) and drains once per
// turn. Tasks and drop notices run on the loop thread, never under the queue's mutex.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "quillet/transport/loop/loop_task_queue.h"

namespace quillet::transport {

class LoopTasks {
public:
    LoopTasks();
    ~LoopTasks();
    LoopTasks(const LoopTasks&) = delete;
    LoopTasks& operator=(const LoopTasks&) = delete;

    // Any thread. False for an empty task, before the loop accepts work, once a stop was
    // requested and once the connection has ended.
    bool PostToLoop(LoopTask task, DropNotifierRef notifier, uint64_t bytes = 0);
    // Any thread; from the loop thread itself the task runs at once. False when the task did not
    // run within the timeout (it may still run later).
    bool RunOnLoopAndWait(LoopTask task, int64_t timeout_ms);

    // Loop thread: takes every queued task under the mutex and runs them outside it.
    void Drain();
    // Loop thread, first of all: the thread tasks run on.
    void BindLoopThread() { loop_thread_.store(std::this_thread::get_id()); }
    bool on_loop_thread() const { return loop_thread_.load() == std::this_thread::get_id(); }

    // The loop exists: posts are accepted from now on.
    void Accept() { accepting_.store(true); }
    void RequestStop() { stop_requested_.store(true); Wake(); }
    bool stop_requested() const { return stop_requested_.load(); }
    // Teardown: nothing more is accepted and every queued task is discarded unrun.
    void Terminate();
    bool terminal() const { return terminal_.load(); }

    int wake_fd() const { return wake_fd_; }
    uint64_t dropped_tasks() const { return dropped_tasks_.load(); }

private:
    void Wake();
    void ClearWake();

    std::mutex queue_mutex_;
    LoopTaskQueue tasks_;
    std::atomic<uint64_t> dropped_tasks_{0};
    std::atomic<bool> accepting_{false};
    std::atomic<bool> stop_requested_{false};
    std::atomic<bool> terminal_{false};
    std::atomic<std::thread::id> loop_thread_{};
    int wake_fd_ = -1;
};

}  // namespace quillet::transport
