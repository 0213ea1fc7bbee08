#pragma once
// The end calls to the streaming service that still run on their own threads (stopping a stream
// never waits for the network), counted so that closing the studio can wait for them a while.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tandra {

class PendingEndCalls {
  public:
    // An end-call thread is about to start.
    void raise();
    // An end-call thread's body has returned, also by a failure: one fewer (never below none),
    // and every waiter looks again.
    void complete();
    uint64_t count() const;
    // Whether none were left before `deadline`.
    bool wait_until_none(std::chrono::steady_clock::time_point deadline) const;

  private:
    mutable std::mutex lock_;  // "pending end calls"
    mutable std::condition_variable changed_;
    uint64_t count_ = 0;
};

// The process's one count.
PendingEndCalls& pending_end_calls();

}  // namespace tandra
