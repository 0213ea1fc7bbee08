#pragma once
// The end calls to the streaming service that still run on their own threads (stopping a stream
// never waits for the network): counted so that closing the studio can wait for them a while, and
// each call's thread kept so that it is joined once it is over.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace tandra {

inline constexpr auto end_call_close_bound = std::chrono::seconds(10);

class PendingEndCalls {
  public:
    // `close_bound`: how long dropping the count waits for the calls still running.
    explicit PendingEndCalls(std::chrono::milliseconds close_bound = end_call_close_bound);
    // Waits at most the close bound for the threads of the calls still running and joins them; one
    // still on the network then is let go, holding nothing of this object's but its share of the
    // count. Calls raised by hand are not waited for.
    ~PendingEndCalls();
    PendingEndCalls(const PendingEndCalls&) = delete;
    PendingEndCalls& operator=(const PendingEndCalls&) = delete;

    // Runs `body` on a thread named `name`, counted until it returns (also by a failure, which is
    // dropped); the thread is joined by a later start, wait or the destructor. False when the
    // system refused a thread: nothing ran and the count is as it was.
    bool start(const std::string& name, std::move_only_function<void()> body);

    // A call about to run elsewhere.
    void raise();
    // A call's body has returned, also by a failure: one fewer (never below none), and every
    // waiter looks again.
    void complete();
    uint64_t count() const;
    // Whether none were left before `deadline`; the threads of the calls that are over are
    // joined.
    bool wait_until_none(std::chrono::steady_clock::time_point deadline);

  private:
    // Shared with the calls' threads, so that one let go never touches a freed count.
    struct Count {
        std::mutex lock;  // "pending end calls"
        std::condition_variable changed;
        uint64_t count = 0;
    };
    struct Call {
        std::thread thread;
        std::shared_ptr<bool> over;  // under the count's lock
    };
    void join_over();

    std::shared_ptr<Count> count_ = std::make_shared<Count>();
    std::chrono::milliseconds close_bound_;
    std::list<Call> calls_;  // under the count's lock
};

// The process's one count.
PendingEndCalls& pending_end_calls();

}  // namespace tandra
