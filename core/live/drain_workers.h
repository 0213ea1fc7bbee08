#pragma once
// The "tandra-live-drain" workers of one live control, each waiting for a stopped stream's delay
// to play out. They are owned here: closing asks each to stop (its stream is cut short) and waits
// for them all within a bound.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace tandra::live {

class DrainWorkers {
  public:
    DrainWorkers() = default;
    DrainWorkers(const DrainWorkers&) = delete;
    DrainWorkers& operator=(const DrainWorkers&) = delete;
    ~DrainWorkers();

    // Runs `body` on a thread "tandra-live-drain"; false when the system refused the thread.
    bool start(std::function<void(std::stop_token)> body);
    // Asks every worker to stop and waits until all have ended or `bound` has passed; true when
    // all ended. One still running then is named on standard error and left to finish alone.
    bool close(std::chrono::milliseconds bound);
    // How many workers are still running.
    size_t running() const;

  private:
    struct Ends {
        std::mutex lock;  // "drain ends"
        std::condition_variable ended;
        size_t running = 0;
    };
    struct Worker {
        std::shared_ptr<bool> done;  // under the ends' lock
        std::jthread thread;
    };
    void reap_ended();

    std::shared_ptr<Ends> ends_ = std::make_shared<Ends>();
    std::mutex workers_lock_;  // "drain workers"
    std::vector<Worker> workers_;
};

}  // namespace tandra::live
