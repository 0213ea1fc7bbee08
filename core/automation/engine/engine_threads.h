#pragma once
// The engine's threads, all owned: long-lived loops, one per run, one per put back. A thread's
// body never lets an exception out (a broken named lock is fatal with the lock's name; any other
// failure ends only that thread, reported on the error stream). Finished threads are joined when
// the next one starts; `join_all` joins every one, waiting at most a bound for those still going.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace tandra {

class EngineThreads {
  public:
    EngineThreads() = default;
    EngineThreads(const EngineThreads&) = delete;
    EngineThreads& operator=(const EngineThreads&) = delete;
    ~EngineThreads();

    // Starts `body` on a thread with that name; false when the system refuses a thread or the
    // threads were joined already (a stopped engine starts nothing). The body holds a share of
    // the engine that owns these threads, so the engine outlives every running body.
    bool spawn(const std::string& name, std::function<void()> body);
    // Joins every thread; one still going after `bound` is let go with a report (it holds its
    // own share of what it uses). Threads started meanwhile are joined too. Never called from
    // an engine thread.
    void join_all(std::chrono::milliseconds bound);
    size_t running();

  private:
    // Shared with the threads, so a thread that was let go never touches a freed registry.
    struct Board {
        std::mutex mutex;
        std::condition_variable changed;
    };
    struct Slot {
        std::string name;
        bool finished = false;  // under the board's mutex
    };
    struct Entry {
        std::shared_ptr<Slot> slot;
        std::thread thread;
    };
    void reap_finished(std::unique_lock<std::mutex>& lock);

    std::shared_ptr<Board> board_ = std::make_shared<Board>();
    std::list<Entry> entries_;  // under the board's mutex
    bool closed_ = false;       // under the board's mutex: set by join_all
};

}  // namespace tandra
