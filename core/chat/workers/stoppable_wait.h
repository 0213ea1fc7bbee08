#pragma once
// The waits of the chat workers: a pause cut into short sleeps between which the stop flag is
// read, so that a stop takes effect within one step, and the growing pause between attempts.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace tandra::chat {

using StopFlag = std::shared_ptr<std::atomic<bool>>;

inline StopFlag make_stop_flag() { return std::make_shared<std::atomic<bool>>(false); }

inline bool stop_requested(const StopFlag& stop) { return stop && stop->load(); }

// Returns once `wait` has passed or the flag is set, sleeping `step` at a time.
void wait_or_stop(const StopFlag& stop, std::chrono::milliseconds wait,
                  std::chrono::milliseconds step = std::chrono::milliseconds(100));

// The pause a worker takes: the real stoppable wait, or a test's record of the pauses asked.
using WorkerPause = std::function<void(const StopFlag&, std::chrono::milliseconds)>;

// A pause that sleeps in steps of `step`.
WorkerPause sleeping_pause(std::chrono::milliseconds step);

// The pause after one that lasted `delay`: twice the smaller of the delay and `cap` (1, 2, 4, 8,
// 16, 30, 30 ... seconds with a cap of 15).
inline std::chrono::seconds grown_delay(std::chrono::seconds delay,
                                        std::chrono::seconds cap = std::chrono::seconds(15)) {
    return 2 * std::min(delay, cap);
}

}  // namespace tandra::chat
