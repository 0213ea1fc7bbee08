#include "switches/live_flag_poller.h"

#include <condition_variable>
#include <mutex>
#include <utility>

namespace tandra {
namespace {

std::atomic<bool>& poller_running() {
    static std::atomic<bool> running{false};
    return running;
}

}  // namespace

std::atomic<bool>& stream_live_flag() {
    static std::atomic<bool> live{false};
    return live;
}

void run_live_flag_poller(std::stop_token stop, const std::atomic<bool>& live,
                          const std::function<void()>& follow_up,
                          std::chrono::milliseconds period) {
    std::mutex lock;
    std::condition_variable_any wake;
    while (true) {
        {
            std::unique_lock guard(lock);
            wake.wait_for(guard, stop, period, [] { return false; });
        }
        if (stop.stop_requested()) return;
        if (live.load()) follow_up();
    }
}

Result<void> start_stream_info_worker(BackgroundWorkers& workers, std::function<void()> follow_up,
                                      std::chrono::milliseconds period) {
    bool expected = false;
    if (!poller_running().compare_exchange_strong(expected, true)) {
        return {};
    }
    Result<void> started = workers.start(
        "tandra-stream-info", [follow_up = std::move(follow_up), period](std::stop_token stop) {
            struct Ended {
                ~Ended() { poller_running() = false; }
            } ended;
            run_live_flag_poller(std::move(stop), stream_live_flag(), follow_up, period);
        });
    if (!started) {
        poller_running() = false;
    }
    return started;
}

}  // namespace tandra
