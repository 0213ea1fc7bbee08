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
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tandra::live {

// How long a stopped stream is waited for beyond its delay before it is given up.
inline constexpr std::chrono::seconds drain_grace{30};
// How often a drain looks whether its stream has ended.
inline constexpr std::chrono::milliseconds drain_look{50};

// The time a drain waits on: the steady clock and a plain sleep, or a test's own.
struct DrainClock {
    std::function<std::chrono::steady_clock::time_point()> now;
    std::function<void(std::chrono::milliseconds)> sleep;
};
DrainClock steady_drain_clock();

// One stopped stream playing out its delay.
struct DrainJob {
    std::string name;
    uint32_t delay_secs = 0;
    std::function<bool()> ended;      // whether its output has ended
    std::function<void()> cut_short;  // ends it now
    std::function<void()> end_notice;  // tells the streaming service; empty: nothing to tell
    // Takes it off the draining list; true when nothing drains any more.
    std::function<bool()> take_off_list;
};

// Waits until the stream has ended, cutting it short when `stop` is asked for, or gives it up
// (cut short) once its delay and `drain_grace` have passed; then says "[tandra-live] <name>: the
// delay played out; the stream has ended", sends the end notice, takes it off the list and clears
// the live flag when nothing drains any more.
void run_drain(const DrainJob& job, const DrainClock& clock, std::stop_token stop,
               const std::function<void(std::string_view)>& log);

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
