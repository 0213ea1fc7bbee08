#pragma once
// The fixed pool of detect workers: made once for the life of the detect thread (up to four
// threads, a quarter of the processors), each pass hands them its jobs through one atomic index
// and waits until every job is done. A job that fails is caught on its worker; the pass still
// ends.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

#include "base/thread.h"

namespace tandra {

class DetectPool {
  public:
    // `workers` below 2 makes no threads: run() then runs the jobs on the caller's thread.
    explicit DetectPool(unsigned workers);
    ~DetectPool();
    DetectPool(const DetectPool&) = delete;
    DetectPool& operator=(const DetectPool&) = delete;

    unsigned workers() const { return unsigned(threads_.size()); }
    // Runs job(0) ... job(count - 1), each once, and returns when all have ended. Only as many
    // workers as there are jobs take part.
    void run(size_t count, const std::function<void(size_t)>& job);

  private:
    void work(std::stop_token stop);

    std::mutex mutex_;  // "work"
    std::condition_variable_any wake_;
    std::condition_variable done_;
    const std::function<void(size_t)>* job_ = nullptr;
    size_t count_ = 0;
    size_t next_ = 0;
    size_t running_ = 0;
    uint64_t round_ = 0;
    std::vector<NamedThread> threads_;  // last: they stop before the members they read
};

}  // namespace tandra
