#pragma once
// A push run by a test on a thread of the test's own.

#include <thread>
#include <utility>

#include "output/stream/push/stream_push.h"

namespace tandra::output::stream::test {

// A push on a thread of the test's own, joined on every way out of the test: a failed assertion
// that returns early stops the push first, since a thread left joinable ends the program.
class JoinedPush {
  public:
    explicit JoinedPush(StreamPushJob job)
        : stop_(job.stop), thread_([job = std::move(job)]() mutable {
              StreamPushCounters counters;
              run_stream_push(job, counters);
          }) {}
    JoinedPush(const JoinedPush&) = delete;
    JoinedPush& operator=(const JoinedPush&) = delete;
    ~JoinedPush() {
        if (thread_.joinable()) {
            cancel_flag_set(stop_);
            thread_.join();
        }
    }
    // Waits for the push to end by itself (its channel closed, say).
    void join() { thread_.join(); }

  private:
    CancelFlag stop_;
    std::thread thread_;
};

}  // namespace tandra::output::stream::test
